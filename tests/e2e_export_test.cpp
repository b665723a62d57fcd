// SPDX-License-Identifier: GPL-3.0-or-later
// The program's files outside the program: quillmere-render's images and
// PDFs against the headless front end's screens, a file given on the
// command line, and the image kept beside every save.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // 3 bytes a pixel
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p =
            &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
        return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
};

Rgb read_rgb(const fs::path& path) {
    Rgb out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGB;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// Two colours alike but for a renderer's rounding, a step or two a channel.
bool near_colour(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

void put_word(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

struct Placed {
    int kind, x, y, depth, flipped;
};

std::string picture_file(const std::string& set_name, int background, const std::vector<Placed>& objects,
                         const std::string& caption) {
    std::string out = set_name;
    put_word(out, background);
    put_word(out, static_cast<int>(objects.size()));
    for (const Placed& o : objects)
        for (int w : {o.kind, o.x, o.y, o.depth, o.flipped}) put_word(out, w);
    put_word(out, static_cast<int>(caption.size()));
    out += caption;
    out += '\0';
    return out;
}

// A book file: title, author, pages (base names of up to 8 characters).
std::string book_file(const std::string& title, const std::string& author, const std::vector<std::string>& pages) {
    std::string out;
    for (const std::string* text : {&title, &author}) {
        put_word(out, static_cast<int>(text->size()));
        out += *text;
        if (text->size() % 2) out += '\0';
    }
    put_word(out, static_cast<int>(pages.size()));
    for (const std::string& page : pages) {
        put_word(out, 0);
        out += page + std::string(8 - page.size(), ' ');
    }
    return out;
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string run(const std::string& command) { return test::command_output(command + " 2>&1; echo \"status $?\""); }

std::string render(const std::string& args) {
    return run(std::string(QUILLMERE_RENDER_BIN) + " --program-dir " + program_dir() + " " + args);
}

struct SetCase {
    const char* name;
    const char* ext;
    int number;
    std::vector<Placed> objects;
    int background;
    std::string caption;
};

// One picture of each set, with objects near and far, flipped and not, on
// both backgrounds, and captions of one and of several lines.
const std::vector<SetCase>& set_cases() {
    static const std::vector<SetCase> cases = {
        {"Farm", "fmp", 1, {{7, 80, 80, 20, 0}, {7, 140, 80, 20, 1}, {0, 220, 60, 40, 0}}, 1, "Three cows by the barn"},
        {"Safari",
         "sfp",
         2,
         {{3, 100, 90, 10, 0}, {12, 200, 70, 45, 1}},
         0,
         "A lion at night, and far away something else that is long enough to go on"},
        {"Main_Str", "msp", 3, {{0, 60, 70, 5, 1}, {20, 220, 90, 30, 0}}, 1, "Main Street"},
    };
    return cases;
}

// The renderer's screen-sized image is the screen the headless program
// shows for the same picture: the picture area as the editor shows it
// after the file is opened, the caption as the editor's "write" shows it
// (all but the cell where its cursor blinks).
TEST(EndToEndRender, APictureRendersAsTheProgramShowsItInEverySet) {
    const fs::path dir = work_dir();
    for (const SetCase& c : set_cases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string("pic.") + c.ext);
        write_file(file, picture_file(c.name, c.background, c.objects, c.caption));
        ASSERT_EQ(render("--screen " + file.string() + " " + (dir / "rendered.png").string()), "status 0\n");
        const Rgb rendered = read_rgb(dir / "rendered.png");
        ASSERT_EQ(rendered.width, 320);
        ASSERT_EQ(rendered.height, 200);

        RunResult r = run_program("--screen-out " + (dir / "editor.png").string() + " " + file.string(), "Wait:1");
        ASSERT_EQ(r.status, 0) << r.err;
        const Rgb editor = read_rgb(dir / "editor.png");
        r = run_program("--screen-out " + (dir / "write.png").string() + " " + file.string(), R"("w" Enter Wait:1)");
        ASSERT_EQ(r.status, 0) << r.err;
        const Rgb writing = read_rgb(dir / "write.png");
        ASSERT_EQ(editor.width, 320);
        ASSERT_EQ(writing.width, 320);

        // The cursor's cell: just after the caption's last character, in
        // lines of 50 cells 6 pixels wide and 10 high.
        const int length = static_cast<int>(c.caption.size());
        const int cursor_x = 10 + 6 * (length % 50), cursor_y = 160 + 10 * (length / 50);
        long differences = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool cursor = y >= cursor_y && y < cursor_y + 10 && x >= cursor_x && x < cursor_x + 6;
                if (cursor) continue;
                const std::uint32_t shown = y <= 155 ? editor.at(x, y) : writing.at(x, y);
                differences += shown != rendered.at(x, y);
            }
        EXPECT_EQ(differences, 0);
        // The caption is there in its own colour, not an empty command area.
        long caption_pixels = 0;
        for (int y = 160; y < 170; ++y)
            for (int x = 10; x < 60; ++x) caption_pixels += rendered.at(x, y) != rendered.at(0, 199);
        EXPECT_GT(caption_pixels, 20);
    }
}

// At any size each image pixel is the screen pixel it falls on: the
// default 1600 x 1200 (5 x 6 image pixels a screen pixel, the 4:3 shape),
// and a thumbnail size that divides neither way.
TEST(EndToEndRender, ScaledImagesKeepSharpPixelsAndTheFourToThreeShape) {
    const fs::path dir = work_dir();
    const SetCase& c = set_cases()[0];
    const fs::path file = dir / "cows.fmp";
    write_file(file, picture_file(c.name, c.background, c.objects, c.caption));
    ASSERT_EQ(render("--screen " + file.string() + " " + (dir / "screen.png").string()), "status 0\n");
    const Rgb screen = read_rgb(dir / "screen.png");
    struct Size {
        std::string args;
        int width, height;
    };
    for (const Size& s : {Size{"", 1600, 1200}, Size{"--size 256", 256, 192}, Size{"--width 1000", 1000, 750}}) {
        SCOPED_TRACE(s.args);
        ASSERT_EQ(render(s.args + " " + file.string() + " " + (dir / "big.png").string()), "status 0\n");
        const Rgb big = read_rgb(dir / "big.png");
        ASSERT_EQ(big.width, s.width);
        ASSERT_EQ(big.height, s.height);
        long differences = 0;
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                differences += big.at(x, y) != screen.at(x * 320 / big.width, y * 200 / big.height);
        EXPECT_EQ(differences, 0);
    }
}

// A damaged or foreign file gives the program's own message and status 1,
// and no image; so does a name the program does not know or a missing
// file. Nothing is left half-written.
TEST(EndToEndRender, DamagedFilesAreRefusedWithTheReadersMessage) {
    const fs::path dir = work_dir();
    const std::string good = picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "Cow");
    struct Case {
        const char* name;
        std::string file, bytes, message;
    };
    const std::vector<Case> cases = {
        {"another set's picture", "safari.fmp", picture_file("Safari", 1, {{7, 80, 80, 20, 0}}, ""),
         "That is not a file for Farm"},
        {"a kind outside the set", "kind.fmp", picture_file("Farm", 1, {{40, 80, 80, 20, 0}}, ""),
         "That is not a file for Farm"},
        {"cut short", "short.fmp", good.substr(0, good.size() - 6), "That is not a file for Farm"},
        {"an empty file", "empty.sfp", "", "That is not a file for Safari"},
        {"a book with a title too long", "long.fmb", book_file(std::string(31, 'x'), "", {}),
         "That is not a file for Farm"},
        {"a book whose pages are cut off", "cut.msb", book_file("Town", "Bo", {"one", "two"}).substr(0, 20),
         "That is not a file for Main_Str"},
        {"not a program file", "notes.txt", "hello", "not a picture or book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "out.png");
        write_file(dir / c.file, c.bytes);
        const std::string out = render((dir / c.file).string() + " " + (dir / "out.png").string());
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("status 1"), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
    const std::string missing = render((dir / "gone.fmp").string() + " " + (dir / "out.png").string());
    EXPECT_NE(missing.find("Cannot find"), std::string::npos) << missing;
    EXPECT_NE(missing.find("status 1"), std::string::npos) << missing;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The renderer's command line is read as quillmere's: --help and --version
// answer on standard output; a command line it cannot use is named on
// standard error with the usage, status 2, and nothing is written.
TEST(EndToEndRender, ItsCommandLineFollowsTheProgramsConventions) {
    const fs::path dir = work_dir() / "usage";
    fs::create_directories(dir);
    write_file(dir / "cow.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "Cow"));
    const std::string pic = (dir / "cow.fmp").string(), out = (dir / "out.png").string();
    const std::string usage = "Usage: quillmere-render [--width W | --size N | --screen]";
    // The version is the program's.
    const std::string version = first_line(spawn_program({"--version"}).out);
    ASSERT_EQ(version.rfind("quillmere ", 0), 0u) << version;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_line, err_line;
        int width;  // of the PNG written, or 0: none
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "quillmere-render " + version.substr(10), "", 0},
        {{"--help"}, 0, usage, "", 0},
        {{pic, "--help", out}, 0, usage, "", 0},
        {{}, 2, "", "quillmere-render: give a picture or book and where its image goes", 0},
        {{pic}, 2, "", "quillmere-render: give a picture or book and where its image goes", 0},
        {{pic, out, "more.png"}, 2, "", "quillmere-render: give one picture or book and one OUT, not 3 names", 0},
        {{"--frobnicate", pic, out}, 2, "", "quillmere-render: unrecognised option '--frobnicate'", 0},
        {{"-w", "64", pic, out}, 2, "", "quillmere-render: unrecognised option '-w'", 0},
        {{pic, out, "--width"}, 2, "", "quillmere-render: option '--width' requires an argument", 0},
        {{pic, out, "--program-dir"}, 2, "", "quillmere-render: option '--program-dir' requires an argument", 0},
        {{"--width", "3", pic, out}, 2, "", "quillmere-render: '--width 3': give a number from 4 to 5120", 0},
        {{"--width", "4", pic, out}, 0, "", "", 4},
        {{"--size", "5121", pic, out}, 2, "", "quillmere-render: '--size 5121': give a number from 4 to 5120", 0},
        {{"--size", "64px", pic, out}, 2, "", "quillmere-render: '--size 64px': give a number from 4 to 5120", 0},
        {{"--screen", "--width", "64", pic, out},
         2,
         "",
         "quillmere-render: --screen and --width cannot be given together",
         0},
        {{"--size", "64", "--screen", pic, out},
         2,
         "",
         "quillmere-render: --size and --screen cannot be given together",
         0},
        {{"--width", "64", "--size", "64", pic, out},
         2,
         "",
         "quillmere-render: --width and --size cannot be given together",
         0},
        // The same one twice: the last holds.
        {{"--size", "64", "--size", "32", pic, out}, 0, "", "", 32},
        {{"--screen", "--screen", pic, out}, 0, "", "", 320},
        // After --, an option's name is a file's.
        {{"--", "--help", out}, 1, "", "quillmere-render: --help: not a picture or book of the program", 0},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        SCOPED_TRACE(what);
        fs::remove(out);
        std::vector<std::string> args{"--program-dir", program_dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = spawn_file(QUILLMERE_RENDER_BIN, args, test_environment());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(first_line(r.out).substr(0, c.out_line.size()), c.out_line);
        if (c.out_line.empty()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(first_line(r.err).substr(0, c.err_line.size()), c.err_line);
        if (c.err_line.empty()) {
            EXPECT_EQ(r.err, "");
        }
        if (c.status == 2) {
            const std::string rest = r.err.substr(r.err.find('\n') + 1);
            EXPECT_EQ(first_line(rest).substr(0, usage.size()), usage);
            EXPECT_NE(rest.find("Try 'quillmere-render --help'"), std::string::npos) << r.err;
        }
        EXPECT_EQ(c.width > 0 ? read_rgb(out).width : 0, c.width);
        EXPECT_EQ(fs::exists(out), c.width > 0);
    }
}

// A picture given OUT.pdf is a one-page PDF of its image, never PNG bytes
// under a PDF's name; any other name (or a folder) gets the PNG.
TEST(EndToEndRender, APictureGivenAPdfsNameBecomesAPdf) {
    if (run("command -v pdfimages").find("status 0") == std::string::npos) GTEST_SKIP() << "poppler-utils missing";
    const fs::path dir = work_dir() / "picture-pdf";
    fs::create_directories(dir / "into.pdf");
    write_file(dir / "cow.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "Cow"));
    const std::string pic = (dir / "cow.fmp").string();
    ASSERT_EQ(render("--size 64 " + pic + " " + (dir / "cow.png").string()), "status 0\n");
    const Rgb image = read_rgb(dir / "cow.png");
    ASSERT_EQ(image.width, 64);
    struct Case {
        const char* out;
        const char* written;  // the file made
        bool pdf;
    };
    for (const Case& c : {Case{"cow.pdf", "cow.pdf", true}, Case{"Cow.PDF", "Cow.PDF", true},
                          Case{"cow.pdf.png", "cow.pdf.png", false}, Case{"into.pdf", "into.pdf/cow.png", false}}) {
        SCOPED_TRACE(c.out);
        ASSERT_EQ(render("--size 64 " + pic + " " + (dir / c.out).string()), "status 0\n");
        const fs::path written = dir / c.written;
        EXPECT_EQ(slurp(written).substr(0, 5), c.pdf ? "%PDF-" : "\x89PNG\r");
        if (!c.pdf) continue;
        EXPECT_NE(run("pdfinfo '" + written.string() + "'").find("Pages:           1\n"), std::string::npos);
        fs::remove_all(dir / "images");
        fs::create_directories(dir / "images");
        run("pdfimages -png '" + written.string() + "' " + (dir / "images" / "i").string());
        EXPECT_TRUE(read_rgb(dir / "images" / "i-000.png").pixels == image.pixels);
    }
}

// A book is one PDF named after its title: the title page, then each
// page, every one the picture's own image; the title and author are in
// the PDF's information.
TEST(EndToEndRender, ABookBecomesOnePdfOfItsPagesNamedAfterIt) {
    if (run("command -v pdftocairo").find("status 0") == std::string::npos) GTEST_SKIP() << "poppler-utils missing";
    const fs::path dir = work_dir() / "books";
    fs::create_directories(dir);
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}, {7, 150, 80, 20, 1}}, "Two cows"));
    write_file(dir / "barn.fmp", picture_file("Farm", 0, {{0, 160, 60, 10, 0}}, "The barn at night"));
    write_file(dir / "farm.fmb", book_file("Our Farm (1)", "Ann & Bo", {"cows", "barn"}));
    const fs::path out = work_dir() / "out";
    fs::create_directories(out);
    ASSERT_EQ(render((dir / "farm.fmb").string() + " " + out.string()), "status 0\n");
    const fs::path pdf = out / "Our Farm _1_.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Title:           Our Farm (1)"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ann & Bo"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;

    // At 200 dots per inch each 8 x 6 inch page is the 1600 x 1200 image.
    // (pdftocairo draws an image that falls on whole pixels as it is;
    // pdftoppm blends the edges of its colours.)
    run("pdftocairo -r 200 -png '" + pdf.string() + "' " + (out / "page").string());
    for (const char* name : {"cows", "barn"}) {
        ASSERT_EQ(render((dir / (std::string(name) + ".fmp")).string() + " " + (out / name).string() + ".png"),
                  "status 0\n");
    }
    const Rgb cows = read_rgb(out / "cows.png"), barn = read_rgb(out / "barn.png");
    const Rgb page2 = read_rgb(out / "page-2.png"), page3 = read_rgb(out / "page-3.png");
    ASSERT_EQ(page2.width, 1600);
    EXPECT_TRUE(page2.pixels == cows.pixels);
    EXPECT_TRUE(page3.pixels == barn.pixels);
    // The title page shows the title, not a picture: it differs from both.
    const Rgb title = read_rgb(out / "page-1.png");
    ASSERT_EQ(title.width, 1600);
    EXPECT_FALSE(title.pixels == cows.pixels);

    // A book's PNG (its thumbnail) is its first page, title or none.
    write_file(dir / "untitled.fmb", book_file("", "", {"cows", "gone"}));
    for (const char* book : {"farm.fmb", "untitled.fmb"}) {
        SCOPED_TRACE(book);
        ASSERT_EQ(render((dir / book).string() + " " + (out / "first.png").string()), "status 0\n");
        EXPECT_TRUE(read_rgb(out / "first.png").pixels == cows.pixels);
    }

    // A book without a title is named after its file; a page whose picture
    // is gone is an empty page, said on standard error.
    const std::string said = render((dir / "untitled.fmb").string() + " " + out.string());
    EXPECT_NE(said.find("1 of its pictures could not be read"), std::string::npos) << said;
    EXPECT_NE(run("pdfinfo " + (out / "untitled.pdf").string()).find("Pages:           2"), std::string::npos);
}

// What stands at OUT decides what quillmere-render does with it: a file
// or a link there is replaced (the link itself, never what it points to), a
// device or pipe is refused without waiting on it, and a folder's files
// are never replaced: the output takes a free name there. A write that
// fails (a disk that fills: a file size limit) leaves OUT as it was and no
// part file behind.
TEST(EndToEndRender, TheOutputNeverReplacesOrFollowsWhatWasNotNamed) {
    const fs::path dir = work_dir() / "outputs";
    fs::remove_all(dir);
    fs::create_directories(dir / "into");
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "A cow"));
    write_file(dir / "tax.fmb", book_file("Tax return", "", {"cows"}));
    write_file(dir / "victim", "the user's");
    const std::string picture = (dir / "cows.fmp").string(), book = (dir / "tax.fmb").string();

    // Into a folder: the user's files of those names stay.
    write_file(dir / "into" / "Tax return.pdf", "the user's return");
    write_file(dir / "into" / "cows.png", "the user's cows");
    ASSERT_EQ(render("--size 64 " + book + " " + (dir / "into").string()), "status 0\n");
    ASSERT_EQ(render("--size 64 " + picture + " " + (dir / "into").string()), "status 0\n");
    EXPECT_EQ(slurp(dir / "into" / "Tax return.pdf"), "the user's return");
    EXPECT_EQ(slurp(dir / "into" / "cows.png"), "the user's cows");
    EXPECT_EQ(slurp(dir / "into" / "Tax return-2.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(read_rgb(dir / "into" / "cows-2.png").width, 64);

    // A link at OUT is replaced by the file; what it pointed to is untouched.
    fs::create_symlink(dir / "victim", dir / "link.png");
    ASSERT_EQ(render("--size 64 " + picture + " " + (dir / "link.png").string()), "status 0\n");
    EXPECT_EQ(fs::symlink_status(dir / "link.png").type(), fs::file_type::regular);
    EXPECT_EQ(read_rgb(dir / "link.png").width, 64);
    EXPECT_EQ(slurp(dir / "victim"), "the user's");

    // A pipe at OUT (as a device would be) is refused at once and stays.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    const std::string piped = run("timeout 20 " + std::string(QUILLMERE_RENDER_BIN) + " --program-dir " +
                                  program_dir() + " --size 64 " + picture + " " + (dir / "pipe.png").string());
    EXPECT_NE(piped.find("is not a file"), std::string::npos) << piped;
    EXPECT_NE(piped.find("status 1"), std::string::npos) << piped;
    EXPECT_EQ(fs::symlink_status(dir / "pipe.png").type(), fs::file_type::fifo);

    // A disk that fills while writing: OUT stays as it was, nothing is left.
    const std::string limited = "sh -c 'trap \"\" XFSZ; ulimit -f 2; exec \"$0\" \"$@\"' " +
                                std::string(QUILLMERE_RENDER_BIN) + " --program-dir " + program_dir();
    for (const std::string& input : {picture, book}) {
        SCOPED_TRACE(input);
        const std::string out = (dir / (input == book ? "kept.pdf" : "kept.png")).string();
        write_file(out, "the user's image");
        const std::string said = run(std::string(limited).append(" ").append(input).append(" ").append(out));
        EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
        EXPECT_NE(said.find("status 1"), std::string::npos) << said;
        EXPECT_EQ(slurp(out), "the user's image");
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path() << " was left behind";

    // After --, a file whose name starts with '-'.
    fs::copy_file(dir / "cows.fmp", dir / "-cows.fmp");
    EXPECT_EQ(run("cd " + dir.string() + " && " + QUILLMERE_RENDER_BIN + " --program-dir " + program_dir() +
                  " --size 64 -- -cows.fmp -out.png"),
              "status 0\n");
    EXPECT_EQ(read_rgb(dir / "-out.png").width, 64);
}

// A book's PDF holds at most as many pages as a printout, 1,000: a longer
// book gives its first 1,000 and says so; one of exactly 1,000 is whole.
TEST(EndToEndRender, ABooksPdfIsBoundedAsAPrintoutIs) {
    if (run("command -v pdfinfo").find("status 0") == std::string::npos) GTEST_SKIP() << "poppler-utils missing";
    const fs::path dir = work_dir() / "long-books";
    fs::create_directories(dir);
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "A cow"));
    const struct {
        const char* what;
        int pages;  // with the title page
        const char* status;
        const char* pdf_pages;
        bool said;
    } cases[] = {
        {"1,000 pages", 1000, "status 0", "Pages:           1000", false},
        {"1,001 pages", 1001, "status 1", "Pages:           1000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "long.fmb", book_file("Long", "", std::vector<std::string>(c.pages - 1, "cows")));
        fs::remove(dir / "long.pdf");
        const std::string said = render("--screen " + (dir / "long.fmb").string() + " " + (dir / "long.pdf").string());
        EXPECT_NE(said.find(c.status), std::string::npos) << said;
        EXPECT_EQ(said.find("only its first 1000 pages") != std::string::npos, c.said) << said;
        EXPECT_NE(run("pdfinfo " + (dir / "long.pdf").string()).find(c.pdf_pages), std::string::npos);
    }
}

// "quillmere FILE": the file's extension chooses the set whatever number
// comes before it, its folder is drive A:, the picture comes up in the
// editor and the book on the book screen.
TEST(EndToEndOpen, APictureOrBookGivenOnTheCommandLineOpensAtOnce) {
    const fs::path dir = work_dir() / "opened";
    fs::create_directories(dir);
    write_file(dir / "lion.sfp", picture_file("Safari", 1, {{3, 100, 90, 10, 0}}, "Roar"));
    write_file(dir / "zoo.sfb", book_file("Zoo", "Cy", {"lion"}));

    // Opened with the Farm number, saved under a new name on drive A:.
    RunResult r =
        run_program("--screen-out " + (work_dir() / "open.png").string() + " 1 " + (dir / "lion.sfp").string(),
                    R"("s" Enter "a" Enter "copy" Enter Space Wait:1)");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "copy.sfp"), slurp(dir / "lion.sfp"));

    // The book comes up on the book screen with the pictures of its disk
    // (no message to answer first): saved again, it is the same book.
    r = run_program((dir / "zoo.sfb").string(), R"("s" Enter "a" Enter "zoo2" Enter Space Wait:1)");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "zoo2.sfb"), slurp(dir / "zoo.sfb"));

    // A damaged file says so in the program and it goes on with an empty
    // picture; the file itself is not touched.
    write_file(dir / "bad.sfp", "Safari????");
    r = run_program("--screen-dump " + (work_dir() / "bad.bin").string() + " " + (dir / "bad.sfp").string(), "Wait:1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "bad.sfp"), "Safari????");
}

// With --picture-images on a save also leaves an image in Quillmere of the
// Pictures folder, named after the picture file (its name, set and drive),
// the picture's own image as quillmere-render makes it.
// When that folder cannot be made the save still succeeds, and the failure
// is told once however many saves follow.
TEST(EndToEndPictureImages, ASaveKeepsThePicturesImageAndNeverFailsForIt) {
    const fs::path dir = work_dir();
    const fs::path pictures = dir / "Pictures" / "Quillmere";
    fs::remove_all(dir / "Pictures");
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "A cow"));
    const std::string save = R"("s" Enter "a" Enter "mycow" Enter Space )";
    std::ofstream(dir / "keys.txt") << save << "Wait:1";
    RunResult r = spawn_program(split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " +
                                           program_dir() + " --picture-images on " + (dir / "cows.fmp").string()),
                                {"XDG_CONFIG_HOME"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "mycow.fmp"));
    ASSERT_TRUE(fs::exists(pictures / "mycow - Farm - A.png")) << r.err;
    ASSERT_EQ(render((dir / "mycow.fmp").string() + " " + (dir / "rendered.png").string()), "status 0\n");
    EXPECT_TRUE(read_rgb(pictures / "mycow - Farm - A.png").pixels == read_rgb(dir / "rendered.png").pixels);
    // No part file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);

    // The Pictures folder's Quillmere is a file: no image can be kept.
    fs::remove_all(dir / "Pictures");
    fs::create_directories(dir / "Pictures");
    write_file(pictures, "in the way");
    fs::remove(dir / "mycow.fmp");
    std::ofstream(dir / "keys.txt") << save << R"("s" Enter "a" Enter "again" Enter Space Wait:1)";
    r = spawn_program(split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " +
                                 program_dir() + " --picture-images on --screen-dump " + (dir / "s.bin").string() +
                                 " " + (dir / "cows.fmp").string()),
                      {"XDG_CONFIG_HOME"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "mycow.fmp"));
    EXPECT_TRUE(fs::exists(dir / "again.fmp"));
    EXPECT_EQ(slurp(pictures), "in the way");
    std::size_t told = 0;
    for (std::size_t at = r.err.find("cannot keep"); at != std::string::npos; at = r.err.find("cannot keep", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << r.err;

    // Off, nothing is written beside the save.
    fs::remove_all(dir / "Pictures");
    r = spawn_program(split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " +
                                 program_dir() + " --picture-images off " + (dir / "cows.fmp").string()),
                      {"XDG_CONFIG_HOME"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "Pictures"));
}

// One image per picture file: a picture of the same name in another set
// or on another drive keeps its own image, and saving the same picture
// again updates its image (in any case of its name) rather than adding one.
TEST(EndToEndPictureImages, EachPictureFileKeepsItsOwnImage) {
    const fs::path dir = work_dir() / "own-images";
    const fs::path pictures = work_dir() / "Pictures" / "Quillmere";
    fs::remove_all(work_dir() / "Pictures");
    fs::create_directories(dir / "b");
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}}, "A cow"));
    write_file(dir / "barn.fmp", picture_file("Farm", 0, {{0, 160, 60, 10, 0}}, "The barn"));
    write_file(dir / "lion.sfp", picture_file("Safari", 1, {{3, 100, 90, 10, 0}}, "Roar"));
    const auto save_as = [&](const fs::path& picture, const std::string& keys) {
        std::ofstream(dir / "keys.txt") << keys << " Space Wait:1";
        const RunResult r = spawn_program(
            split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " + program_dir() +
                       " --drive B=" + (dir / "b").string() + " --picture-images on " + picture.string()),
            {"XDG_CONFIG_HOME"});
        EXPECT_EQ(r.status, 0) << r.err;
    };
    save_as(dir / "cows.fmp", R"("s" Enter "a" Enter "zoo" Enter)");
    save_as(dir / "lion.sfp", R"("s" Enter "a" Enter "zoo" Enter)");
    save_as(dir / "lion.sfp", R"("s" Enter "b" Enter "zoo" Enter)");
    const Rgb farm = read_rgb(pictures / "zoo - Farm - A.png");
    const Rgb safari = read_rgb(pictures / "zoo - Safari - A.png");
    ASSERT_EQ(farm.width, 1600);
    ASSERT_EQ(safari.width, 1600);
    EXPECT_FALSE(farm.pixels == safari.pixels);
    EXPECT_TRUE(read_rgb(pictures / "zoo - Safari - B.png").pixels == safari.pixels);
    // Another Farm picture saved over zoo (as ZOO): that file's image is
    // the new picture's, the others stay as they were.
    save_as(dir / "barn.fmp", R"("s" Enter "a" Enter "ZOO" Enter "y" Enter)");
    ASSERT_EQ(render((dir / "barn.fmp").string() + " " + (dir / "barn.png").string()), "status 0\n");
    EXPECT_TRUE(read_rgb(pictures / "zoo - Farm - A.png").pixels == read_rgb(dir / "barn.png").pixels);
    EXPECT_TRUE(read_rgb(pictures / "zoo - Safari - A.png").pixels == safari.pixels);
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 3);
}

// The colour printout style: a picture fills the width between the
// margins of its sheet in the 4:3 shape, its image the picture's own with
// the background colour on white paper, or the screen's background when
// asked for; a book is one PDF named after its title, its title page
// first; printing it again never replaces the first.
TEST(EndToEndColourPrintout, PicturesAndBooksPrintInColourAcrossTheSheet) {
    if (run("command -v pdfimages && command -v pdftoppm").find("status 0") == std::string::npos)
        GTEST_SKIP() << "poppler-utils missing";
    const fs::path dir = work_dir() / "colour";
    const fs::path printouts = work_dir() / "colour-printouts";
    fs::create_directories(dir);
    write_file(dir / "cows.fmp", picture_file("Farm", 1, {{7, 80, 80, 20, 0}, {0, 220, 60, 40, 0}}, "Cows"));
    write_file(dir / "farm.fmb", book_file("Our Farm", "Ann", {"cows", "cows"}));
    ASSERT_EQ(render((dir / "cows.fmp").string() + " " + (dir / "cows.png").string()), "status 0\n");
    const Rgb picture = read_rgb(dir / "cows.png");
    // The picture on paper: white wherever the screen shows its blue.
    constexpr std::uint32_t BLUE = 0x0000AA, WHITE = 0xFFFFFF;
    ASSERT_EQ(picture.at(0, 0), BLUE);
    Rgb on_paper = picture;
    for (std::size_t i = 0; i + 2 < on_paper.pixels.size(); i += 3)
        if (on_paper.pixels[i] == 0 && on_paper.pixels[i + 1] == 0 && on_paper.pixels[i + 2] == 0xAA)
            on_paper.pixels[i] = on_paper.pixels[i + 1] = on_paper.pixels[i + 2] = 0xFF;
    ASSERT_FALSE(on_paper.pixels == picture.pixels);

    struct Case {
        const char* what;
        std::string options, paper, file, pdf, size;
        int pages;
        std::string title;
        // The image of the picture's sheet, and the colour of the page near
        // the picture's top left corner.
        const Rgb* printed;
        std::uint32_t corner;
    };
    const std::vector<Case> cases = {
        {"a picture on letter paper", "", "letter", "cows.fmp", "picture-1.pdf", "612 x 792 pts", 1, "", &on_paper,
         WHITE},
        {"a picture with the screen's background", "--printout-background screen", "letter", "cows.fmp",
         "picture-2.pdf", "612 x 792 pts", 1, "", &picture, BLUE},
        {"a book on A4", "--printout-background paper", "a4", "farm.fmb", "Our Farm.pdf", "595.3 x 842 pts", 3,
         "Our Farm", &on_paper, WHITE},
        {"the same book again", "--printout-background screen", "a4", "farm.fmb", "Our Farm-2.pdf", "595.3 x 842 pts",
         3, "Our Farm", &picture, BLUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_program("--printout-style colour " + c.options + " --paper " + c.paper +
                                            " --printouts " + printouts.string() + " " + (dir / c.file).string(),
                                        R"("p" Enter Enter Space Wait:1)");
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path pdf = printouts / c.pdf;
        ASSERT_TRUE(fs::exists(pdf)) << r.err;
        const std::string info = run("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(info.find("Page size:       " + c.size), std::string::npos) << info;
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages)), std::string::npos) << info;
        if (!c.title.empty()) {
            EXPECT_NE(info.find("Title:           " + c.title), std::string::npos) << info;
        }

        // The picture's sheet holds the picture's own image, as wide as the
        // sheet between half-inch margins and as many pixels an inch down
        // as across: the screen's shape.
        fs::remove_all(work_dir() / "images");
        fs::create_directories(work_dir() / "images");
        run("pdfimages -png '" + pdf.string() + "' " + (work_dir() / "images" / "i").string());
        const int picture_page = c.pages == 1 ? 0 : 1;
        const Rgb printed = read_rgb(work_dir() / "images" / ("i-00" + std::to_string(picture_page) + ".png"));
        EXPECT_TRUE(printed.pixels == c.printed->pixels);
        const double width_inches = (c.paper == "letter" ? 8.5 : 8.27) - 1.0;

        // The page as a viewer shows it, a point a pixel an inch: white in
        // the margin, and where screen pixel (10, 10) lands the paper or the
        // screen's background.
        const std::string page = std::to_string(picture_page + 1);
        const fs::path shown = work_dir() / "images" / "page";
        std::string to_page = "pdftoppm -png -r 72 -singlefile -f " + page;
        to_page.append(" -l ").append(page).append(" '").append(pdf.string()).append("' ").append(shown.string());
        ASSERT_EQ(run(to_page), "status 0\n");
        const Rgb sheet = read_rgb(shown.string() + ".png");
        ASSERT_GT(sheet.width, 0);
        const double point_per_image_pixel = width_inches * 72 / 1600;
        EXPECT_PRED2(near_colour, sheet.at(18, 18), WHITE);
        EXPECT_PRED2(near_colour,
                     sheet.at(static_cast<int>(36 + 10.5 * 5 * point_per_image_pixel),
                              static_cast<int>(36 + 10.5 * 6 * point_per_image_pixel)),
                     c.corner);
        const std::string list = run("pdfimages -list '" + pdf.string() + "'");
        // Both columns, x-ppi and y-ppi, hold the same figure.
        const std::string ppi = std::to_string(std::lround(1600 / width_inches));
        std::string both = ppi;
        both += "   ";
        both += ppi;
        EXPECT_NE(list.find(both), std::string::npos) << list;
    }
    // The dot-matrix printout stays the default.
    const RunResult r = run_program("--printouts " + printouts.string() + " " + (dir / "cows.fmp").string(),
                                    R"("p" Enter Enter Space Wait:1)");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(printouts / "printout-001.pdf"));
}

}  // namespace
}  // namespace qm::e2e
