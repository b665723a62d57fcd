// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-render: the program's files as images a family can keep. A
// picture becomes a colour PNG of the screen it is shown on (the picture
// with its caption, as a book page shows it), a book one colour PDF of its
// title page and pages. The files are read with the program's own readers
// on a headless machine, so they look exactly as the program shows them;
// nothing here opens a window.
//
//   quillmere-render [--width W | --size N | --screen] [--program-dir DIR] [--bright] FILE OUT
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/file_render.h"
#include "book/book_file.h"
#include "core/file_kinds.h"
#include "core/resources.h"
#include "platform/png_out.h"
#include "platform/program_disk.h"
#include "printer/printer_files.h"

namespace {

constexpr int USAGE_ERROR = 2;
constexpr int FILE_ERROR = 1;
// The widest image asked for: 16 image pixels per screen pixel across.
constexpr int MAX_WIDTH = 5120;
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
        "usage: quillmere-render [--width W | --size N | --screen] [--program-dir DIR] [--bright] FILE OUT\n"
        "  FILE           a picture (.fmp, .sfp, .msp) or a book (.fmb, .sfb, .msb)\n"
        "  OUT            a picture's PNG, or a book's PDF (OUT.png: its first page's PNG);\n"
        "                 a folder: the file is named after the picture, or the book's title\n"
        "  --width W      the image W pixels wide, in the 4:3 shape (default 1600 x 1200)\n"
        "  --size N       the image fits N x N, in the 4:3 shape (for thumbnails)\n"
        "  --screen       one image pixel per screen pixel, 320 x 200\n"
        "  --program-dir  the program disk (the font and graphics files)\n"
        "  --bright       the intensified colours throughout\n",
        out);
    return out == stdout ? 0 : USAGE_ERROR;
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
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        int n = 0;
        if (a == "--width" && has_value && parse_size(argv[++i], n)) {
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

// A name for a file made from a title: letters, digits, blanks, '-' and '_'
// kept, anything else (a slash, a dot at the start) made '_'.
std::string file_name_from(const std::string& text, const std::string& fallback) {
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        name += std::isalnum(u) || c == ' ' || c == '-' || c == '_' ? c : '_';
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? fallback : name;
}

std::string base_name(const std::string& path) {
    std::string name = qm::name_in_folder(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string output_path(const Options& o, const std::string& name, const char* ext) {
    if (!is_folder(o.out)) return o.out;
    return o.out + "/" + name + "." + ext;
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
int write_image(const qm::FileRenderer& renderer, const Options& o, const std::string& out) {
    const std::vector<std::uint32_t> image = screen_image(renderer, o);
    if (!qm::write_png(out, image.data(), o.width, o.height)) {
        std::fprintf(stderr, "quillmere-render: cannot write %s\n", out.c_str());
        return FILE_ERROR;
    }
    return 0;
}

int render_picture(qm::FileRenderer& renderer, const Options& o, const std::vector<std::uint8_t>& bytes) {
    renderer.show_picture(bytes);
    return write_image(renderer, o, output_path(o, base_name(o.in), "png"));
}

int render_book(qm::FileRenderer& renderer, const Options& o) {
    const qm::book_record& book = renderer.book();
    if (!is_folder(o.out) && ends_with_png(o.out)) {
        // A book's image (a file manager's thumbnail): its first page, or
        // its title page while it has no pages.
        const bool title_page = book.title[0] != '\0';
        renderer.show_book_screen(title_page && book.page_count() > 0 ? 1 : 0);
        return write_image(renderer, o, o.out);
    }
    const std::string out = output_path(o, file_name_from(book.title.data(), base_name(o.in)), "pdf");
    qm::printer::PdfWriter pdf(out);
    pdf.set_info(book.title.data(), book.author.data());
    qm::printer::PdfImagePlace place;
    place.width_pt = BOOK_PAGE_WIDTH_PT;
    place.height_pt = BOOK_PAGE_HEIGHT_PT;
    bool encoded = true;
    // A page whose picture cannot be read shows what the viewer shows (an
    // empty picture) once the program's message is answered.
    for (int i = 0; i < renderer.book_screens(); ++i) {
        renderer.show_book_screen(i);
        const std::vector<std::uint32_t> image = screen_image(renderer, o);
        std::vector<std::uint8_t> png;
        encoded = qm::printer::encode_rgb_png(image.data(), o.width, o.height, 0, png) && encoded;
        pdf.add_colour_page(BOOK_PAGE_WIDTH_PT, BOOK_PAGE_HEIGHT_PT, place, o.width, o.height, png);
    }
    if (!pdf.close() || !encoded) {
        std::fprintf(stderr, "quillmere-render: cannot write %s\n", out.c_str());
        return FILE_ERROR;
    }
    if (renderer.answered() > 0)
        std::fprintf(stderr, "quillmere-render: %s: %d of its pictures could not be read; their pages are empty\n",
                     o.in.c_str(), renderer.answered());
    return 0;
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
    if (argc == 2 && std::string(argv[1]) == "--help") return usage(stdout);
    Options o;
    if (!parse_options(argc, argv, o)) return usage();
    try {
        return render(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmere-render: %s\n", e.what());
        return FILE_ERROR;
    }
}
