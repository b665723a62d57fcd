// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-printer: the virtual nine-pin printer on its own. Renders a raw
// printer stream (captured with quillmere --printer PATH, or made by any
// other program) to a PDF, or to PNGs, one per sheet.
//
//   quillmere-printer [--family epson|ibm|tandy] [--paper letter|a4] [--dots]
//                     STREAM OUT.pdf|OUT.png
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entry.h"
#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace {

using namespace qm::printer;

constexpr int USAGE_ERROR = 1;
constexpr int FILE_ERROR = 2;

// The usage, on standard error after a command line that is not understood
// or on standard output when asked for with --help.
int usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: quillmere-printer [--family epson|ibm|tandy] [--paper letter|a4] [--dots] STREAM "
                 "OUT.pdf|OUT.png\n"
                 "  --family   the printer's command set (default epson)\n"
                 "  --paper    the sheet size (default from the locale: letter in the US and Canada, else a4)\n"
                 "  --dots     a PNG with one pixel per dot position, 120 per inch across and 72 down\n"
                 "  STREAM     the raw bytes sent to the printer (- for standard input)\n"
                 "  OUT.png    one PNG per sheet: OUT.png, OUT-2.png, OUT-3.png ...\n");
    return out == stdout ? 0 : USAGE_ERROR;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// OUT.png for the first sheet, OUT-N.png for sheet N after it.
std::string page_path(const std::string& out, int page) {
    if (page == 1) return out;
    return out.substr(0, out.size() - 4) + "-" + std::to_string(page) + ".png";
}

int print_stream(int argc, char** argv) {
    Family family = Family::EPSON;
    Paper paper = default_paper();
    bool dots = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--family" && i + 1 < argc) {
            if (!family_from_name(argv[++i], family)) return usage();
        } else if (a == "--paper" && i + 1 < argc) {
            if (!paper_from_name(argv[++i], paper)) return usage();
        } else if (a == "--dots") {
            dots = true;
        } else if (a == "--help") {
            return usage(stdout);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage();
    const std::string& out = files[1];
    const bool pdf = ends_with(out, ".pdf");
    if (!pdf && !ends_with(out, ".png")) return usage();
    if (dots && pdf) {
        std::fprintf(stderr, "quillmere-printer: --dots makes PNG files only\n");
        return USAGE_ERROR;
    }

    std::vector<std::uint8_t> stream;
    if (files[0] == "-") {
        stream.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(files[0], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "quillmere-printer: cannot read %s\n", files[0].c_str());
            return FILE_ERROR;
        }
        stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool written = true;
    int pages = 0;
    if (dots) {
        DotGrid grid;
        NinePin printer(grid, paper, family);
        printer.put(stream.data(), stream.size());
        printer.end_job();
        for (const DotPage& page : grid.pages) written = write_dots_png(page_path(out, ++pages), page) && written;
    } else if (pdf) {
        PdfWriter writer(out);
        const bool writer_ok = writer.ok();
        PageRenderer renderer([&](const RasterPage& page) {
            writer.add_page(page);
            ++pages;
        });
        NinePin printer(renderer, paper, family);
        printer.put(stream.data(), stream.size());
        printer.end_job();
        written = writer.close() && writer_ok;
        if (pages == 0) std::remove(out.c_str());
    } else {
        PageRenderer renderer(
            [&](const RasterPage& page) { written = write_page_png(page_path(out, ++pages), page) && written; });
        NinePin printer(renderer, paper, family);
        printer.put(stream.data(), stream.size());
        printer.end_job();
    }
    if (pages == 0) {
        std::fprintf(stderr, "quillmere-printer: nothing was printed\n");
        return 0;
    }
    if (!written) {
        std::fprintf(stderr, "quillmere-printer: cannot write %s\n", out.c_str());
        return FILE_ERROR;
    }
    std::fprintf(stderr, "quillmere-printer: %d sheet%s\n", pages, pages == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return qm::run_entry(
        [&] { return print_stream(argc, argv); },
        [](const std::string& text) { std::fprintf(stderr, "quillmere-printer: %s\n", text.c_str()); });
}
