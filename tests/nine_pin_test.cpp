// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual nine-pin printer: command streams and the dots they give,
// streams written by an independent tool, the program's own dumps decoded
// back to the screen's colours, and sheets for dump after dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "print/screen_dump.h"
#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "test_support.h"

namespace qm::printer {
namespace {

using bytes = std::vector<std::uint8_t>;

// Where the head's first dot lands on the dot grid of a sheet.
int origin_col(const Paper& paper) { return paper.left_margin() / 6; }
constexpr int ORIGIN_ROW = Paper::TOP_MARGIN / 3;

std::vector<DotPage> print(const bytes& stream, Family family = Family::EPSON, Paper paper = LETTER_PAPER) {
    DotGrid grid;
    NinePin printer(grid, paper, family);
    printer.put(stream.data(), stream.size());
    printer.end_job();
    return grid.pages;
}

// The dots of a page near the head's origin: rows of '#' and '.'.
std::vector<std::string> near_origin(const DotPage& page, int cols, int rows, const Paper& paper = LETTER_PAPER) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) line += page.at(origin_col(paper) + c, ORIGIN_ROW + r) ? '#' : '.';
        out.push_back(line);
    }
    return out;
}

int dot_count(const DotPage& page) {
    int n = 0;
    for (std::uint8_t d : page.dots) n += d;
    return n;
}

constexpr std::uint8_t ESC = 0x1B;

struct StreamCase {
    const char* what;
    Family family;
    bytes stream;
    std::vector<std::string> dots;  // 6 columns, the rows given
};

TEST(NinePin, CommandStreamsGiveTheirDots) {
    // Column bytes: 0x80 the top pin, 0x01 the eighth.
    const StreamCase cases[] = {
        {"ESC K: 60 per inch",
         Family::EPSON,
         {ESC, 'K', 3, 0, 0x80, 0x01, 0x80},
         {"#...#.", "......", "......", "......", "......", "......", "......", "..#..."}},
        {"ESC L: 120 per inch", Family::EPSON, {ESC, 'L', 3, 0, 0x80, 0x40, 0x80}, {"#.#...", ".#...."}},
        {"ESC Y: 120 per inch", Family::EPSON, {ESC, 'Y', 2, 0, 0xC0, 0xC0}, {"##....", "##...."}},
        {"ESC Z: 240 per inch lands on the nearest", Family::EPSON, {ESC, 'Z', 5, 0, 0x80, 0, 0, 0, 0x80}, {"#.#..."}},
        {"ESC * 0", Family::EPSON, {ESC, '*', 0, 2, 0, 0x80, 0x80}, {"#.#..."}},
        {"ESC * 1", Family::EPSON, {ESC, '*', 1, 2, 0, 0x80, 0x80}, {"##...."}},
        {"ESC * 3", Family::EPSON, {ESC, '*', 3, 3, 0, 0x80, 0x80, 0x80}, {"##...."}},
        {"ESC * 4: 80 per inch", Family::EPSON, {ESC, '*', 4, 3, 0, 0x80, 0x80, 0x80}, {"#.##.."}},
        {"ESC * 5: 72 per inch", Family::EPSON, {ESC, '*', 5, 4, 0, 0x80, 0x80, 0x80, 0x80}, {"#.##.#"}},
        {"ESC * 6: 90 per inch", Family::EPSON, {ESC, '*', 6, 3, 0, 0x80, 0x80, 0x80}, {"##.#.."}},
        {"an unknown density's data is skipped",
         Family::EPSON,
         {ESC, '*', 9, 2, 0, 0x41, 0x41, ESC, 'L', 1, 0, 0x80},
         {"#....."}},
        {"CR returns the head",
         Family::EPSON,
         {ESC, 'L', 2, 0, 0x80, 0x80, 0x0D, ESC, 'L', 1, 0, 0x01},
         {"##....", "......", "......", "......", "......", "......", "......", "#....."}},
        {"ESC A n then LF on an Epson-type printer",
         Family::EPSON,
         {ESC, 'A', 2, ESC, 'L', 1, 0, 0x80, 0x0A, ESC, 'L', 2, 0, 0x80, 0x80},
         {"#.....", "......", "##...."}},
        {"ESC A n waits for ESC 2 on an IBM-type printer",
         Family::IBM,
         {ESC, 'A', 2, 0x0A, ESC, 'L', 1, 0, 0x80, ESC, '2', 0x0A, ESC, 'L', 2, 0, 0x80, 0x80},
         {"......", "......", "......", "......", "......", "......", "......", "......", "......", "......", "......",
          "......", "#.....", "......", "##...."}},
        {"ESC 2 is 1/6 inch on an Epson-type printer",
         Family::EPSON,
         {ESC, 'A', 2, ESC, '2', ESC, 'L', 1, 0, 0x80, 0x0A, ESC, 'L', 1, 0, 0x80},
         {"#.....", "......", "......", "......", "......", "......", "......", "......", "......", "......", "......",
          "......", "#....."}},
        {"ESC 3 n is n/216 inch",
         Family::EPSON,
         {ESC, '3', 9, 0x0A, ESC, 'L', 1, 0, 0x80},
         {"......", "......", "......", "#....."}},
        {"ESC J n feeds at once and keeps the column",
         Family::EPSON,
         {ESC, 'L', 1, 0, 0x80, ESC, 'J', 6, ESC, 'L', 1, 0, 0x80},
         {"#.....", "......", ".#...."}},
        {"ESC @ brings back 1/6 inch",
         Family::EPSON,
         {ESC, 'A', 1, ESC, '@', 0x0A, 0x0A, ESC, 'L', 1, 0, 0x80},
         {"......", "......", "......", "......", "......", "......", "......", "......", "......",
          "......", "......", "......", "......", "......", "......", "......", "......", "......",
          "......", "......", "......", "......", "......", "......", "#....."}},
        {"the Tandy's ESC ! takes no parameter",
         Family::TANDY,
         {ESC, '!', ESC, 'A', 2, ESC, '2', 0x0A, ESC, 'L', 1, 0, 0x80},
         {"......", "......", "#....."}},
        {"ESC ! n and ESC U n take one; BEL and 04h print nothing",
         Family::EPSON,
         {ESC, '!', 'A', ESC, 'U', 1, 0x07, 0x04, ESC, 'L', 1, 0, 0x80},
         {"#....."}},
        {"sequences skipped without printing their data",
         Family::EPSON,
         {ESC, 'E', ESC, '-', 'x', ESC, 'D', 8, 16, 0, ESC, 'C', 0, 11, ESC, '$', 0, 0, ESC, 'L', 1, 0, 0x80},
         {"#....."}},
        {"0x24 is data inside bit images",
         Family::EPSON,
         {ESC, 'L', 1, 0, 0x24},
         {"......", "......", "#.....", "......", "......", "#....."}},
    };
    for (const StreamCase& c : cases) {
        const auto pages = print(c.stream, c.family);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        const auto got = near_origin(pages[0], 6, static_cast<int>(c.dots.size()));
        EXPECT_EQ(got, c.dots) << c.what;
        // And nothing anywhere else.
        int expected = 0;
        for (const auto& row : c.dots)
            for (char d : row) expected += d == '#';
        EXPECT_EQ(dot_count(pages[0]), expected) << c.what;
    }
}

TEST(NinePin, TextLinesPagesAndDamagedStreams) {
    // Text prints in its 10-per-inch cells, LF returns the head.
    auto pages = print({'H', 'i', 0x0A, 'x'});
    ASSERT_EQ(pages.size(), 1u);
    auto cell_dots = [&](const DotPage& page, int cell, int line) {
        int n = 0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 12; ++c)
                n += page.at(origin_col(LETTER_PAPER) + cell * 12 + c, ORIGIN_ROW + line * 12 + r);
        return n;
    };
    EXPECT_GT(cell_dots(pages[0], 0, 0), 10);
    EXPECT_GT(cell_dots(pages[0], 1, 0), 3);
    EXPECT_GT(cell_dots(pages[0], 0, 1), 3);
    EXPECT_EQ(dot_count(pages[0]), cell_dots(pages[0], 0, 0) + cell_dots(pages[0], 1, 0) + cell_dots(pages[0], 0, 1));

    // FF starts a sheet; blank sheets are not given out.
    EXPECT_EQ(print({'a', 0x0C, 'b', 0x0C, 0x0C}).size(), 2u);
    EXPECT_EQ(print({0x0A, 0x0C, 0x07}).size(), 0u);

    // Bit images are cut at the right end of the 8-inch line.
    bytes wide = {ESC, 'L', 0xCA, 0x03};  // 970 columns
    wide.resize(wide.size() + 970, 0x80);
    pages = print(wide);
    EXPECT_EQ(dot_count(pages[0]), 960);

    // A stream that ends inside a command prints what it had.
    pages = print({ESC, 'L', 0xFF, 0xFF, 0x80, 0x80});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(dot_count(pages[0]), 2);
    EXPECT_EQ(print({ESC}).size(), 0u);
}

// ---- a stream from an independent tool

TEST(NinePin, AStreamFromPbmtoepsonGivesBackItsImage) {
    if (test::command_output("command -v pbmtoepson").empty()) GTEST_SKIP() << "pbmtoepson (netpbm) is not installed";
    test::TempDir dir("pbm");
    constexpr int W = 37, H = 21;
    auto ink = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 || x == y || y == 0; };
    {
        std::ofstream pbm(dir.path / "in.pbm");
        pbm << "P1\n" << W << " " << H << "\n";
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) pbm << (ink(x, y) ? '1' : '0');
            pbm << '\n';
        }
    }
    // Densities the tool writes and the printer units a column moves.
    for (auto [dpi, step] : {std::pair{60, 12}, {72, 10}, {80, 9}, {90, 8}, {120, 6}}) {
        const std::string raw =
            test::command_output("pbmtoepson -dpi=" + std::to_string(dpi) + " " + (dir.path / "in.pbm").string());
        ASSERT_FALSE(raw.empty()) << dpi;
        const auto pages = print(bytes(raw.begin(), raw.end()));
        ASSERT_EQ(pages.size(), 1u) << dpi;
        int expected = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int col = (x * step + 3) / 6;
                if (!ink(x, y)) continue;
                ++expected;
                EXPECT_TRUE(pages[0].at(origin_col(LETTER_PAPER) + col, ORIGIN_ROW + y))
                    << dpi << ": " << x << "," << y;
            }
        // Nearest positions may merge two dots, never add one.
        EXPECT_LE(dot_count(pages[0]), expected) << dpi;
        if (dpi == 60 || dpi == 120) {
            EXPECT_EQ(dot_count(pages[0]), expected) << dpi;
        }
    }
}

// ---- the program's own dumps

// The colour of a 3 x 2 block of dots, as the dump draws them; -1 for a
// pattern no colour has.
int decode_block(const DotPage& page, int col, int row) {
    int bits = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) bits = bits << 1 | page.at(col + c, row + r);
    switch (bits) {
    case 0b000000: return 0;
    case 0b101010: return 1;
    case 0b111111: return 2;
    case 0b001001: return 3;
    default: return -1;
    }
}

void random_screen(Program& p, std::uint32_t seed) {
    for (auto& byte : p.video) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
}

// The highest row with a dot.
int first_row(const DotPage& page) {
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, y)) return y;
    return -1;
}

int last_row(const DotPage& page) {
    for (int y = page.height - 1; y >= 0; --y)
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, y)) return y;
    return -1;
}

// Every pixel of the screen read back from a sheet whose picture starts at
// row `top`.
void expect_screen_on_page(const Program& p, const DotPage& page, const Paper& paper, int top,
                           const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < 200 && wrong < 5; ++y)
        for (int x = 0; x < 320; ++x) {
            const int got = decode_block(page, origin_col(paper) + 3 * x, top + 2 * y);
            if (got != raster_pixel(p.video, x, y)) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " reads " << got;
                if (++wrong >= 5) break;
            }
        }
}

struct CaptureMachine : test::Machine {
    CapturePrinterSink* capture = &test::capture_printer(platform);
};

const printer_family FAMILIES[] = {EPSON_FAMILY, IBM_FAMILY, TANDY_FAMILY};

TEST(NinePin, EachFamilysDumpDecodesBackToTheScreen) {
    for (printer_family family : FAMILIES) {
        CaptureMachine m;
        random_screen(m.program, 99u + static_cast<std::uint32_t>(family));
        dump_screen(m.program, family);
        const auto pages = print(m.capture->bytes, family);
        ASSERT_EQ(pages.size(), 1u) << static_cast<int>(family);
        // Below the feeds of the start sequence: two lines of 1/6 inch on the
        // IBM-type printers, one of 1/6 and one of 8/72 on the Epson-type.
        const int top = first_row(pages[0]);
        EXPECT_EQ(top - ORIGIN_ROW, family == EPSON_FAMILY ? 20 : 24) << static_cast<int>(family);
        EXPECT_EQ(last_row(pages[0]) - top, 399) << static_cast<int>(family);
        expect_screen_on_page(m.program, pages[0], LETTER_PAPER, top,
                              "family " + std::to_string(static_cast<int>(family)));
    }
    // A blank screen prints no dot; read with the Epson-type command set,
    // the Tandy's start would print its ESC A as a letter: the family matters.
    CaptureMachine m;
    dump_screen(m.program, TANDY_FAMILY);
    EXPECT_EQ(print(m.capture->bytes, Family::TANDY).size(), 0u);
    EXPECT_EQ(print(m.capture->bytes, Family::EPSON).size(), 1u);
}

TEST(NinePin, TwentyDumpsGiveTwentySheetsEachWithAWholePicture) {
    for (const Paper& paper : {LETTER_PAPER, A4_PAPER})
        for (printer_family family : FAMILIES) {
            CaptureMachine m;
            random_screen(m.program, 7u);
            for (int i = 0; i < 20; ++i) dump_screen(m.program, family);
            const auto pages = print(m.capture->bytes, family, paper);
            const std::string what =
                "family " + std::to_string(static_cast<int>(family)) + " width " + std::to_string(paper.width);
            ASSERT_EQ(pages.size(), 20u) << what;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                const int top = first_row(pages[i]);
                ASSERT_EQ(last_row(pages[i]) - top, 399) << what << " sheet " << i;
                EXPECT_LE((last_row(pages[i]) + 1) * 3, paper.length - Paper::BOTTOM_MARGIN) << what << " sheet " << i;
                if (i == 0 || i == 19) expect_screen_on_page(m.program, pages[i], paper, top, what);
            }
        }
}

}  // namespace
}  // namespace qm::printer
