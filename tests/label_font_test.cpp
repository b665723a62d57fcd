// SPDX-License-Identifier: GPL-3.0-or-later
// The program's letters on the window's own labels: the cells the program
// hands the platform are the glyphs its screen draws, every on-screen key
// of every language shows its label in them, and a label is its cells
// scaled by whole pixels and centred on its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/label_font.h"
#include "platform/onscreen_layouts.h"
#include "platform/text_chars.h"
#include "platform/window/onscreen_keys.h"
#include "screen/text.h"
#include "shell/resources.h"
#include "test_support.h"

namespace qm {
namespace {

// A machine whose program has read the program disk's font.
struct Loaded {
    test::Machine m;
    Loaded() {
        m.platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
        EXPECT_EQ(load_resources(m.program), RESOURCES_LOADED);
    }
    const label_font& font() const { return m.platform.label_cells(); }
};

// Each cell is what draw_char puts on the screen, dot for dot: ASCII
// capitals, small letters and signs (the space a cell without dots), the
// letters beyond ASCII from the program disk's extra glyphs; a character
// the font does not draw has no cell.
TEST(LabelFont, CellsAreTheGlyphsTheScreenDraws) {
    Loaded l;
    for (const char32_t code : {U'A', U'g', U'!', U'-', U' ', U'\u0141', U'\u0131', U'\u0416', U'\u0457', U'\u015f'}) {
        SCOPED_TRACE(static_cast<int>(code));
        const label_glyph* g = label_glyph_of(l.font(), code);
        ASSERT_NE(g, nullptr);
        // On a blank screen a glyph's dots are its pixels not of the
        // background.
        fill_rect(l.m.platform.video(), 0, 0, 319, 199, 0);
        draw_char(l.m.program, static_cast<int>(code), 60, 40);
        int dots = 0;
        for (int y = 0; y < LABEL_CELL_HEIGHT; ++y)
            for (int x = 0; x < LABEL_CELL_WIDTH; ++x) {
                EXPECT_EQ(label_dot(*g, x, y), l.m.pixel(60 + x, 40 + y) != 0) << x << "," << y;
                dots += label_dot(*g, x, y);
            }
        EXPECT_EQ(dots == 0, code == U' ');
    }
    for (const char32_t code : {U'+', U'#', U'\u4E00', U'\u0000'})
        EXPECT_EQ(label_glyph_of(l.font(), code), nullptr) << static_cast<int>(code);

    // The set chooser's hand-over, before the program has started, gives
    // the same cells; without a font to read, none.
    test::Machine early;
    early.platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
    hand_over_label_font(early.program);
    ASSERT_EQ(early.platform.label_cells().glyphs.size(), l.font().glyphs.size());
    for (std::size_t i = 0; i < l.font().glyphs.size(); ++i) {
        EXPECT_EQ(early.platform.label_cells().glyphs[i].code, l.font().glyphs[i].code);
        EXPECT_EQ(early.platform.label_cells().glyphs[i].rows, l.font().glyphs[i].rows);
    }
    test::TempDir empty("label-font");
    test::Machine none;
    none.platform.set_program_dir(empty.path.string());
    hand_over_label_font(none.program);
    EXPECT_TRUE(none.platform.label_cells().glyphs.empty());
}

// Every key of both layouts of every language shows something: its label's
// every character a cell with dots, a key without a label its pictogram,
// and label-coloured pixels inside its box.
TEST(LabelFont, EveryLanguagesKeysShowTheirLabels) {
    Loaded l;
    constexpr int W = 1920, H = 1080;
    constexpr std::uint32_t LABEL = 3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * H);
    for (const OnscreenLanguageLayout& language : ONSCREEN_LANGUAGE_LAYOUTS)
        for (const OnscreenLayout layout : {OnscreenLayout::abc, OnscreenLayout::qwerty}) {
            SCOPED_TRACE(std::string(language.language) + (layout == OnscreenLayout::abc ? " abc" : " national"));
            const WindowLayout lay = lay_out_window(W, H, layout_rows(layout, language.language), 48);
            ASSERT_FALSE(lay.keys.empty());
            std::fill(pixels.begin(), pixels.end(), 0U);
            draw_keys({pixels.data(), W, H, W}, lay, -1, {1, 2, LABEL, 4}, l.font());
            for (const OnscreenKey& key : lay.keys) {
                const std::string label = key.label.data();
                for (const char32_t c : utf8_to_chars(label)) {
                    const label_glyph* g = label_glyph_of(l.font(), c);
                    ASSERT_NE(g, nullptr) << label << ": U+" << std::hex << static_cast<int>(c);
                    EXPECT_NE(g->rows, decltype(g->rows){}) << label;
                }
                if (label.empty()) {
                    EXPECT_TRUE(key.codes[0] == U'+' || key.codes[1] != 0) << "a key without label or pictogram";
                }
                int lit = 0;
                for (int y = key.box.y; y < key.box.y + key.box.h; ++y)
                    for (int x = key.box.x; x < key.box.x + key.box.w; ++x)
                        lit += pixels[static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)] == LABEL;
                EXPECT_GT(lit, 0) << "the key " << label << " (" << static_cast<int>(key.codes[0]) << ") is blank";
            }
        }
}

// A key's label is its cells at the largest whole scale the key allows
// (a sixteenth of its height at most), centred: every pixel of the key is
// the label's colour exactly where a scaled cell has its dot.
TEST(LabelFont, AKeysLabelIsItsCellsScaledAndCentred) {
    Loaded l;
    struct Case {
        const char* label;
        int w, h, scale;
    };
    const Case cases[] = {
        {"\u0141", 48, 48, 3}, {"\u0131", 48, 48, 3}, {"\u0416", 48, 48, 3}, {"A", 48, 48, 3},   {"A", 48, 64, 4},
        {"\u0416", 51, 49, 3}, {"Esc", 48, 48, 2},    {"Space", 100, 48, 3}, {"Esc", 20, 48, 1},
    };
    constexpr int W = 120, H = 80, X = 6, Y = 5;
    constexpr std::uint32_t FACE = 1, EDGE = 2, LABEL = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " in " + std::to_string(c.w) + "x" + std::to_string(c.h));
        WindowLayout lay;
        OnscreenKey key;
        std::string(c.label).copy(key.label.data(), key.label.size() - 1);
        key.box = {X, Y, c.w, c.h};
        lay.keys = {key};
        std::vector<std::uint32_t> pixels(W * H, 0);
        draw_keys({pixels.data(), W, H, W}, lay, -1, {FACE, EDGE, LABEL, 4}, l.font());
        const std::u32string chars = utf8_to_chars(c.label);
        const int text_w = static_cast<int>(chars.size()) * LABEL_CELL_WIDTH * c.scale;
        const int left = X + (c.w - text_w) / 2, top = Y + (c.h - LABEL_CELL_HEIGHT * c.scale) / 2;
        int wrong = 0;
        for (int y = Y; y < Y + c.h; ++y)
            for (int x = X; x < X + c.w; ++x) {
                bool dot = false;
                const int cell = (x - left) / (LABEL_CELL_WIDTH * c.scale);
                if (x >= left && y >= top && cell < static_cast<int>(chars.size()))
                    dot = label_dot(*label_glyph_of(l.font(), chars[static_cast<std::size_t>(cell)]),
                                    (x - left) / c.scale % LABEL_CELL_WIDTH, (y - top) / c.scale);
                wrong += (pixels[static_cast<std::size_t>(y * W + x)] == LABEL) != dot;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace qm
