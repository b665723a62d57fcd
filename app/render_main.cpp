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

int usage(std::FILE* out = stderr) {
    std::fputs(
        "usage: quillmere-render [--width W | --size N | --screen] [--program-dir DIR] [--bright] [--] FILE OUT\n"
        "  FILE           a picture (.fmp, .sfp, .msp) or a book (.fmb, .sfb, .msb)\n"
        "  OUT            a picture's PNG, or a book's PDF (OUT.png: its first page's PNG);\n"
        "                 a folder: the file is named after the picture, or the book's title,\n"
        "                 and never replaces one there (NAME-2.png, NAME-3.png ...)\n"
        "  --width W      the image W pixels wide, in the 4:3 shape (default 1600 x 1200)\n"
        "  --size N       the image fits N x N, in the 4:3 shape (for thumbnails)\n"
        "  --screen       one image pixel per screen pixel, 320 x 200\n"
        "  --program-dir  the program disk (the font and graphics files)\n"
        "  --bright       the intensified colours throughout\n"
        "  --             the arguments after it are FILE and OUT, even one that starts with '-'\n",
        out);
    return out == stdout ? RENDERED : USAGE_ERROR;
}

bool parse_size(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 4 || v > MAX_WIDTH) return false;
    value = static_cast<int>(v);
    return true;
}

bool parse_options(int argc, char** argv, Options& o) {
    std::vector<std::string> files;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        int n = 0;
        if (options_end) {
            files.push_back(a);
        } else if (a == "--") {
            options_end = true;
        } else if (a == "--width" && has_value && parse_size(argv[++i], n)) {
            o.width = n;
            o.height = n * 3 / 4;
        } else if (a == "--size" && has_value && parse_size(argv[++i], n)) {
            o.width = n;
            o.height = n * 3 / 4;
        } else if (a == "--screen") {
            o.width = 320;
            o.height = 200;
        } else if (a == "--program-dir" && has_value) {
            o.program_dir = argv[++i];
        } else if (a == "--bright") {
            o.bright = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return false;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return false;
    o.in = files[0];
    o.out = files[1];
    return true;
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

bool ends_with_png(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png";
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

int render_picture(qm::FileRenderer& renderer, const Options& o, const std::vector<std::uint8_t>& bytes) {
    renderer.show_picture(bytes);
    return write_image(renderer, o, base_name(o.in));
}

int render_book(qm::FileRenderer& renderer, const Options& o) {
    const qm::book_record& book = renderer.book();
    if (!is_folder(o.out) && ends_with_png(o.out)) {
        // A book's image (a file manager's thumbnail): its first page, or
        // its title page while it has no pages.
        const bool title_page = book.title[0] != '\0';
        renderer.show_book_screen(title_page && book.page_count() > 0 ? 1 : 0);
        return write_image(renderer, o, base_name(o.in));
    }
    std::unique_ptr<qm::PartFile> part = part_for(o);
    if (!part) return FILE_ERROR;
    qm::printer::PdfWriter pdf(part->stream());
    pdf.set_info(book.title.data(), book.author.data());
    qm::printer::PdfImagePlace place_on_page;
    place_on_page.width_pt = BOOK_PAGE_WIDTH_PT;
    place_on_page.height_pt = BOOK_PAGE_HEIGHT_PT;
    bool written = pdf.ok();
    const auto started = std::chrono::steady_clock::now();
    const int screens = std::min(renderer.book_screens(), MAX_BOOK_PAGES);
    // A page whose picture cannot be read shows what the viewer shows (an
    // empty picture) once the program's message is answered.
    for (int i = 0; i < screens && written; ++i) {
        renderer.show_book_screen(i);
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
    if (!place(*part, o, qm::file_name_from(book.title.data(), base_name(o.in)), "pdf", pdf.length()))
        return FILE_ERROR;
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
            if (argc == 2 && std::string(argv[1]) == "--help") return usage(stdout);
            Options o;
            if (!parse_options(argc, argv, o)) return usage();
            return render(o);
        },
        [](const std::string& text) { std::fprintf(stderr, "quillmere-render: %s\n", text.c_str()); });
}
