// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-render: the program's files as images a family can keep. A
// picture becomes a colour PNG of the screen it is shown on (the picture
// with its caption, as a book page shows it), a book one colour PDF of its
// title page and pages. The files are read with the program's own readers
// on a headless machine, so they look exactly as the program shows them;
// nothing here opens a window.
//
//   quillmere-render [--width W | --size N | --screen] [--program-dir DIR] [--bright] [--] FILE OUT
//
// Its command line is read as quillmere's: --help and --version answer on
// standard output, a command line it cannot use is named on standard
// error with the usage, status 2.
//
// Every file is written into a part file beside where it goes
// (platform/safe_write.h) and takes its name whole: OUT itself is replaced
// (a link there too, never what it points to), a folder's file takes a
// free name. A book's PDF is bounded as a printout is: at most
// MAX_SHEETS_PER_JOB pages, MAX_PDF_BYTES and MAX_RENDER_SECONDS.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/file_render.h"
#include "book/book_file.h"
#include "core/file_kinds.h"
#include "core/resources.h"
#include "platform/png_out.h"
#include "platform/program_disk.h"
#include "platform/safe_write.h"
#include "printer/job_timer.h"
#include "printer/printer_files.h"

namespace {

constexpr int RENDERED = 0;
constexpr int USAGE_ERROR = 2;
constexpr int FILE_ERROR = 1;
// The widest image asked for: 16 image pixels per screen pixel across.
constexpr int MAX_WIDTH = 5120;
// The most files of one name in a folder (name.pdf, name-2.pdf ...).
constexpr int MAX_SAME_NAME = 9999;
// A book's PDF: at most as many pages as one printout, and no larger or
// slower to make than this (the longest book the program saves, 702 pages,
// is a few hundred MB at the widest and takes a few minutes).
constexpr int MAX_BOOK_PAGES = qm::printer::MAX_SHEETS_PER_JOB;
constexpr long MAX_PDF_BYTES = 1L << 30;
constexpr int MAX_RENDER_SECONDS = 600;
// A book's PDF page: 8 x 6 inches, the screen's 4:3 shape.
constexpr double BOOK_PAGE_WIDTH_PT = 576;
constexpr double BOOK_PAGE_HEIGHT_PT = 432;
struct Options {
    int width = qm::PICTURE_IMAGE_WIDTH;
    int height = qm::PICTURE_IMAGE_HEIGHT;
    bool bright = false;
    std::string program_dir, in, out;
};

void usage_line(std::FILE* out) {
    std::fputs(
        "Usage: quillmere-render [--width W | --size N | --screen] [--program-dir DIR] [--bright] [--] FILE OUT\n",
        out);
}

void print_help() {
    usage_line(stdout);
    std::printf(
        "Makes a picture or a book of the program into an image or a PDF.\n"
        "  FILE           a picture (.fmp, .sfp, .msp) or a book (.fmb, .sfb, .msb)\n"
        "  OUT            a picture's PNG (OUT.pdf: a one-page PDF), or a book's PDF\n"
        "                 (OUT.png: its first page's PNG); a folder: the file is named\n"
        "                 after the picture, or the book's title, and never replaces one\n"
        "                 there (NAME-2.png, NAME-3.png ...)\n"
        "  --width W      the image W pixels wide, in the 4:3 shape (default 1600 x 1200)\n"
        "  --size N       the image fits N x N, in the 4:3 shape (for thumbnails)\n"
        "  --screen       one image pixel per screen pixel, 320 x 200\n"
        "  --program-dir  the program disk (the font and graphics files)\n"
        "  --bright       the intensified colours throughout\n"
        "  --help         this help\n"
        "  --version      the version\n"
        "  --             the arguments after it are FILE and OUT, even one that starts with '-'\n"
        "Exit status: 0 when the file was written, 1 when it could not be read or\n"
        "written, 2 for a command line that is not understood.\n");
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "quillmere-render: %s\n", what.c_str());
    usage_line(stderr);
    std::fputs("Try 'quillmere-render --help' for more information.\n", stderr);
    return USAGE_ERROR;
}

std::optional<int> parse_size(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v < 4 || v > MAX_WIDTH) return std::nullopt;
    return static_cast<int>(v);
}

// The command line read: the options to render with, or what to answer
// at once (the help, the version, a usage error) as the status to end with.
struct command_line {
    Options options;
    std::optional<int> answered;
};

command_line read_command_line(int argc, char** argv) {
    command_line c;
    Options& o = c.options;
    std::vector<std::string> files;
    // The one size option given (--width, --size or --screen), if any.
    std::string size_option;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options_end || a.size() < 2 || a[0] != '-') {
            files.push_back(a);
        } else if (a == "--") {
            options_end = true;
        } else if (a == "--help") {
            print_help();
            c.answered = RENDERED;
            return c;
        } else if (a == "--version") {
            std::printf("quillmere-render %s\n", QUILLMERE_VERSION);
            c.answered = RENDERED;
            return c;
        } else if (a == "--width" || a == "--size" || a == "--screen" || a == "--program-dir") {
            const bool sized = a != "--program-dir";
            if (sized && !size_option.empty() && size_option != a) {
                c.answered =
                    usage_error(std::string(size_option).append(" and ").append(a).append(" cannot be given together"));
                return c;
            }
            if (sized) size_option = a;
            if (a == "--screen") {
                o.width = 320;
                o.height = 200;
                continue;
            }
            if (i + 1 >= argc) {
                c.answered = usage_error("option '" + a + "' requires an argument");
                return c;
            }
            const std::string value = argv[++i];
            if (a == "--program-dir") {
                o.program_dir = value;
                continue;
            }
            const std::optional<int> n = parse_size(value);
            if (!n) {
                c.answered = usage_error(std::string("'")
                                             .append(a)
                                             .append(" ")
                                             .append(value)
                                             .append("': give a number from 4 to ")
                                             .append(std::to_string(MAX_WIDTH)));
                return c;
            }
            o.width = *n;
            o.height = *n * 3 / 4;
        } else if (a == "--bright") {
            o.bright = true;
        } else {
            c.answered = usage_error("unrecognised option '" + a + "'");
            return c;
        }
    }
    if (files.size() != 2) {
        c.answered = usage_error(files.size() < 2 ? "give a picture or book and where its image goes"
                                                  : "give one picture or book and one OUT, not " +
                                                        std::to_string(files.size()) + " names");
        return c;
    }
    o.in = files[0];
    o.out = files[1];
    return c;
}

bool is_folder(const std::string& path) {
    std::vector<std::uint8_t> ignored;
    return qm::read_outside_file(path, 0, ignored) == qm::outside_read::folder;
}

std::string base_name(const std::string& path) {
    std::string name = qm::name_in_folder(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Puts a written part file where it goes: in a folder OUT under the first
// free name of name.ext, name-2.ext ...; else at OUT, replacing what is
// there. The path it took, or nothing (and said so).
std::optional<std::string> place(qm::PartFile& part, const Options& o, const std::string& name, const char* ext,
                                 long length = -1) {
    std::optional<std::string> path;
    if (part.finish(length)) {
        if (is_folder(o.out)) {
            const std::optional<std::string> entry = part.commit_free_name(
                [&](int n) {
                    std::string file = name;
                    if (n > 1) file.append("-").append(std::to_string(n));
                    return file.append(".").append(ext);
                },
                MAX_SAME_NAME);
            if (entry) path = o.out + "/" + *entry;
        } else if (part.commit(qm::name_in_folder(o.out), qm::commit_mode::replace) == qm::commit_result::done) {
            path = o.out;
        }
    }
    if (!path) std::fprintf(stderr, "quillmere-render: cannot write %s\n", o.out.c_str());
    return path;
}

// A part file where the output goes.
std::unique_ptr<qm::PartFile> part_for(const Options& o) {
    std::unique_ptr<qm::PartFile> part = qm::PartFile::create(is_folder(o.out) ? o.out : qm::folder_of(o.out));
    if (!part) std::fprintf(stderr, "quillmere-render: cannot write %s\n", o.out.c_str());
    return part;
}

std::vector<std::uint32_t> screen_image(const qm::FileRenderer& renderer, const Options& o) {
    return qm::raster_image(renderer.video(), renderer.video_state(), renderer.palette_look(), o.width, o.height);
}

bool ends_with(const std::string& path, const char* ext) {
    const std::size_t n = std::strlen(ext);
    if (path.size() < n) return false;
    std::string end = path.substr(path.size() - n);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ext;
}

// The screen as it stands, as a PNG at the size asked for.
int write_image(const qm::FileRenderer& renderer, const Options& o, const std::string& name) {
    const std::vector<std::uint32_t> image = screen_image(renderer, o);
    std::vector<std::uint8_t> png;
    std::unique_ptr<qm::PartFile> part = part_for(o);
    if (!part) return FILE_ERROR;
    const bool written = qm::printer::encode_rgb_png(image.data(), o.width, o.height, 0, png) &&
                         std::fwrite(png.data(), 1, png.size(), part->stream()) == png.size();
    if (!written) std::fprintf(stderr, "quillmere-render: cannot write %s\n", o.out.c_str());
    return written && place(*part, o, name, "png") ? RENDERED : FILE_ERROR;
}

// A PDF of screens pages, page i the screen show(i) draws, each at the
// size asked for on an 8 x 6 inch page; a folder's PDF is named name.pdf.
int write_pdf(qm::FileRenderer& renderer, const Options& o, int screens, const std::function<void(int)>& show,
              const std::string& name, const std::string& title, const std::string& author) {
    std::unique_ptr<qm::PartFile> part = part_for(o);
    if (!part) return FILE_ERROR;
    qm::printer::PdfWriter pdf(part->stream());
    pdf.set_info(title, author);
    qm::printer::PdfImagePlace place_on_page;
    place_on_page.width_pt = BOOK_PAGE_WIDTH_PT;
    place_on_page.height_pt = BOOK_PAGE_HEIGHT_PT;
    bool written = pdf.ok();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < screens && written; ++i) {
        show(i);
        const std::vector<std::uint32_t> image = screen_image(renderer, o);
        std::vector<std::uint8_t> png;
        written = qm::printer::encode_rgb_png(image.data(), o.width, o.height, 0, png) &&
                  pdf.add_colour_page(BOOK_PAGE_WIDTH_PT, BOOK_PAGE_HEIGHT_PT, place_on_page, o.width, o.height, png);
        if (written && pdf.length() > MAX_PDF_BYTES) {
            std::fprintf(stderr, "quillmere-render: %s: the PDF would be larger than %ld MB; nothing was written\n",
                         o.in.c_str(), MAX_PDF_BYTES >> 20);
            return FILE_ERROR;
        }
        if (written && std::chrono::steady_clock::now() - started > std::chrono::seconds(MAX_RENDER_SECONDS)) {
            std::fprintf(stderr, "quillmere-render: %s: the PDF takes longer than %d minutes; nothing was written\n",
                         o.in.c_str(), MAX_RENDER_SECONDS / 60);
            return FILE_ERROR;
        }
    }
    if (!written || !pdf.close()) {
        std::fprintf(stderr, "quillmere-render: cannot write %s\n", o.out.c_str());
        return FILE_ERROR;
    }
    return place(*part, o, name, "pdf", pdf.length()) ? RENDERED : FILE_ERROR;
}

// A picture is a PNG, or a one-page PDF when OUT is named so: a file's
// name never says PDF over PNG bytes.
int render_picture(qm::FileRenderer& renderer, const Options& o, const std::vector<std::uint8_t>& bytes) {
    renderer.show_picture(bytes);
    if (!is_folder(o.out) && ends_with(o.out, ".pdf"))
        return write_pdf(
            renderer, o, 1, [](int) {}, base_name(o.in), "", "");
    return write_image(renderer, o, base_name(o.in));
}

int render_book(qm::FileRenderer& renderer, const Options& o) {
    const qm::book_record& book = renderer.book();
    if (!is_folder(o.out) && ends_with(o.out, ".png")) {
        // A book's image (a file manager's thumbnail): its first page, or
        // its title page while it has no pages.
        const bool title_page = book.title[0] != '\0';
        renderer.show_book_screen(title_page && book.page_count() > 0 ? 1 : 0);
        return write_image(renderer, o, base_name(o.in));
    }
    // A page whose picture cannot be read shows what the viewer shows (an
    // empty picture) once the program's message is answered.
    const int screens = std::min(renderer.book_screens(), MAX_BOOK_PAGES);
    const int written = write_pdf(
        renderer, o, screens, [&](int i) { renderer.show_book_screen(i); },
        qm::file_name_from(book.title.data(), base_name(o.in)), book.title.data(), book.author.data());
    if (written != RENDERED) return written;
    if (renderer.answered() > 0)
        std::fprintf(stderr, "quillmere-render: %s: %d of its pictures could not be read; their pages are empty\n",
                     o.in.c_str(), renderer.answered());
    if (screens < renderer.book_screens()) {
        std::fprintf(stderr, "quillmere-render: %s: only its first %d pages are in the PDF, the most one holds\n",
                     o.in.c_str(), MAX_BOOK_PAGES);
        return FILE_ERROR;
    }
    return RENDERED;
}

int render(const Options& o) {
    const auto type = qm::program_file_type_of(o.in);
    if (!type) {
        std::fprintf(stderr,
                     "quillmere-render: %s: not a picture or book of the program (its name ends in .fmp, "
                     ".sfp, .msp, .fmb, .sfb or .msb)\n",
                     o.in.c_str());
        return FILE_ERROR;
    }
    // A file output is a file: a device, a pipe or a socket under OUT's
    // name is never written to or replaced.
    if (qm::path_kind_at(o.out) == qm::path_kind::other) {
        std::fprintf(stderr, "quillmere-render: %s is not a file or a folder\n", o.out.c_str());
        return FILE_ERROR;
    }
    const bool book = type->kind == qm::file_kind::book;
    std::vector<std::uint8_t> bytes;
    if (qm::read_outside_file(o.in, book ? qm::BOOK_READ_LIMIT : qm::FILE_READ_LIMIT, bytes) !=
        qm::outside_read::done) {
        std::fprintf(stderr, "quillmere-render: Cannot find %s\n", o.in.c_str());
        return FILE_ERROR;
    }
    try {
        // The file's folder is drive A:, where a book's pictures are.
        qm::FileRenderer renderer(
            o.program_dir.empty() ? qm::default_program_dir(QUILLMERE_DATA_FROM_BIN) : o.program_dir,
            qm::folder_of(o.in), type->scene_set, o.bright ? qm::PaletteLook::bright : qm::PaletteLook::monitor);
        if (!renderer.ready()) {
            std::fprintf(stderr, "quillmere-render: the program disk cannot be read\n");
            return FILE_ERROR;
        }
        const std::string refused = renderer.check(type->kind, bytes);
        if (!refused.empty()) {
            std::fprintf(stderr, "quillmere-render: %s: %s\n", o.in.c_str(), refused.c_str());
            return FILE_ERROR;
        }
        return book ? render_book(renderer, o) : render_picture(renderer, o, bytes);
    } catch (const qm::ProgramEnd& end) {
        std::fprintf(stderr, "quillmere-render: %s cannot be read\n", o.in.c_str());
        return end.status == 0 ? FILE_ERROR : end.status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return qm::run_entry(
        [&] {
            const command_line c = read_command_line(argc, argv);
            return c.answered ? *c.answered : render(c.options);
        },
        [](const std::string& text) { std::fprintf(stderr, "quillmere-render: %s\n", text.c_str()); });
}
