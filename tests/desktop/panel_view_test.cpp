// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/panel_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {
namespace {

TEST(PanelView, PicturesAreScaledByWholePixelsToFit) {
    struct Case {
        int w, h, room_w, room_h, up, down;
    };
    const Case cases[] = {
        {10, 10, 40, 40, 4, 1}, {10, 10, 39, 40, 3, 1}, {10, 5, 40, 40, 4, 1},  {40, 40, 40, 40, 1, 1},
        {41, 40, 40, 40, 1, 2}, {98, 72, 40, 40, 1, 3}, {80, 20, 40, 40, 1, 2}, {20, 81, 40, 40, 1, 3},
        {0, 0, 40, 40, 1, 1},   {10, 10, 0, 40, 1, 1},
    };
    for (const Case& c : cases) {
        const PictureScale s = fit_picture(c.w, c.h, c.room_w, c.room_h);
        EXPECT_EQ(s.up * 100 + s.down, c.up * 100 + c.down)
            << c.w << "x" << c.h << " in " << c.room_w << "x" << c.room_h;
        // What is drawn fits the room.
        if (c.w > 0 && c.room_w > 0) {
            EXPECT_LE((c.w + s.down - 1) / s.down * s.up, c.room_w);
            EXPECT_LE((c.h + s.down - 1) / s.down * s.up, c.room_h);
        }
    }
}

// One tile of 48 x 48 at the frame's corner: its frame in the edge colour
// (the highlighted or outlined one's wider, in their colours), the
// background inside, the picture in the screen's colours and its value-0
// pixels showing the background.
TEST(PanelView, ATileShowsItsPictureInTheScreensColoursAndItsMark) {
    const std::uint32_t screen[4] = {0x0000AA, 0x55FF55, 0xFF5555, 0xFFFF55};
    const PanelColours colours{0xFFFFFF, 0xFFFF00, 0xAA5500};
    WindowLayout lay;
    lay.panel = {0, 0, 60, 60};
    lay.tiles = {{4, 4, 48, 48}};
    panel_tile tile;
    tile.name = "cow";
    // 2 x 2: value 0, 1 / 2, 3; inside 48 - 2 * (2 + 2) = 40 it is 20 a pixel.
    tile.picture = {2, 2, {0, 1, 2, 3}};
    struct Case {
        bool highlighted, outlined;
        int frame;
        std::uint32_t edge;
    };
    for (const Case& c :
         {Case{false, false, 2, 0xFFFFFF}, Case{true, false, 4, 0xFFFF00}, Case{false, true, 4, 0xAA5500}}) {
        std::vector<std::uint32_t> pixels(60 * 60, 0x123456);
        const FrameBuffer frame{pixels.data(), 60, 60, 60};
        tile.highlighted = c.highlighted;
        tile.outlined = c.outlined;
        draw_panel(frame, lay, {panel_question::object_name, {tile}}, screen, colours, label_font{});
        auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 60 + x)]; };
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(at(0, 0), screen[0]);  // the panel's ground
        EXPECT_EQ(at(4, 4), c.edge);
        EXPECT_EQ(at(4 + c.frame - 1, 30), c.edge);
        EXPECT_EQ(at(4 + c.frame, 30), screen[0]);
        // The picture's four pixels, each a block, centred in the tile.
        const int x0 = 4 + c.frame + 2 + (48 - 2 * (c.frame + 2) - 2 * (c.frame == 2 ? 20 : 18)) / 2;
        const int side = c.frame == 2 ? 20 : 18;
        EXPECT_EQ(at(x0, x0), screen[0]);
        EXPECT_EQ(at(x0 + side, x0), screen[1]);
        EXPECT_EQ(at(x0, x0 + side), screen[2]);
        EXPECT_EQ(at(x0 + 2 * side - 1, x0 + 2 * side - 1), screen[3]);
    }
}

// A word's tile shows its name under its picture, an object's does not, a
// tile without a picture shows its name alone; tiles the layout has no box
// for are not drawn.
TEST(PanelView, WordsTilesShowTheirNamesAndObjectsSpeakForThemselves) {
    panel_tile with_picture{"draw", {1, 1, {1}}, false, false, "draw"};
    panel_tile without{"A", {}, false, false, "drive_a"};
    EXPECT_FALSE(shows_name(panel_question::object_name, with_picture));
    EXPECT_TRUE(shows_name(panel_question::menu, with_picture));
    EXPECT_TRUE(shows_name(panel_question::drive, without));
    EXPECT_TRUE(shows_name(panel_question::object_name, without));

    const std::uint32_t screen[4] = {0, 1, 2, 3};
    const PanelColours colours{9, 9, 9};
    WindowLayout lay;
    lay.panel = {0, 0, 56, 56};
    lay.tiles = {{4, 4, 48, 48}};
    // The names' letters, each a cell full of dots.
    label_font font;
    for (const char32_t c : U"Aadrw") {
        if (c != 0) font.glyphs.push_back({c, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}});
    }
    auto drawn = [&](panel_question q, const panel_tile& t) {
        std::vector<std::uint32_t> pixels(56 * 56, 7);
        draw_panel({pixels.data(), 56, 56, 56}, lay, {q, {t, t}}, screen, colours, font);
        return pixels;
    };
    // The letter alone fills much of its tile in colour 3.
    std::vector<std::uint32_t> letter = drawn(panel_question::drive, without);
    int lit = 0;
    for (std::uint32_t p : letter) lit += p == 3;
    EXPECT_GT(lit, 100);
    // "draw" under its one-pixel picture (in colour 1): the name's dots,
    // in colour 3, in the lowest rows inside the frame.
    std::vector<std::uint32_t> menu = drawn(panel_question::menu, with_picture);
    std::vector<std::uint32_t> object = drawn(panel_question::object_name, with_picture);
    auto lit_rows = [](const std::vector<std::uint32_t>& px, int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 56; ++x) n += px[static_cast<std::size_t>(y * 56 + x)] == 3;
        return n;
    };
    EXPECT_GT(lit_rows(menu, 41, 48), 0);
    EXPECT_EQ(lit_rows(object, 41, 48), 0);
    // Only the one box: nothing of the second tile anywhere else.
    EXPECT_EQ(menu[0], 0U);
}

// A name alone on a tile: as large as the tile allows with every word
// whole, in as many lines as it needs; a word too long even at the
// smallest size goes on at the next line between two letters, never
// dropped (a tile of a word has no picture to say it otherwise).
TEST(LabelFont, ANameAloneFillsItsTileInWholeWords) {
    // A cell for every letter the names use (ASCII and Cyrillic), each
    // one dot: the layout counts cells, not dots.
    label_font font;
    for (char32_t c = 0x20; c < 0x7F; ++c) font.glyphs.push_back({c, {1}});
    for (char32_t c = 0x400; c < 0x460; ++c) font.glyphs.push_back({c, {1}});
    const struct {
        const char* name;
        int width, height;
        int scale;
        std::vector<std::string> lines;
    } cases[] = {
        {"Fast", 40, 40, 1, {"Fast"}},
        {"Fast", 100, 100, 4, {"Fast"}},
        {"name it for me", 40, 40, 1, {"name", "it for", "me"}},
        {"name it for me", 100, 100, 2, {"name it", "for me"}},
        {"Langsam", 40, 40, 1, {"Langsa", "m"}},  // broken at the edge
        {"\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb6\xd0\xba\xd0\xb0",
         30,
         20,
         1,
         {"\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb6\xd0\xba", "\xd0\xb0"}},  // Книжка, by letters
        {"such mir einen Namen aus", 40, 20, 1, {"such", "mir"}},    // the lines there is room for
        {"Fast", 40, 9, 1, {}},                                      // not one line of room
        {"", 40, 40, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelLabel label = lay_out_label(font, c.name, c.width, c.height);
        EXPECT_EQ(std::vector<std::string>(label.lines.begin(), label.lines.end()), c.lines);
        if (c.lines.empty()) continue;
        EXPECT_EQ(label.scale, c.scale);
        for (const std::string_view line : label.lines) EXPECT_LE(text_width(font, line, label.scale), c.width);
        EXPECT_LE(static_cast<int>(label.lines.size()) * LABEL_CELL_HEIGHT * label.scale, c.height);
    }
}

}  // namespace
}  // namespace qm
