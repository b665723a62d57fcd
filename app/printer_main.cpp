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
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/entry.h"
#include "platform/program_disk.h"
#include "platform/safe_write.h"
#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace {

using namespace qm::printer;
using qm::commit_mode;
using qm::commit_result;
using qm::PartFile;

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

// Where the sheets go, one at a time. Each file is written into a part
// file beside OUT (platform/safe_write.h) and takes its name only when the
// whole printout is written: a run that fails or is cut off leaves OUT and
// its neighbours as they were, and removes nothing it did not make.
class Printout {
public:
    explicit Printout(const Options& o) : o_(o), pdf_(ends_with(o.out, ".pdf")) {
        first_ = PartFile::create(qm::folder_of(o.out));
        failed_ = !first_;
        if (pdf_) {
            writer_ = std::make_unique<PdfWriter>(first_ ? first_->stream() : nullptr);
            failed_ = !writer_->ok();
        }
    }
    bool pdf() const { return pdf_; }
    int sheets() const { return sheets_; }
    bool failed() const { return failed_; }
    // A sheet came after the most one printout holds.
    bool over() const { return over_; }

    void sheet(const RasterPage& page) {
        if (!take()) return;
        if (pdf_) {
            failed_ = !writer_->add_page(page);
            return;
        }
        std::vector<std::uint8_t> png;
        failed_ = !encode_page_png(page, png) || !keep_png(png);
    }
    void sheet(const DotPage& page) {
        std::vector<std::uint8_t> png;
        if (take()) failed_ = !encode_dots_png(page, png) || !keep_png(png);
    }
    // Puts the printout in place; false (and nothing left behind) when it
    // could not be written whole.
    bool finish() {
        if (failed_) return false;
        if (pdf_) {
            if (sheets_ == 0) return true;
            failed_ = !writer_->close() || !first_->finish(writer_->length()) ||
                      first_->commit(qm::name_in_folder(o_.out), commit_mode::replace) != commit_result::done;
            return !failed_;
        }
        std::vector<std::string> placed;
        for (std::size_t i = 0; i < sheets_done_.size() && !failed_; ++i) {
            const std::string path = page_path(o_.out, static_cast<int>(i) + 1);
            failed_ = sheets_done_[i]->commit(qm::name_in_folder(path), commit_mode::replace) != commit_result::done;
            if (!failed_) placed.push_back(path);
        }
        // What this run put in place of a printout that then failed is its
        // own and goes with it.
        if (failed_)
            for (const std::string& path : placed) std::remove(path.c_str());
        return !failed_;
    }

private:
    bool take() {
        if (failed_ || over_) return false;
        if (sheets_ >= MAX_STREAM_SHEETS) {
            over_ = true;
            return false;
        }
        ++sheets_;
        return true;
    }
    // The sheet's PNG, written whole into a part file of its own.
    bool keep_png(const std::vector<std::uint8_t>& png) {
        std::unique_ptr<PartFile> part = sheets_done_.empty() ? std::move(first_) : sheets_done_[0]->another();
        if (!part || std::fwrite(png.data(), 1, png.size(), part->stream()) != png.size() || !part->finish())
            return false;
        sheets_done_.push_back(std::move(part));
        return true;
    }

    const Options& o_;
    bool pdf_;
    std::unique_ptr<PartFile> first_;
    std::unique_ptr<PdfWriter> writer_;
    std::vector<std::unique_ptr<PartFile>> sheets_done_;
    int sheets_ = 0;
    bool failed_ = false;
    bool over_ = false;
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
            for (std::size_t i = 0; i < room && !printout.failed() && !printout.over(); ++i) printer.put(block[i]);
            total += static_cast<long long>(room);
            if (printout.failed() || printout.over()) return ReadEnd::STOPPED;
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
        if (!printout.failed() && !printout.over()) printer.end_job();
    } else {
        PageRenderer renderer([&](const RasterPage& page) { printout.sheet(page); });
        NinePin printer(renderer, o.paper, o.family);
        end = feed(in, printer, printout);
        if (!printout.failed() && !printout.over()) printer.end_job();
    }
    if (in != stdin) std::fclose(in);
    // The sheet after the last one kept, from what was left at the end.
    if (printout.over()) end = ReadEnd::STOPPED;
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
    // A printout is a file: a folder, a device or a pipe under its name is
    // never written to or replaced.
    const qm::path_kind at_out = qm::path_kind_at(o.out);
    if (at_out == qm::path_kind::folder || at_out == qm::path_kind::other) {
        std::fprintf(stderr, "quillmere-printer: %s is not a file; nothing was printed\n", o.out.c_str());
        return NOT_PRINTED;
    }
    return print(o);
}

}  // namespace

int main(int argc, char** argv) {
    return qm::run_entry(
        [&] { return run(argc, argv); },
        [](const std::string& text) { std::fprintf(stderr, "quillmere-printer: %s\n", text.c_str()); });
}
