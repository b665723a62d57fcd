// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-printer: the virtual nine-pin printer on its own. Renders a raw
// printer stream (captured with quillmere --printer PATH, or made by any
// other program) to a PDF, or to PNGs, one per sheet.
//
//   quillmere-printer [--family epson|ibm|tandy] [--paper letter|a4] [--dots]
//                     STREAM OUT.pdf|OUT.png
//
// The stream is read a block at a time and each sheet is written as soon
// as it leaves the printer, so the tool holds one sheet whatever the
// length of the stream. A stream ends after MAX_STREAM_SHEETS sheets or
// MAX_STREAM_BYTES bytes: what was printed until then is kept, and the
// tool says where it stopped.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace {

using namespace qm::printer;

constexpr int PRINTED = 0;
constexpr int NOT_PRINTED = 1;
constexpr int USAGE_ERROR = 2;

constexpr int MAX_STREAM_SHEETS = 1000;
constexpr long long MAX_STREAM_BYTES = 256LL << 20;
constexpr std::size_t READ_BLOCK = 64 * 1024;

void usage_line(std::FILE* out) {
    std::fputs(
        "Usage: quillmere-printer [--family epson|ibm|tandy] [--paper letter|a4] [--dots] STREAM "
        "OUT.pdf|OUT.png\n",
        out);
}

void print_help() {
    usage_line(stdout);
    std::printf(
        "Prints a raw nine-pin printer stream on virtual paper.\n"
        "  --family   the printer's command set (default epson)\n"
        "  --paper    the sheet size (default from the locale: letter in the US and Canada, else a4)\n"
        "  --dots     a PNG with one pixel per dot position, 120 per inch across and 72 down\n"
        "  --help     this help\n"
        "  --version  the version\n"
        "  STREAM     the raw bytes sent to the printer (- for standard input)\n"
        "  OUT.pdf    one PDF page per sheet\n"
        "  OUT.png    one PNG per sheet: OUT.png, OUT-2.png, OUT-3.png ...\n"
        "A stream prints at most %d sheets and is read up to %lld MB.\n",
        MAX_STREAM_SHEETS, MAX_STREAM_BYTES >> 20);
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "quillmere-printer: %s\n", what.c_str());
    usage_line(stderr);
    std::fputs("Try 'quillmere-printer --help' for more information.\n", stderr);
    return USAGE_ERROR;
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// OUT.png for the first sheet, OUT-N.png for sheet N after it.
std::string page_path(const std::string& out, int page) {
    if (page == 1) return out;
    return out.substr(0, out.size() - 4) + "-" + std::to_string(page) + ".png";
}

struct Options {
    Family family = Family::EPSON;
    Paper paper{};
    bool dots = false;
    std::string stream, out;
};

// Where the sheets go, one at a time; what it wrote is removed when the
// printout cannot be written whole.
class Printout {
public:
    explicit Printout(const Options& o) : o_(o), pdf_(ends_with(o.out, ".pdf")) {
        if (pdf_) writer_ = std::make_unique<PdfWriter>(o.out);
    }
    bool pdf() const { return pdf_; }
    int sheets() const { return sheets_; }
    bool failed() const { return failed_; }
    bool full() const { return sheets_ >= MAX_STREAM_SHEETS; }

    void sheet(const RasterPage& page) {
        if (!take()) return;
        if (pdf_) failed_ = !writer_->add_page(page);
        else failed_ = !write_page_png(written(page_path(o_.out, sheets_)), page);
    }
    void sheet(const DotPage& page) {
        if (take()) failed_ = !write_dots_png(written(page_path(o_.out, sheets_)), page);
    }
    // Finishes the printout; false (and nothing left behind) when it could
    // not be written whole.
    bool finish() {
        if (pdf_) {
            failed_ = !writer_->close() || failed_;
            if (sheets_ > 0 || failed_) written(o_.out);
            if (sheets_ == 0) remove_all();
        }
        if (failed_) remove_all();
        return !failed_;
    }

private:
    bool take() {
        if (failed_ || full()) return false;
        ++sheets_;
        return true;
    }
    const std::string& written(std::string path) { return files_.emplace_back(std::move(path)); }
    void remove_all() {
        std::error_code ec;
        for (const std::string& f : files_) std::filesystem::remove(f, ec);
        files_.clear();
    }

    const Options& o_;
    bool pdf_;
    std::unique_ptr<PdfWriter> writer_;
    int sheets_ = 0;
    bool failed_ = false;
    std::vector<std::string> files_;
};

// Feeds the stream to the printer a block at a time, until it ends, the
// printout fails or is full, or the byte limit is reached.
enum class ReadEnd { DONE, CANNOT_READ, TOO_LONG, STOPPED };
ReadEnd feed(std::FILE* in, NinePin& printer, const Printout& printout) {
    std::vector<std::uint8_t> block(READ_BLOCK);
    long long total = 0;
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n > 0) {
            const auto room = static_cast<std::size_t>(std::min<long long>(MAX_STREAM_BYTES - total, (long long)n));
            for (std::size_t i = 0; i < room && !printout.failed() && !printout.full(); ++i) printer.put(block[i]);
            total += static_cast<long long>(room);
            if (printout.failed() || printout.full()) return ReadEnd::STOPPED;
            if (room < n) return ReadEnd::TOO_LONG;
        }
        if (n < block.size()) return std::ferror(in) ? ReadEnd::CANNOT_READ : ReadEnd::DONE;
    }
}

int print(const Options& o) {
    std::FILE* in = o.stream == "-" ? stdin : std::fopen(o.stream.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "quillmere-printer: cannot read %s (%s)\n", o.stream.c_str(), std::strerror(errno));
        return NOT_PRINTED;
    }
    Printout printout(o);
    ReadEnd end = ReadEnd::DONE;
    if (o.dots) {
        DotGrid grid([&](const DotPage& page) { printout.sheet(page); });
        NinePin printer(grid, o.paper, o.family);
        end = feed(in, printer, printout);
        if (!printout.failed() && !printout.full()) printer.end_job();
    } else {
        PageRenderer renderer([&](const RasterPage& page) { printout.sheet(page); });
        NinePin printer(renderer, o.paper, o.family);
        end = feed(in, printer, printout);
        if (!printout.failed() && !printout.full()) printer.end_job();
    }
    if (in != stdin) std::fclose(in);
    const int sheets = printout.sheets();
    if (!printout.finish()) {
        std::fprintf(stderr, "quillmere-printer: cannot write %s whole; nothing was kept\n", o.out.c_str());
        return NOT_PRINTED;
    }
    if (end == ReadEnd::CANNOT_READ) {
        std::fprintf(stderr, "quillmere-printer: cannot read all of %s\n", o.stream.c_str());
        return NOT_PRINTED;
    }
    if (end == ReadEnd::TOO_LONG)
        std::fprintf(stderr, "quillmere-printer: the stream is longer than %lld MB; the rest was not printed\n",
                     MAX_STREAM_BYTES >> 20);
    if (end == ReadEnd::STOPPED)
        std::fprintf(stderr, "quillmere-printer: stopped after %d sheets, the most one stream prints\n",
                     MAX_STREAM_SHEETS);
    if (sheets == 0) {
        std::fprintf(stderr, "quillmere-printer: nothing was printed\n");
        return end == ReadEnd::DONE ? PRINTED : NOT_PRINTED;
    }
    std::fprintf(stderr, "quillmere-printer: %d sheet%s\n", sheets, sheets == 1 ? "" : "s");
    return end == ReadEnd::DONE ? PRINTED : NOT_PRINTED;
}

int run(int argc, char** argv) {
    Options o;
    o.paper = default_paper();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--family" || a == "--paper") {
            if (i + 1 >= argc) return usage_error("option '" + a + "' needs a value");
            const std::string v = argv[++i];
            if (a == "--family" && !family_from_name(v, o.family))
                return usage_error("'--family " + v + "': give epson, ibm or tandy");
            if (a == "--paper" && !paper_from_name(v, o.paper))
                return usage_error("'--paper " + v + "': give letter or a4");
        } else if (a == "--dots") {
            o.dots = true;
        } else if (a == "--help") {
            print_help();
            return PRINTED;
        } else if (a == "--version") {
            std::printf("quillmere-printer %s\n", QUILLMERE_VERSION);
            return PRINTED;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return usage_error("unrecognised option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage_error("give a stream and a file to print to");
    o.stream = files[0];
    o.out = files[1];
    const bool pdf = ends_with(o.out, ".pdf");
    if (!pdf && !ends_with(o.out, ".png")) return usage_error("the printout is a .pdf or a .png file");
    if (o.dots && pdf) return usage_error("--dots makes PNG files only");
    return print(o);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("quillmere-printer: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmere-printer: %s\n", e.what());
    }
    return NOT_PRINTED;
}
