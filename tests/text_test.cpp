// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap text and the fixed screen areas, drawn with the fixture font:
// every glyph a 5 x 7 block of colour 3, cell image n a 6 x 10 block of
// colour n.
#include <gtest/gtest.h>

#include "fixture_disk.h"
#include "screen/areas.h"
#include "screen/text.h"
#include "test_support.h"
#include "ui/chooser.h"

namespace qm {
namespace {

struct Font : test::Machine {
    Font() { test::install_fixture_font(program); }
    void fill(int colour) { fill_rect(platform.video(), 0, 0, 319, 199, colour); }
    // True when every pixel of the rectangle has the colour.
    bool all(int x1, int y1, int x2, int y2, int colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (pixel(x, y) != colour) return false;
        return true;
    }
};

TEST(Text, CellsAdvanceOnlyForCharactersOfTheFont) {
    Font f;
    Program& p = f.program;
    for (char code : {'A', 'z', '0', ' ', ';', '!', '"', '_'}) EXPECT_EQ(draw_char(p, code, 50, 20), 56) << code;
    for (int code : {0, 7, int('#'), int('*'), int('@'), 127, 128, 200, 255})
        EXPECT_EQ(draw_char(p, code, 50, 20), 50) << code;
    EXPECT_TRUE(f.all(50, 20, 54, 26, 3));

    // "a", a number sign and "b": the b takes the second cell.
    Font g;
    draw_text(g.program,
              "a#\xC8"
              "b",
              10, 40, STYLE_PLAIN);
    EXPECT_TRUE(g.all(10, 40, 14, 46, 3));
    EXPECT_TRUE(g.all(15, 40, 15, 49, 0));
    EXPECT_TRUE(g.all(16, 40, 20, 46, 3));
    EXPECT_TRUE(g.all(21, 40, 40, 49, 0));
}

TEST(Text, LettersBeyondAsciiDrawFromTheExtraGlyphs) {
    Font f;
    Program& p = f.program;
    // Two letters beyond ASCII, each a full cell of its own colour.
    p.resources.extra_glyphs = {{0xE1, test::block_image(6, 10, 1)}, {0x456, test::block_image(6, 10, 2)}};
    const struct {
        int code;
        int advance;
    } codes[] = {{0xE1, 6}, {0x456, 6}, {0xE0, 0}, {0x455, 0}, {0x457, 0}, {0xFFFD, 0}, {0x1F42E, 0}, {'a', 6}};
    for (const auto& c : codes) EXPECT_EQ(draw_char(p, c.code, 50, 20) - 50, c.advance) << c.code;

    // UTF-8: "a", a-acute (two bytes), a letter the font lacks, a bad byte,
    // Ukrainian i (two bytes), "b".
    Font g;
    g.program.resources.extra_glyphs = p.resources.extra_glyphs;
    const char* text =
        "a\xc3\xa1\xc3\xa0\xff\xd1\x96"
        "b";
    draw_text(g.program, text, 10, 40, STYLE_PLAIN);
    EXPECT_TRUE(g.all(10, 40, 14, 46, 3));
    EXPECT_TRUE(g.all(16, 40, 21, 49, 1));
    EXPECT_TRUE(g.all(22, 40, 27, 49, 2));
    EXPECT_TRUE(g.all(28, 40, 32, 46, 3));
    EXPECT_TRUE(g.all(34, 40, 60, 49, 0));
    EXPECT_EQ(text_width(g.program.resources, text), 4 * CHAR_ADVANCE);
    // Without the font at hand every letter is counted, the bad byte not.
    EXPECT_EQ(text_width(text), 5 * CHAR_ADVANCE);
    EXPECT_EQ(text_width("Put Zibo at the place"), 21 * CHAR_ADVANCE);
    blank_text(g.program, text, 10, 40);
    EXPECT_TRUE(g.all(10, 40, 33, 49, 0));
}

TEST(Text, StyleCoversEveryCellThatTookSpaceSpacesIncluded) {
    Font f;
    const char* prompt = "Put Zibo at the place for the cow";
    ASSERT_EQ(std::string(prompt).size(), 33u);
    draw_text(f.program, prompt, 5, 160, STYLE_HIGHLIGHTED);
    // Glyph pixels 3 xor 2 = 1, the rest of every cell 0 xor 2 = 2.
    EXPECT_EQ(f.pixel(5, 160), 1);
    EXPECT_EQ(f.pixel(4 + 6 * 4, 160), 2);  // the space after "Put"
    EXPECT_TRUE(f.all(5 + 6 * 3, 160, 5 + 6 * 3 + 5, 169, 2));
    EXPECT_EQ(f.pixel(202, 169), 2);
    EXPECT_TRUE(f.all(203, 160, 319, 170, 0));

    // The normal style drawn over it puts the glyph cells right again.
    draw_text(f.program, prompt, 5, 160, STYLE_NORMAL);
    EXPECT_TRUE(f.all(5, 160, 9, 166, 1));
    EXPECT_TRUE(f.all(10, 160, 10, 169, 0));
    EXPECT_TRUE(f.all(5, 167, 9, 169, 0));
}

TEST(Text, FourPunctuationMarksBlankTheirCellFirst) {
    for (char code : {'-', '\'', '"', '!', '.', ';', '?', '_'}) {
        Font f;
        f.fill(1);
        EXPECT_EQ(draw_char(f.program, code, 30, 175), 36);
        const bool blanks = code == '-' || code == '\'' || code == '"' || code == '!';
        EXPECT_TRUE(f.all(30, 175, 34, 181, 3)) << char(code);
        // Below and right of the 5 x 7 glyph: blanked, or left as it was.
        EXPECT_EQ(f.pixel(35, 184), blanks ? 0 : 1) << char(code);
        EXPECT_EQ(f.pixel(30, 182), blanks ? 0 : 1) << char(code);
        EXPECT_EQ(f.pixel(36, 175), 1) << char(code);
    }
}

TEST(Text, EraseCharBlanksTheCellLeftOfThePen) {
    Font f;
    f.fill(2);
    EXPECT_EQ(erase_char(f.program, 41, 160), 35);
    EXPECT_TRUE(f.all(35, 160, 40, 169, 0));
    EXPECT_EQ(f.pixel(34, 160), 2);
    EXPECT_EQ(f.pixel(41, 160), 2);
    EXPECT_EQ(f.pixel(35, 170), 2);
}

TEST(Text, NothingIsDrawnBeforeTheFontIsLoaded) {
    test::Machine m;
    draw_text(m.program, "Sorry", 5, 190, STYLE_STRONG);
    EXPECT_EQ(draw_char(m.program, 'A', 5, 190), 11);
    for (std::uint8_t byte : m.platform.video()) ASSERT_EQ(byte, 0);
}

TEST(Areas, ClearingOperationsClearExactlyTheirRectangles) {
    struct Case {
        const char* name;
        void (*clear)(Program&);
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"screen", clear_screen, 0, 0, 319, 199},
        {"picture area", clear_picture_area, 0, 0, 319, 154},
        {"command area", clear_command_area, 0, 156, 319, 199},
        {"command text", clear_command_text, 0, 156, 254, 199},
        {"line 1", clear_line1, 5, 160, 255, 170},
        {"line 2", clear_line2, 5, 175, 255, 185},
        {"line 3", clear_line3, 5, 190, 255, 199},
    };
    for (const Case& c : cases) {
        Font f;
        f.fill(3);
        c.clear(f.program);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                ASSERT_EQ(f.pixel(x, y), inside ? 0 : 3) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(Areas, BoxSeparatorAndCommandLines) {
    Font f;
    draw_box(f.program, 10, 10, 20, 15, 2, 1);
    EXPECT_TRUE(f.all(10, 10, 20, 10, 2));
    EXPECT_TRUE(f.all(10, 15, 20, 15, 2));
    EXPECT_TRUE(f.all(10, 10, 10, 15, 2));
    EXPECT_TRUE(f.all(20, 10, 20, 15, 2));
    EXPECT_TRUE(f.all(11, 11, 19, 14, 1));
    draw_separator(f.program);
    EXPECT_TRUE(f.all(0, 155, 319, 155, 2));

    f.fill(2);
    show_line1(f.program, "ab");
    EXPECT_TRUE(f.all(5, 160, 9, 166, 1));     // glyph and cell 1
    EXPECT_TRUE(f.all(17, 160, 255, 170, 0));  // rest of the line cleared
    show_line2(f.program, "ab");
    EXPECT_TRUE(f.all(5, 175, 9, 181, 3));  // plain glyph
    EXPECT_EQ(f.pixel(256, 175), 2);
}

TEST(Areas, ObjectNamesScrollByFourWithinTheList) {
    Font f;
    Program& p = f.program;
    // Farm names: the fourth list entry of each page, by its length in cells.
    auto shown_top = [&] { return p.screen.name_list_top; };
    const int keys[] = {81, 81, 81, 81, 81, 81, 81, 73, 73, 73, 73, 73, 73, 73};
    const int tops[] = {4, 8, 12, 16, 20, 24, 24, 20, 16, 12, 8, 4, 0, 0};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        scroll_object_names(p, keys[i]);
        EXPECT_EQ(shown_top(), tops[i]) << i;
    }
    // An unknown key counts as PgDn.
    scroll_object_names(p, 0);
    EXPECT_EQ(shown_top(), 4);

    // Kinds 24-27 of the farm: tree, truck, well, woman.
    for (int i = 0; i < 6; ++i) scroll_object_names(p, 81);
    const int lengths[] = {4, 5, 4, 5};
    for (int i = 0; i < 4; ++i) {
        const int row = 156 + 11 * i;
        EXPECT_EQ(f.pixel(256 + 6 * (lengths[i] - 1), row), 3) << i;
        EXPECT_EQ(f.pixel(256 + 6 * lengths[i], row), 0) << i;
    }
    // clear_command_text leaves the list, clear_command_area removes it.
    clear_command_text(p);
    EXPECT_EQ(f.pixel(256, 156), 3);
    reset_object_names(p);
    EXPECT_EQ(shown_top(), 0);
    clear_command_area(p);
    EXPECT_TRUE(f.all(256, 156, 318, 199, 0));
}

TEST(Areas, SelectionArrowRestoresWhatItCovered) {
    for (int x : {40, 41, 42, 43, 9, 6, 3, 319}) {
        Font f;
        for (int y = 0; y < 200; ++y)
            for (int c = 0; c < 320; ++c) fill_rect(f.platform.video(), c, y, c, y, (c + y) % 4);
        const VideoMemory before = f.platform.video();
        show_selection_arrow(f.program, x, 60);
        // The arrow (colour 2) fills the part of its box that is on the screen.
        for (int c = std::max(x - 10, 0); c <= x - 1; ++c) EXPECT_EQ(f.pixel(c, 58), 2) << x << " col " << c;
        EXPECT_EQ(f.pixel(x, 60), (x + 60) % 4) << x;
        if (x - 11 >= 0) {
            EXPECT_EQ(f.pixel(x - 11, 60), (x - 11 + 60) % 4) << x;
        }
        EXPECT_EQ(f.pixel(x - 1, 57), (x - 1 + 57) % 4) << x;
        EXPECT_EQ(f.pixel(x - 1, 63), (x - 1 + 63) % 4) << x;
        hide_selection_arrow(f.program, x, 60);
        EXPECT_TRUE(f.platform.video() == before) << x;
    }
}

TEST(Areas, GridNamesStandInThreeColumns) {
    Font f;
    show_grid_name(f.program, "cow", 29);
    EXPECT_TRUE(f.all(229, 136, 233, 142, 1));
    EXPECT_TRUE(f.all(228, 136, 228, 145, 0));
    mark_grid_name(f.program, "cow", 29, 0);
    EXPECT_EQ(f.pixel(229, 136), 1);  // 3 xor 2
    EXPECT_EQ(f.pixel(234, 136), 2);
    mark_grid_name(f.program, "cow", 29, 1);
    EXPECT_EQ(f.pixel(234, 136), 0);
    // A padded name keeps no highlight on its blanks, whatever the cell
    // images' colours.
    f.program.resources.cell_images[2] = test::block_image(6, 10, 3);
    mark_grid_name(f.program, "COW     ", 5, 0);
    EXPECT_EQ(f.pixel(229 + 6 * 5, 16), 3);
    mark_grid_name(f.program, "COW     ", 5, 1);
    EXPECT_TRUE(f.all(229 + 6 * 3, 16, 229 + 6 * 8 - 1, 25, 0));
    EXPECT_TRUE(f.all(229, 16, 233, 22, 1));
    const VideoMemory before = f.platform.video();
    mark_grid_name(f.program, "cow", 4, 2);
    EXPECT_TRUE(f.platform.video() == before);
    show_grid_name(f.program, "a", 4);
    EXPECT_EQ(f.pixel(123, 16), 1);
}

}  // namespace
}  // namespace qm
