// SPDX-License-Identifier: GPL-3.0-or-later
// The printer models, the choice file and the screen dump, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture_disk.h"
#include "golden_support.h"
#include "print/print_menu.h"
#include "print/printer_models.h"
#include "print/screen_dump.h"
#include "scene/caption.h"
#include "screen/raster.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// The count covers every bell since the machine was made, so a test that expects an exact number
// needs a fresh machine for each run.
int bells(const test::Machine& m) {
    return static_cast<int>(std::count(m.platform.sound_log().begin(), m.platform.sound_log().end(), "bell"));
}

// A machine whose printer port keeps what it is sent.
struct PrintMachine : test::Machine {
    // The platform belongs to the base class and so exists before this member is initialised. The
    // pointer is only borrowed here; nothing in this struct frees the sink.
    CapturePrinterSink* capture = &test::capture_printer(platform);
    PrintMachine() { test::install_fixture_font(program); }
    const bytes& sent() const { return capture->bytes; }
};

// Four pixels share a byte, the leftmost in the top two bits. For x = 5 that is byte 1 of the row
// with a shift of 4, so the mask is 0x30. The colour must be 0 to 3: it is not masked, and a
// larger value would spill into the pixel to the left.
void set_pixel(Program& p, int x, int y, int colour) {
    std::uint8_t& byte = p.video[static_cast<std::size_t>(row_offset(y)) + static_cast<std::size_t>(x / 4)];
    const int shift = 6 - 2 * (x % 4);
    // The old two bits are cleared before the new ones go in, so a pixel can be set again to a
    // lower colour.
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

void fill_row(Program& p, int y, int colour) {
    for (int x = 0; x < 320; ++x) set_pixel(p, x, y, colour);
}

// ---- the stream's frame, per family

struct FamilyFrame {
    // The family's number is also this entry's index in FRAMES: the print-screen test looks its
    // frame up that way, so the table must keep the order of the enum.
    printer_family family;
    // The end sequence is expected twice in a dump, once after the graphics lines and once more
    // after the line feeds that follow them.
    bytes start, end;
};

const FamilyFrame FRAMES[] = {
    {EPSON_FAMILY, {0x07, 0x0A, 0x0D, 0x1B, 0x41, 0x08, 0x0A, 0x0D}, {0x04, 0x0A, 0x0D, 0x1B, 0x32}},
    {IBM_FAMILY,
     {0x0A, 0x0A, 0x0D, 0x1B, 0x41, 0x08, 0x1B, 0x32, 0x1B, 0x55, 0x01},
     {0x07, 0x0A, 0x0D, 0x1B, 0x41, 0x0C, 0x1B, 0x32}},
    {TANDY_FAMILY,
     {0x0A, 0x0A, 0x0D, 0x1B, 0x21, 0x1B, 0x41, 0x08, 0x1B, 0x32, 0x1B, 0x55, 0x01},
     {0x07, 0x0A, 0x0D, 0x1B, 0x41, 0x0C, 0x1B, 0x32}},
};

// A graphics line is a five-byte header, 960 columns of data, then carriage return and line feed:
// 967 bytes. The last two header bytes hold the column count, low byte first: 0xC0 + 3 * 256 =
// 960.
constexpr std::size_t LINE_BYTES = 5 + 960 + 2;

// The 960 data bytes of graphics line `band` in a whole dump.
bytes band_data(const bytes& stream, std::size_t start_length, int band) {
    // With the eight start bytes of the Epson frame, band 2 has its data at 8 + 2 * 967 + 5 =
    // 1947. Nothing is checked here: the stream must reach at least to the end of that band.
    const std::size_t at = start_length + static_cast<std::size_t>(band) * LINE_BYTES + 5;
    return bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + 960));
}

// What a band's data must be, worked out dot by dot: printer column c shows
// part (c % 3) of pixel c / 3, and each of its four rows owns two pins.
bytes model_band(const Program& p, int band) {
    // Upper and lower dot of the three columns, per colour.
    static constexpr bool upper[4][3] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 0, 1}};
    // Read together with the upper table, colour 1 is a checker (upper dot in columns 0 and 2,
    // lower dot in column 1), colour 2 is solid, colour 3 fills only the third column and colour 0
    // leaves the paper bare.
    static constexpr bool lower[4][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 1}};
    bytes out(960, 0);
    for (int c = 0; c < 960; ++c)
        for (int r = 0; r < 4; ++r) {
            const int colour = raster_pixel(p.video, c / 3, band * 4 + r);
            // Row 0 owns bits 7 and 6, row 3 bits 1 and 0. A pixel of colour 1 in row 0 therefore
            // adds 0x80, 0x40 and 0x80 to its three columns.
            const int pin_top = 7 - 2 * r;  // bit of the row's upper pin
            if (upper[colour][c % 3]) out[static_cast<std::size_t>(c)] |= static_cast<std::uint8_t>(1 << pin_top);
            if (lower[colour][c % 3]) out[static_cast<std::size_t>(c)] |= static_cast<std::uint8_t>(1 << (pin_top - 1));
        }
    return out;
}

// The expected data comes from model_band, which reads the same video memory as the dump but
// builds each column from the dot tables. The header, line ends and tail are compared as literal
// bytes, so between them the checks cover the whole stream.
TEST(ScreenDump, EachFamilyFramesFiftyLinesThatFollowTheDotRule) {
    for (const FamilyFrame& f : FRAMES) {
        PrintMachine m;
        // Every colour in every row of a band, and every value of a byte.
        std::uint32_t seed = 12345;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // A fixed seed gives the same picture on every run. The colour is taken from bit
                // 16 upwards because the low bits of such a generator repeat after a few steps.
                // The unsigned arithmetic wraps by definition.
                seed = seed * 1103515245u + 12345u;
                set_pixel(m.program, x, y, static_cast<int>(seed >> 16) & 3);
            }
        dump_screen(m.program, f.family);
        const bytes& s = m.sent();
        // For the Epson frame this is 8 + 50 * 967 + 5 + 62 + 5 = 48430 bytes.
        const std::size_t expected_length = f.start.size() + 50 * LINE_BYTES + f.end.size() + 31 * 2 + f.end.size();
        // The test must stop here on a wrong length, since the code below indexes the stream by
        // computed positions.
        ASSERT_EQ(s.size(), expected_length) << static_cast<int>(f.family);
        EXPECT_TRUE(std::equal(f.start.begin(), f.start.end(), s.begin())) << static_cast<int>(f.family);
        for (int band = 0; band < 50; ++band) {
            const std::size_t at = f.start.size() + static_cast<std::size_t>(band) * LINE_BYTES;
            EXPECT_EQ(bytes(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + 5)),
                      (bytes{0x04, 0x1B, 0x4C, 0xC0, 0x03}));
            EXPECT_EQ(band_data(s, f.start.size(), band), model_band(m.program, band))
                << static_cast<int>(f.family) << " band " << band;
            EXPECT_EQ(s[at + 965], 0x0D);
            EXPECT_EQ(s[at + 966], 0x0A);
        }
        // The tail is compared from the back of the stream. As the length has already been
        // checked, it has to begin right after the fiftieth graphics line.
        bytes tail = f.end;
        for (int i = 0; i < 31; ++i) tail.insert(tail.end(), {0x0D, 0x0A});
        tail.insert(tail.end(), f.end.begin(), f.end.end());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size())))
            << static_cast<int>(f.family);
    }
}

// Bands whose data is one byte value at a column step, the rest zero.
struct BandCase {
    const char* what;
    // A row of -1 leaves the screen blank.
    int row;
    int colour;
    // The one band that may hold data; the test wants zeros in all the others. The blank case has
    // the value 0, so its band makes no difference.
    int band;
    std::uint8_t value;
    // Data is expected in column first and in each step-th column after it: 2 and 3 mean columns
    // 2, 5, 8 and so on, the third column of each pixel.
    int first, step;
};

// Row 8 is the top row of band 2 (8 / 4), so it strikes bits 7 and 6, or 0xC0. Row 155 is 38 * 4 +
// 3, the bottom row of band 38, and strikes bits 1 and 0, or 0x03. Colour 3 has dots only in the
// third column of a pixel, hence its first and step.
TEST(ScreenDump, RowsOfOneColourGiveTheirPins) {
    const BandCase cases[] = {
        {"blank screen", -1, 0, 0, 0x00, 0, 1},
        {"colour 2 at band row 0", 8, 2, 2, 0xC0, 0, 1},
        {"colour 3 at band row 0", 8, 3, 2, 0xC0, 2, 3},
        {"the separator line", 155, 2, 38, 0x03, 0, 1},
    };
    for (const BandCase& c : cases) {
        PrintMachine m;
        if (c.row >= 0) fill_row(m.program, c.row, c.colour);
        dump_screen(m.program, EPSON_FAMILY);
        for (int band = 0; band < 50; ++band) {
            // The 8 is the length of the Epson start sequence and has to change with it.
            const bytes data = band_data(m.sent(), 8, band);
            for (int col = 0; col < 960; ++col) {
                const bool set = band == c.band && col >= c.first && (col - c.first) % c.step == 0;
                ASSERT_EQ(data[static_cast<std::size_t>(col)], set ? c.value : 0)
                    << c.what << ": band " << band << " column " << col;
            }
        }
    }
}

// The whole stream of one known screen, per family, against a fixture:
// each line a control sequence in hex, or a graphics line's data as runs.
std::string describe_stream(const bytes& s, std::size_t start_length, std::size_t end_length) {
    // The stream is cut by position, not parsed: the start, fifty graphics lines of three text
    // lines each, whatever lies between them and the last end sequence, and that end sequence. The
    // caller must pass lengths that match the family, or the cuts fall in the wrong places.
    std::ostringstream out;
    auto hex = [&](std::size_t from, std::size_t to) {
        char buf[4];
        for (std::size_t i = from; i < to; ++i) {
            std::snprintf(buf, sizeof buf, "%02X", s[i]);
            out << (i == from ? "" : " ") << buf;
        }
        out << '\n';
    };
    hex(0, start_length);
    std::size_t at = start_length;
    for (int band = 0; band < 50; ++band, at += LINE_BYTES) {
        hex(at, at + 5);
        // The loop has no step of its own, because the body moves i to the end of the run. A run
        // holds at least its first byte, so the loop always advances, and it stops at the end of
        // the data. A solid line of colour 2 in a band's top row reads C0*960.
        for (std::size_t i = at + 5; i < at + 965;) {
            std::size_t j = i;
            while (j < at + 965 && s[j] == s[i]) ++j;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02X*%zu ", s[i], j - i);
            out << buf;
            i = j;
        }
        out << '\n';
        hex(at + 965, at + 967);
    }
    // After the loop, at stands just past the fiftieth line, so this prints the first end sequence
    // together with the 31 line ends.
    hex(at, s.size() - end_length);
    hex(s.size() - end_length, s.size());
    return out.str();
}

// The screen mixes long runs with short ones: full rows at both dot densities, a block whose
// colours 1 to 3 run diagonally, the separator row, and every other pixel of row 199, the last row
// of the last band.
TEST(ScreenDump, AKnownScreenGivesTheFixtureStream) {
    for (const FamilyFrame& f : FRAMES) {
        PrintMachine m;
        fill_row(m.program, 0, 1);
        fill_row(m.program, 5, 3);
        for (int y = 40; y < 60; ++y)
            for (int x = 100; x < 140; ++x) set_pixel(m.program, x, y, 1 + (x + y) % 3);
        fill_row(m.program, 155, 2);
        for (int x = 0; x < 320; x += 2) set_pixel(m.program, x, 199, 2);
        dump_screen(m.program, f.family);
        // The family's number picks the letter, so the families 0, 1 and 2 use dump-e.txt,
        // dump-i.txt and dump-t.txt.
        const std::string name = std::string("dump-") + "eit"[static_cast<int>(f.family)] + ".txt";
        const fs::path fixture = fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "fixtures" / name;
        const std::string got = describe_stream(m.sent(), f.start.size(), f.end.size());
        // When fixtures are being written, the new text replaces the file before the comparison,
        // which then passes. The stream is a temporary and closes at the end of the statement, so
        // the read below sees the complete file.
        if (test::writing_fixtures()) std::ofstream(fixture, std::ios::binary) << got;
        if (got != test::slurp(fixture)) {
            const fs::path made = test::failed_output(fixture);
            std::ofstream(made, std::ios::binary) << got;
            ADD_FAILURE() << "the stream differs from " << fixture << ": it is in " << made;
        }
    }
}

// ---- "print screen"

TEST(PrintScreen, EscapePrintsNothingAndAnyOtherKeyPrintsTheCaptionedScreen) {
    {
        PrintMachine m;
        m.script("Esc");
        EXPECT_EQ(print_picture(m.program, 0), LEAVE_MENU);
        EXPECT_TRUE(m.sent().empty());
        // The prompt is gone: the menu comes back over a clean command area.
        for (int y = 156; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_EQ(m.pixel(x, y), 0) << x << "," << y;
    }
    // One model from each family: 0 is Epson, 4 is IBM and 7 is Tandy.
    for (int model : {0, 4, 7}) {
        PrintMachine m;
        m.program.print.printer_model = model;
        m.program.scene.caption.fill(U' ');
        // The caption is 200 cells followed by a terminator. All are blank except the first, set
        // next.
        m.program.scene.caption[200] = U'\0';
        m.program.scene.caption[0] = 'A';
        // An extended key is taken whole: nothing is left for the menu.
        m.script("F1");
        EXPECT_EQ(print_picture(m.program, 0), PRINT_DONE);
        const FamilyFrame& f = FRAMES[static_cast<int>(family_of_model(model))];
        // The 62 is the 31 carriage return and line feed pairs between the two end sequences.
        ASSERT_EQ(m.sent().size(), f.start.size() + 50 * LINE_BYTES + 2 * f.end.size() + 62);
        EXPECT_TRUE(std::equal(f.start.begin(), f.start.end(), m.sent().begin()));
        EXPECT_FALSE(m.platform.key_waiting(false));
        // The caption's first cell (column 1 of row 1 at x 5 .. 10, rows
        // 162 .. ) was drawn in the printing style before the dump.
        const bytes caption_band = band_data(m.sent(), f.start.size(), 40);
        // Band 40 covers rows 160 to 163, so it catches the top of the caption row. At three
        // columns a pixel, x 5 to 10 are columns 15 to 32, well within the 66 searched.
        EXPECT_TRUE(
            std::any_of(caption_band.begin(), caption_band.begin() + 66, [](std::uint8_t b) { return b != 0; }));
        // The command area is clean again afterwards.
        for (int y = 156; y < 200; ++y)
            for (int x = 0; x < 250; ++x) ASSERT_EQ(m.pixel(x, y), 0) << x << "," << y;
    }
}

// The handler answers true twice and false the third time. The dump tries again after a true
// answer and gives up on the false one; had it gone on to another byte, the handler would have
// been asked a fourth time.
TEST(PrintScreen, APrinterThatStaysOffEndsTheDumpAtTheRefusedByte) {
    test::Machine m;
    int asked = 0;
    m.platform.set_device_error_handler([&](int error_class) {
        EXPECT_EQ(error_class, 1);
        return ++asked < 3;
    });
    dump_screen(m.program, EPSON_FAMILY);
    EXPECT_EQ(asked, 3);
}

// ---- the models and "prt.dat"

TEST(PrinterModels, NamesAreTwentyCharactersAndFamiliesFollowTheTable) {
    const printer_family families[10] = {EPSON_FAMILY, EPSON_FAMILY, EPSON_FAMILY, EPSON_FAMILY, IBM_FAMILY,
                                         IBM_FAMILY,   IBM_FAMILY,   TANDY_FAMILY, EPSON_FAMILY, EPSON_FAMILY};
    for (int i = 0; i < PRINTER_MODEL_COUNT; ++i) {
        // Shorter names are padded with spaces, as the 18 letters of the default model's name are
        // with two.
        EXPECT_EQ(std::strlen(printer_models[i].name), 20u) << i;
        EXPECT_EQ(family_of_model(i), families[i]) << i;
    }
    EXPECT_STREQ(printer_models[DEFAULT_PRINTER_MODEL].name, "Epson RX-80, FX-80  ");
    // Numbers just outside the table, on either side, fall back to the Epson family.
    EXPECT_EQ(family_of_model(-1), EPSON_FAMILY);
    EXPECT_EQ(family_of_model(10), EPSON_FAMILY);
}

struct ChoiceDisk : PrintMachine {
    test::TempDir dir;
    explicit ChoiceDisk(const char* tag = "program") : dir(tag) { platform.set_program_dir(dir.path.string()); }
};

// The model is the first two bytes, low byte first, and anything after them is ignored. A short
// file, a number past 9 and FF FF, which is -1, all give the default, model 2. Contents with a
// zero byte need an explicit length, or the string would end there.
TEST(PrinterChoice, TheFileGivesTheModelOrTheDefault) {
    struct Case {
        const char* what;
        bool present;
        std::string content;
        int model;
        const char* message;
    };
    const Case cases[] = {
        {"model 5", true, std::string("\x05\x00", 2), 5, ""},
        {"longer file", true, std::string("\x09\x00xyz", 5), 9, ""},
        {"empty", true, "", 2, ""},
        {"one byte", true, "\x04", 2, ""},
        {"model 10", true, std::string("\x0A\x00", 2), 2, ""},
        {"negative", true, "\xFF\xFF", 2, ""},
        {"missing", false, "", 2, "Cannot open file prn.dat\n"},
    };
    for (const Case& c : cases) {
        ChoiceDisk m;
        if (c.present) m.dir.file("prt.dat", c.content);
        m.script("Space");
        EXPECT_EQ(load_printer_choice(m.program), c.model) << c.what;
        EXPECT_EQ(m.platform.stdout_text(), c.message) << c.what;
        // The message waits for its key; the others read none.
        EXPECT_EQ(m.platform.script_left(), *c.message ? 0u : 1u) << c.what;
    }
}

// The expected model is counted from the first row, since the highlight starts there even though
// the test sets model 7 beforehand.
struct ChooserWalk {
    const char* keys;
    int model;
    // A bell answers Up or PgUp on the first row, Down on the last, and a key the list does not
    // know. Paging down repeatedly rings none.
    int bells;
};

TEST(PrinterChoice, ListKeysMoveTheHighlightAndScroll) {
    const ChooserWalk walks[] = {
        {"Enter", 0, 0},
        {"Down*9 Enter", 9, 0},
        {"Down*10 Enter", 9, 1},
        {"Up Enter", 0, 1},
        {"PgUp Enter", 0, 1},
        {"Down*3 Enter", 3, 0},
        {"Down*4 Enter", 4, 0},
        {"Down*9 Up*3 Enter", 6, 0},
        {"Down*9 Up*4 Enter", 5, 0},
        {"PgDn*5 PgUp Enter", 4, 0},
        {"Left Right F1 \"x\" Space Enter", 0, 5},
    };
    for (const ChooserWalk& w : walks) {
        PrintMachine m;
        m.program.print.printer_model = 7;
        m.script(w.keys);
        // The result is 13, the code of Enter; the chosen model is left in the program's state.
        EXPECT_EQ(printer_chooser(m.program), 13) << w.keys;
        EXPECT_EQ(m.program.print.printer_model, w.model) << w.keys;
        EXPECT_EQ(bells(m), w.bells) << w.keys;
    }
}

// The four letters after the number show that a save rewrites the first two bytes in place and
// neither cuts nor replaces the rest of the file.
TEST(PrinterChoice, ChoosingWritesTheTwoBytesAndEscapeWritesNothing) {
    ChoiceDisk m;
    m.dir.file("prt.dat", std::string("\x02\x00rest", 6));
    m.program.print.printer_model = 2;
    m.script("Down Esc");
    // The highlight had moved to another row, but Escape (27) leaves both the model and the file
    // alone.
    EXPECT_EQ(choose_printer(m.program, 1), 27);
    EXPECT_EQ(m.program.print.printer_model, 2);
    EXPECT_EQ(test::slurp(m.dir.path / "prt.dat"), std::string("\x02\x00rest", 6));
    EXPECT_STREQ(m.program.print.default_line.data(), "Default is: Epson RX-80, FX-80  ");

    m.script("Down*4 Enter");
    EXPECT_EQ(choose_printer(m.program, 1), 1);
    EXPECT_EQ(m.program.print.printer_model, 4);
    EXPECT_EQ(test::slurp(m.dir.path / "prt.dat"), std::string("\x04\x00rest", 6));
    // The next run starts with it, and the list names it.
    EXPECT_EQ(load_printer_choice(m.program), 4);
    // The list is opened and left at once just to have its default line built again, now from
    // model 4.
    m.script("Esc");
    choose_printer(m.program, 1);
    EXPECT_STREQ(m.program.print.default_line.data(), "Default is: IBM Graphics Printer");
}

TEST(PrinterChoice, AMissingFileIsNotMadeAndTheChoiceLastsTheRun) {
    ChoiceDisk m;
    m.script("Down*7 Enter Space");
    // With no file to write to, the result is the Space that follows Enter in the script, not the
    // 1 of a saved choice.
    EXPECT_EQ(choose_printer(m.program, 1), ' ');
    EXPECT_EQ(m.program.print.printer_model, 7);
    EXPECT_FALSE(fs::exists(m.dir.path / "prt.dat"));
}

TEST(PrinterChoice, AReadOnlyProgramDiskKeepsTheChoiceInTheUsersCopy) {
    ChoiceDisk m;
    test::TempDir user("user");
    m.dir.file("prt.dat", std::string("\x02\x00", 2));
    fs::permissions(m.dir.path / "prt.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // This folder does not exist yet, so saving the choice has to create it.
    m.platform.files().set_user_program_dir((user.path / "quillmere").string());
    m.script("Down*5 Enter");
    EXPECT_EQ(choose_printer(m.program, 1), 1);
    EXPECT_EQ(test::slurp(m.dir.path / "prt.dat"), std::string("\x02\x00", 2));
    EXPECT_EQ(test::slurp(user.path / "quillmere" / "prt.dat"), std::string("\x05\x00", 2));
    // The next run reads the user's copy.
    ChoiceDisk next("next");
    // The second machine has a folder of its own but is pointed at the first one's, which still
    // holds model 2. Getting 5 shows that the user's copy goes before it.
    next.platform.set_program_dir(m.dir.path.string());
    next.platform.files().set_user_program_dir((user.path / "quillmere").string());
    EXPECT_EQ(load_printer_choice(next.program), 5);
    // Adding the write bit keeps the read bits as they are.
    fs::permissions(m.dir.path / "prt.dat", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace qm
