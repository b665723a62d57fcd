// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's files: the golden rendering of a printed picture,
// the PDF read back by an independent renderer, and quillmere-printer.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "golden_support.h"
#include "platform/printer/print_command.h"
#include "platform/printer/virtual_printer.h"
#include "platform/safe_write.h"
#include "platform/user_dirs.h"
#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"
#include "test_support.h"

namespace qm::printer {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error, so callers have to check a size
// or compare the contents.
bytes slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Grey {
    // Both stay 0 when the file could not be read, which fails any check of the size.
    int width = 0, height = 0;
    bytes pixels;
};

// Reads any PNG as 8-bit grey.
Grey read_png(const fs::path& path) {
    Grey g;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return g;
    // The format must be set after the header is read, which fills it in from the file, and before
    // the size is computed, which depends on it.
    image.format = PNG_FORMAT_GRAY;
    g.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 packs the rows without padding, so the pixels can be compared directly
    // with a page's grey values. A failure halfway returns an empty picture, not a partly filled
    // one.
    if (!png_image_finish_read(&image, nullptr, g.pixels.data(), 0, nullptr)) return {};
    g.width = static_cast<int>(image.width);
    g.height = static_cast<int>(image.height);
    return g;
}

// The bytes go through the nine-pin interpreter into the page renderer, which hands each finished
// sheet to the callback. The callback stores a copy, so the pages outlive the renderer.
std::vector<RasterPage> render(const bytes& stream, Family family, Paper paper) {
    std::vector<RasterPage> pages;
    PageRenderer renderer([&](const RasterPage& page) { pages.push_back(page); });
    NinePin printer(renderer, paper, family);
    printer.put(stream.data(), stream.size());
    // The printer cannot know that the last byte has come, so the job must be ended for a sheet
    // without a form feed to be handed over.
    printer.end_job();
    return pages;
}

const fs::path SOURCE = QUILLMERE_SOURCE_DIR;

// The sheet's PNG as a file, the way the tools write it.
bool write_page_png(const std::string& path, const RasterPage& page) {
    bytes png;
    // Nothing is written if the encoding fails. Replace mode lets the golden image be written over
    // the old one.
    return encode_page_png(page, png) && write_whole(path, png, commit_mode::replace) == commit_result::done;
}

TEST(PrinterFiles, APrintedPictureRendersAsItsGoldenImage) {
    // A farm picture with its caption, as the program sent it to the port.
    const auto pages = render(slurp(SOURCE / "tests/fixtures/farm-picture.prn"), Family::EPSON, LETTER_PAPER);
    // The code below reads pages[0], so a wrong count has to end the test here.
    ASSERT_EQ(pages.size(), 1u);
    const fs::path golden = SOURCE / "docs/printout-sample.png";
    // In writing mode the golden image is made first and then read back, so the comparison below
    // checks the new file.
    if (test::writing_fixtures()) write_page_png(golden.string(), pages[0]);
    const Grey expected = read_png(golden);
    ASSERT_EQ(expected.width, 2040);  // 8.5 x 11 inches at 240 per inch
    ASSERT_EQ(expected.height, 2640);
    // The sizes are compared before the pixels because two pictures of different shape can hold
    // the same number of bytes.
    if (pages[0].width != expected.width || pages[0].height != expected.height || pages[0].grey != expected.pixels) {
        const fs::path actual = test::failed_output(golden);
        write_page_png(actual.string(), pages[0]);
        ADD_FAILURE() << "the rendering differs from " << golden << ": it is in " << actual;
    }

    // The PNG as written reads back to the same pixels.
    test::TempDir dir("png");
    // The file is read back through libpng, so this also checks that the encoder's output is a
    // valid PNG.
    ASSERT_TRUE(write_page_png((dir.path / "page.png").string(), pages[0]));
    EXPECT_TRUE(read_png(dir.path / "page.png").pixels == pages[0].grey);
}

// The command's output, errors included.
std::string run(const std::string& command) { return test::command_output(command + " 2>&1"); }

TEST(PrinterFiles, ThePdfShowsEachSheetAtItsRealSize) {
    // The shell prints the tool's path if it finds one and nothing otherwise, so empty output
    // means the test cannot be run here.
    if (run("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    test::TempDir dir("pdf");
    bytes stream = slurp(SOURCE / "tests/fixtures/farm-picture.prn");
    // The form feed ends the first sheet; the text puts something on the second, which no form
    // feed closes.
    stream.push_back(0x0C);
    for (std::uint8_t c : std::string("Second sheet")) stream.push_back(c);
    const auto pages = render(stream, Family::EPSON, A4_PAPER);
    ASSERT_EQ(pages.size(), 2u);
    {
        // The file is opened and closed by the test, not by the writer. The block ends with fclose
        // so that all bytes are on disk before the outside tools read them.
        std::FILE* file = std::fopen((dir.path / "job.pdf").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        PdfWriter pdf(file);
        for (const auto& page : pages) pdf.add_page(page);
        EXPECT_TRUE(pdf.close());
        // The writer's own count of its bytes must agree with the position in the file.
        EXPECT_EQ(std::ftell(file), pdf.length());
        std::fclose(file);
    }
    const std::string info = run("pdfinfo " + (dir.path / "job.pdf").string());
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // A4 is 210 x 297 mm, or 595.3 x 841.9 points at 72 to the inch, and the tool shows the height
    // as 842.
    EXPECT_NE(info.find("595.3 x 842 pts (A4)"), std::string::npos) << info;
    // The resolution is that of the rendered pages, so one pixel of the sheet should come back as
    // one pixel.
    run("pdftoppm -r 240 -gray " + (dir.path / "job.pdf").string() + " " + (dir.path / "sheet").string());
    for (int i = 0; i < 2; ++i) {
        // pdftoppm names its sheets sheet-1.pgm, sheet-2.pgm.
        const bytes pgm = slurp(dir.path / ("sheet-" + std::to_string(i + 1) + ".pgm"));
        // Only the first 40 bytes are parsed, enough for the short text header. The minimum keeps
        // a missing file, read as empty, from running past its end; the check of the magic then
        // fails.
        std::istringstream header(std::string(pgm.begin(), pgm.begin() + std::min<std::size_t>(pgm.size(), 40)));
        std::string magic;
        int width = 0, height = 0, maxval = 0;
        header >> magic >> width >> height >> maxval;
        ASSERT_EQ(magic, "P5");
        // Read back at its resolution, the picture falls on its own pixels.
        ASSERT_EQ(width, pages[i].width);
        ASSERT_EQ(height, pages[i].height);
        // The pixels are found from the end of the file, because the length of the header varies.
        // This relies on one byte per pixel and on the sizes just checked.
        const std::size_t start = pgm.size() - pages[i].grey.size();
        long difference = 0;
        for (std::size_t p = 0; p < pages[i].grey.size(); ++p)
            difference += std::abs(int(pgm[start + p]) - int(pages[i].grey[p]));
        // The limit is a mean difference of 2 grey levels out of 255 per pixel, which leaves room
        // for small changes in the other renderer's drawing without asking for equal bytes.
        EXPECT_LT(static_cast<double>(difference) / static_cast<double>(pages[i].grey.size()), 2.0) << "sheet " << i;
    }
}

// The built command is run as a user would run it, and its files are compared with what the
// library gives for the same stream.
TEST(PrinterFiles, TheCommandRendersRawStreams) {
    test::TempDir dir("command");
    const std::string tool = QUILLMERE_PRINTER_BIN;
    const std::string stream = (SOURCE / "tests/fixtures/farm-picture.prn").string();
    // --dots: one pixel per dot position, 120 x 72 per inch.
    std::string out = run(tool + " --paper letter --dots " + stream + " " + (dir.path / "dots.png").string());
    const Grey dots = read_png(dir.path / "dots.png");
    // Letter paper is 8.5 x 11 inches: 8.5 * 120 = 1020 and 11 * 72 = 792. The output is shown on
    // failure because it holds the command's error message.
    ASSERT_EQ(dots.width, 1020) << out;
    ASSERT_EQ(dots.height, 792);
    DotGrid grid;
    // Here the interpreter fills a plain grid of dots and no page renderer takes part. A dot that
    // was struck must be black (0) in the PNG and a bare position white (255).
    NinePin printer(grid, LETTER_PAPER, Family::EPSON);
    const bytes raw = slurp(stream);
    printer.put(raw.data(), raw.size());
    printer.end_job();
    for (std::size_t i = 0; i < dots.pixels.size(); ++i)
        ASSERT_EQ(dots.pixels[i], grid.pages[0].dots[i] ? 0 : 255) << i;

    // Two sheets: OUT.png and OUT-2.png; a PDF of both.
    bytes two = raw;
    // After the form feed, the letter gives the second sheet something to show.
    two.push_back(0x0C);
    two.push_back('x');
    std::ofstream(dir.path / "two.prn", std::ios::binary)
        .write(reinterpret_cast<const char*>(two.data()), static_cast<std::streamsize>(two.size()));
    out = run(tool + " --paper a4 " + (dir.path / "two.prn").string() + " " + (dir.path / "out.png").string());
    // 210 mm at 240 per inch is 1984.25 pixels, rounded up to 1985.
    EXPECT_EQ(read_png(dir.path / "out.png").width, 1985) << out;
    // The second sheet's number goes before the extension.
    EXPECT_EQ(read_png(dir.path / "out-2.png").width, 1985) << out;
    out = run(tool + " " + (dir.path / "two.prn").string() + " " + (dir.path / "out.pdf").string());
    EXPECT_EQ(slurp(dir.path / "out.pdf").size() > 1000, true) << out;

    // Usage errors end with status 2 and the usage, as quillmere's do; a
    // stream that cannot be read with status 1.
    for (const std::string& args :
         {std::string(""), std::string("--paper b5 x y.png"), std::string("a b.txt"), std::string("--dots a b.pdf"),
          std::string("--frobnicate a b.pdf"), std::string("--family")}) {
        // The cases are no arguments, an unknown paper, an unknown output type, dots asked for as
        // a PDF, an unknown option and an option without its value.
        EXPECT_NE(run((tool + ' ').append(args)).find("Usage: quillmere-printer"), std::string::npos) << args;
        // The shell's wait status holds the exit code in its second byte, hence the shift by 8.
        EXPECT_EQ(std::system((tool + ' ').append(args).append(" >/dev/null 2>&1").c_str()) >> 8, 2) << args;
    }
    EXPECT_EQ(std::system((tool + " " + (dir.path / "none.prn").string() + " x.pdf 2>/dev/null").c_str()) >> 8, 1);
    // --help and --version are answers, not mistakes: on standard output.
    for (const char* asked : {" --help", " --version"})
        EXPECT_EQ(std::system((tool + asked + " >/dev/null 2>&1").c_str()) >> 8, 0) << asked;
    // Standard error is thrown away here, so the usage must have come on standard output.
    EXPECT_NE(test::command_output(tool + " --help 2>/dev/null").find("Usage: quillmere-printer"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so the version line has to
    // begin with the name.
    EXPECT_EQ(test::command_output(tool + " --version 2>/dev/null").rfind("quillmere-printer ", 0), 0u);
}

// quillmere-printer writes OUT whole or not at all: a link at OUT is
// replaced, never written through; a pipe (as a device) or a folder under
// OUT's name is refused at once; a disk that fills (a file size limit)
// leaves OUT and OUT-2.png as they were, with no part file behind.
TEST(PrinterFiles, TheCommandWritesOnlyWhatItWasAskedTo) {
    test::TempDir dir("command-out");
    // Standard error and the status of the command.
    const auto said = [](const std::string& command) {
        // The semicolon makes the shell print the status after a failure too, so one string
        // carries both the messages and the exit code.
        return test::command_output(command + " 2>&1; echo status $?");
    };
    const std::string tool = QUILLMERE_PRINTER_BIN;
    const std::string one = (SOURCE / "tests/fixtures/farm-picture.prn").string();
    bytes two = slurp(one);
    two.push_back(0x0C);
    two.push_back('x');
    std::ofstream(dir.path / "two.prn", std::ios::binary)
        .write(reinterpret_cast<const char*>(two.data()), static_cast<std::streamsize>(two.size()));
    const std::string stream = (dir.path / "two.prn").string();
    dir.file("victim", "the user's");

    // The link leads to a file with known contents. Opening the link for writing would change that
    // file.
    fs::create_symlink(dir.path / "victim", dir.path / "link.pdf");
    std::string out = said(tool + " " + stream + " " + (dir.path / "link.pdf").string());
    EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    // symlink_status looks at the name itself and does not follow a link, so a link left in place
    // would show as one.
    EXPECT_EQ(fs::symlink_status(dir.path / "link.pdf").type(), fs::file_type::regular);
    EXPECT_EQ(slurp(dir.path / "victim"), bytes({'t', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's'}));

    ASSERT_EQ(::mkfifo((dir.path / "pipe.pdf").c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder.png");
    for (const char* name : {"pipe.pdf", "folder.png"}) {
        // A plain open of a pipe for writing waits for a reader, and there is none here. The
        // timeout turns such a wait into a failed check after 20 seconds instead of a test that
        // hangs.
        out = said(std::string("timeout 20 ")
                       .append(tool)
                       .append(" ")
                       .append(stream)
                       .append(" ")
                       .append((dir.path / name).string()));
        EXPECT_NE(out.find("is not a file"), std::string::npos) << name << ": " << out;
        EXPECT_NE(out.find("status 1"), std::string::npos) << name << ": " << out;
    }
    EXPECT_EQ(fs::symlink_status(dir.path / "pipe.pdf").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(dir.path / "folder.png"));

    // kept-2.png is there because the PNG output of a two-sheet job has two files, and neither may
    // be touched when one fails.
    for (const char* name : {"kept.pdf", "kept.png", "kept-2.png"}) dir.file(name, "the user's");
    // The tool under a file size limit of 8 blocks, its signal ignored.
    const std::string limited = "sh -c 'trap \"\" XFSZ; ulimit -f 8; exec \"$0\" \"$@\"' " + tool + " " + stream;
    // Ignoring the signal makes a write past the limit fail with an error, as on a full disk,
    // instead of ending the process; exec passes that setting on. In the shell line the tool
    // becomes $0, and the stream and the output path become the remaining arguments.
    for (const char* name : {"kept.pdf", "kept.png"}) {
        out = said(std::string(limited).append(" ").append((dir.path / name).string()));
        EXPECT_NE(out.find("nothing was kept"), std::string::npos) << name << ": " << out;
        EXPECT_NE(out.find("status 1"), std::string::npos) << name << ": " << out;
    }
    // The text put into each file is 10 bytes long, so a file that was cut short or replaced would
    // show in its size.
    for (const char* name : {"kept.pdf", "kept.png", "kept-2.png"})
        EXPECT_EQ(slurp(dir.path / name).size(), 10u) << name;
    // A name that starts with a dot marks a leftover part file, since the test itself makes none.
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path() << " was left behind";
}

TEST(PrintCommand, WordsAreSplitWithoutAShell) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"lp", {"lp"}},
        {"  lp   -d  Office ", {"lp", "-d", "Office"}},
        {"lp -d 'Front Office'", {"lp", "-d", "Front Office"}},
        {"lp -t \"a;b\" $HOME `x` |", {"lp", "-t", "a;b", "$HOME", "`x`", "|"}},
        {"", {}},
    };
    // Quotes group blanks into one word and are dropped, and runs of spaces give no empty words.
    // The dollar sign, the backquotes and the bar come through as plain text, because nothing
    // expands them.
    for (const auto& [line, words] : cases) EXPECT_EQ(split_command(line), words) << line;
}

// Time reaches the printer only through clock, so the test can step right up to the limit without
// waiting.
TEST(VirtualPrinter, AJobEndsAfterAQuietWhileAndOnlyPrintedJobsLeaveFiles) {
    test::TempDir dir("jobs");
    std::vector<std::string> reports;
    VirtualPrinterSetup setup;
    setup.folder = (dir.path / "out").string();
    setup.report = [&](const std::string& text) { reports.push_back(text); };
    VirtualPrinter printer(setup);
    // The lambda returns nothing because a failing ASSERT leaves its function with a plain return.
    auto send = [&](const bytes& stream) { ASSERT_EQ(printer.write(stream), stream.size()); };
    // This is a graphics command for two columns, with one dot in each, so the job has ink to
    // print.
    send({0x1B, 'L', 2, 0, 0x80, 0x80});
    printer.clock(1000);
    EXPECT_TRUE(printer.job_pending());
    // The first clock call after a write starts the quiet time, here at 1000. One millisecond
    // short of the limit the job is still open.
    printer.clock(1000 + VirtualPrinter::QUIET_MS - 1);
    EXPECT_TRUE(printer.job_pending());
    send({'x'});  // the quiet while starts again
    printer.clock(1000 + VirtualPrinter::QUIET_MS + 10);
    // The quiet time now counts from 1000 + QUIET_MS + 10, the first clock call after the new
    // byte. This call comes 10 short of the limit; the one below meets it exactly and ends the
    // job.
    printer.clock(1000 + 2 * VirtualPrinter::QUIET_MS);
    EXPECT_TRUE(printer.job_pending());
    printer.clock(1000 + 2 * VirtualPrinter::QUIET_MS + 10);
    EXPECT_FALSE(printer.job_pending());
    ASSERT_EQ(printer.printouts(), (std::vector<std::string>{setup.folder + "/printout-001.pdf"}));
    // Bells and line feeds only: nothing on paper, no file.
    send({0x07, 0x0A, 0x0D});
    // Flushing ends the job at once, without the quiet time.
    printer.flush();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(setup.folder)) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"printout-001-page-1.png", "printout-001.pdf"}));
    EXPECT_TRUE(reports.empty());
}

TEST(VirtualPrinter, NowhereToPrintIsAPrinterThatIsNotReady) {
    test::TempDir dir("nowhere");
    dir.file("a-file");
    std::vector<std::string> reports;
    VirtualPrinterSetup setup;
    // The path runs through an ordinary file, so the folder cannot be created, whatever the user's
    // rights.
    setup.folder = (dir.path / "a-file" / "out").string();
    setup.report = [&](const std::string& text) { reports.push_back(text); };
    VirtualPrinter printer(setup);
    // Taking none of the bytes is how the printer says it is not ready. No job is opened, and the
    // one report names the folder.
    EXPECT_EQ(printer.write(bytes{'x'}), 0u);
    EXPECT_FALSE(printer.job_pending());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(setup.folder), std::string::npos);
}

// Sets environment variables for one test and puts them back after it.
struct Environment {
    // An empty optional means the variable was not set, which differs from set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before the change, since setenv may make the pointer from getenv
        // invalid.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }
    ~Environment() {
        // The values go back in reverse order. If a name was set twice, its first saved value, the
        // one from before the test, is restored last and stays.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
};

// The printouts folder the program takes from the environment it runs in.
std::string default_printouts_folder() { return default_printouts_dir(UserEnvironment::from_process()); }

TEST(PrintoutsFolder, FollowsTheUsersDocumentsFolder) {
    test::TempDir home("home");
    Environment env;
    env.set("HOME", home.path.c_str());
    // A null value removes the variable, so the settings are looked for in .config under the home
    // folder, whatever the developer's own environment says.
    env.set("XDG_CONFIG_HOME", nullptr);
    // Without a settings file the folder falls back to Documents.
    EXPECT_EQ(default_printouts_folder(), home.path.string() + "/Documents/Quillmere/Printouts");
    fs::create_directories(home.path / ".config");
    std::ofstream(home.path / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                        << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    // The $HOME inside the quoted value is replaced by the home folder.
    EXPECT_EQ(default_printouts_folder(), home.path.string() + "/Dokumente/Quillmere/Printouts");
    // A documents folder set to the home folder itself is not taken.
    std::ofstream(home.path / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";
    EXPECT_EQ(default_printouts_folder(), home.path.string() + "/Documents/Quillmere/Printouts");
    // The variable now points to another folder. The file still lying in .config must no longer
    // count, and an absolute path is taken as it stands.
    env.set("XDG_CONFIG_HOME", (home.path / "elsewhere").c_str());
    fs::create_directories(home.path / "elsewhere");
    std::ofstream(home.path / "elsewhere/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n";
    EXPECT_EQ(default_printouts_folder(), "/srv/papers/Quillmere/Printouts");
}

TEST(PrintoutsFolder, PaperFollowsTheLocalesCountry) {
    struct Case {
        // A null pointer stands for a variable that is not set.
        const char *all, *paper, *lang;
        bool letter;
    };
    // LC_ALL goes before LC_PAPER, and LC_PAPER before LANG. In the fifth case LC_PAPER's US beats
    // a German LANG and gives letter; in the sixth a German LC_ALL beats two US settings and gives
    // A4. With no country, or nothing set, the paper is A4.
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", true},  {nullptr, nullptr, "fr_CA.UTF-8", true},
        {nullptr, nullptr, "en_GB.UTF-8", false}, {nullptr, nullptr, "C.UTF-8", false},
        {nullptr, "en_US.UTF-8", "de_DE", true},  {"de_DE.UTF-8", "en_US.UTF-8", "en_US", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case's variables are put back before the next case starts.
        Environment env;
        env.set("LC_ALL", c.all);
        env.set("LC_PAPER", c.paper);
        env.set("LANG", c.lang);
        EXPECT_EQ(default_paper().width, c.letter ? LETTER_PAPER.width : A4_PAPER.width) << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace qm::printer
