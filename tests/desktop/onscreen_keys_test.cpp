// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/onscreen_keys.h"

#include "platform/onscreen_layouts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

// Each case names the side the keys should take: beside the picture in the wide windows, below it
// in the tall one. The picture may not be smaller than the other side would have allowed.
TEST(OnscreenKeys, SitWhereThePictureStaysLargestAndNeverOverIt) {
    struct Case {
        int width, height;
        OnscreenLayout layout;
        bool beside;
    };
    const Case cases[] = {
        {1920, 1080, OnscreenLayout::off, false},   {1920, 1080, OnscreenLayout::abc, true},
        {1920, 1080, OnscreenLayout::qwerty, true}, {1024, 1280, OnscreenLayout::abc, false},
        {1366, 768, OnscreenLayout::abc, true},     {700, 400, OnscreenLayout::abc, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const WindowLayout lay = lay_out_window(c.width, c.height, c.layout, 48);
        // Turning the keys off must leave no keys at all, and any other layout must have some.
        EXPECT_EQ(lay.keys.empty(), c.layout == OnscreenLayout::off);
        const WindowRect& k = lay.keyboard;
        // The picture is as large as the keys' other side would leave it.
        const Placement other =
            c.beside ? place_picture(c.width, c.height - k.h) : place_picture(c.width - k.w, c.height);
        EXPECT_GE(lay.picture.w, other.w);
        if (c.layout == OnscreenLayout::off) {
            // With no keys to make room for, the picture is as wide as if it had the whole window.
            EXPECT_EQ(lay.picture.w, place_picture(c.width, c.height).w);
        }
        const int right = lay.picture.x + lay.picture.w, bottom = lay.picture.y + lay.picture.h;
        EXPECT_LE(right, c.width);
        EXPECT_LE(bottom, c.height);
        for (const OnscreenKey& key : lay.keys) {
            const WindowRect& b = key.box;
            EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= c.width && b.y + b.h <= c.height) << key.label.data();
            // Keys beside the picture start at or past its right edge, and keys below start at or
            // past its bottom edge.
            EXPECT_EQ(c.beside ? b.x >= right : b.y >= bottom, true) << key.label.data() << " covers the picture";
            EXPECT_GE(b.w, 48);
            EXPECT_EQ(b.h, 48);
        }
    }
}

TEST(OnscreenKeys, GiveTheCodesOfThePhysicalKeysAndNoOthers) {
    for (OnscreenLayout layout : {OnscreenLayout::abc, OnscreenLayout::qwerty}) {
        const WindowLayout lay = lay_out_window(1920, 1080, layout, 48);
        // Codes are kept as text so that one-byte and two-byte keys share a set: 'a' is "97" and
        // Up is "0,72".
        std::set<std::string> codes;
        for (const OnscreenKey& k : lay.keys) {
            std::string c = std::to_string(k.codes[0]);
            if (k.code_count == 2) c.append(",").append(std::to_string(k.codes[1]));
            EXPECT_TRUE(codes.insert(c).second) << "two keys give " << c;
            // A key and its centre: the key is found where it is drawn.
            EXPECT_EQ(&lay.keys[static_cast<std::size_t>(key_at(lay, k.box.x + k.box.w / 2, k.box.y + k.box.h / 2))],
                      &k);
            // Held, the arrows, Backspace, + and - repeat; no other key does.
            const bool repeats =
                (k.code_count == 2 && (k.codes[1] == 72 || k.codes[1] == 75 || k.codes[1] == 77 || k.codes[1] == 80)) ||
                k.codes[0] == 8 || k.codes[0] == '+' || k.codes[0] == '-';
            EXPECT_EQ(k.repeats, repeats) << c;
        }
        // Both layouts must give exactly these 44 codes: 26 letters, 11 other single bytes and 7
        // extended keys.
        std::set<std::string> want;
        for (char c = 'a'; c <= 'z'; ++c) want.insert(std::to_string(static_cast<int>(c)));
        for (int c : {int{'.'}, int{','}, int{'?'}, int{'!'}, int{'\''}, int{'+'}, int{'-'}, 32, 13, 27, 8})
            want.insert(std::to_string(c));
        for (int scan : {72, 75, 77, 80, 73, 81, 59}) want.insert("0," + std::to_string(scan));
        EXPECT_EQ(codes, want);
    }
}

TEST(OnscreenKeys, MapWindowPointsToTheScreenAndKeysAtLeastNineMillimetres) {
    const Placement at{1280, 1000, 100, 40};  // 4 x 5 window pixels a screen pixel
    int x = -1, y = -1;
    EXPECT_TRUE(screen_point_at(at, 100, 40, x, y));
    // Packs both coordinates into one number, so a single comparison checks the pair.
    EXPECT_EQ(x * 1000 + y, 0);
    EXPECT_TRUE(screen_point_at(at, 100 + 1279, 40 + 999, x, y));
    EXPECT_EQ(x * 1000 + y, 319 * 1000 + 199);
    // The last window pixel of a 4 by 5 block, (183, 194), must still belong to screen pixel (20,
    // 30).
    EXPECT_TRUE(screen_point_at(at, 100 + 4 * 20 + 3, 40 + 5 * 30 + 4, x, y));
    EXPECT_EQ(x * 1000 + y, 20 * 1000 + 30);
    // One point just outside each edge; the right and bottom limits, 1380 and 1040, are themselves
    // outside.
    for (auto [px, py] : {std::pair{99, 40}, {100, 39}, {1380, 40}, {100, 1040}})
        EXPECT_FALSE(screen_point_at(at, px, py, x, y));

    // Zero dpi falls back to the 48 pixel minimum. At 96 dpi, 9 mm is about 34 pixels and is
    // raised to 48; at 300 it is 106.3, rounded up.
    EXPECT_EQ(key_size_px(0), 48);
    EXPECT_EQ(key_size_px(96), 48);
    EXPECT_EQ(key_size_px(300), 107);  // 9 mm at 300 dpi
}

// The ABC keys beside the picture in a 1920 x 1080 window, 48 pixels a
// key with 4 between: "a" at (1500, 360), "b" at 1552; "Back" two keys wide
// (100 pixels) at (1760, 568); Space and Enter in the last row at 1500 and
// 1604, its bottom at 719. A click lands on a key to its last pixel and
// in a gap on none.
TEST(OnscreenKeys, AClickLandsOnAKeyToItsLastPixelAndInTheGapsOnNone) {
    const WindowLayout lay = lay_out_window(1920, 1080, OnscreenLayout::abc, 48);
    struct Case {
        int x, y;
        const char* key;  // nullptr: none
    };
    const Case cases[] = {
        {1499, 380, nullptr}, {1500, 380, "a"},     {1547, 380, "a"},     {1548, 380, nullptr}, {1551, 380, nullptr},
        {1552, 380, "b"},     {1520, 359, nullptr}, {1520, 360, "a"},     {1520, 407, "a"},     {1520, 408, nullptr},
        {1520, 411, nullptr}, {1520, 412, "h"},     {1500, 360, "a"},     {1547, 407, "a"},     {1759, 590, nullptr},
        {1760, 590, "Back"},  {1859, 590, "Back"},  {1860, 590, nullptr}, {1599, 700, "Space"}, {1600, 700, nullptr},
        {1604, 700, "Enter"}, {1520, 719, "Space"}, {1520, 720, nullptr},
    };
    for (const Case& c : cases) {
        const int i = key_at(lay, c.x, c.y);
        const std::string got = i < 0 ? "none" : lay.keys[static_cast<std::size_t>(i)].label.data();
        EXPECT_EQ(got, c.key ? c.key : "none") << c.x << "," << c.y;
    }
}

// Every language's layouts, laid out in windows wide and tall: every key at
// least 48 pixels each way, whole in the window, off the picture and off
// every other key, and each giving the code point of the letter it shows.
TEST(OnscreenKeys, EveryLanguagesLayoutsHaveKeysOfAtLeast48PixelsApart) {
    for (const OnscreenLanguageLayout& l : ONSCREEN_LANGUAGE_LAYOUTS)
        for (const OnscreenLayout layout : {OnscreenLayout::abc, OnscreenLayout::qwerty})
            for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1024, 1280}, std::pair{1366, 768}}) {
                SCOPED_TRACE(std::string(l.language) + (layout == OnscreenLayout::abc ? " abc " : " national ") +
                             std::to_string(width) + "x" + std::to_string(height));
                const WindowLayout lay = lay_out_window(width, height, layout_rows(layout, l.language), 48);
                ASSERT_FALSE(lay.keys.empty());
                const WindowRect pic{lay.picture.x, lay.picture.y, lay.picture.w, lay.picture.h};
                const auto apart = [](const WindowRect& a, const WindowRect& b) {
                    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                };
                for (std::size_t i = 0; i < lay.keys.size(); ++i) {
                    const OnscreenKey& key = lay.keys[i];
                    const WindowRect& b = key.box;
                    EXPECT_GE(b.w, 48) << key.label.data();
                    EXPECT_GE(b.h, 48) << key.label.data();
                    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= width && b.y + b.h <= height) << key.label.data();
                    EXPECT_TRUE(apart(b, pic)) << key.label.data() << " covers the picture";
                    for (std::size_t j = i + 1; j < lay.keys.size(); ++j)
                        EXPECT_TRUE(apart(b, lay.keys[j].box))
                            << key.label.data() << " on " << lay.keys[j].label.data();
                    if (const auto cp = single_code_point(key.label.data());
                        cp && key.code_count == 1 && !onscreen_key_kind(key.label.data())) {
                        EXPECT_EQ(key.codes[0], *cp) << key.label.data();
                    }
                }
            }
    // English is the window's layouts as they were.
    EXPECT_EQ(layout_rows(OnscreenLayout::abc, "en").data(), std::data(ONSCREEN_ABC_ROWS));
    EXPECT_EQ(layout_rows(OnscreenLayout::qwerty, "en").data(), std::data(ONSCREEN_QWERTY_ROWS));
    EXPECT_TRUE(layout_rows(OnscreenLayout::off, "de").empty());
}

bool overlap(const WindowRect& a, const WindowRect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}
bool inside(const WindowRect& r, int width, int height) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
}
bool inside(const WindowRect& r, const WindowRect& in) {
    return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
}

// The panel beside the keys and the picture on the screens children use:
// where it is shown, what it costs the picture (nothing on landscape
// screens; in portrait with the keys some of its width), and its tiles
// whole, inside it and apart, whatever their count.
TEST(PicturePanel, FitsBesideThePictureAndTheKeysWithoutCoveringEither) {
    struct Case {
        int width, height;
        OnscreenLayout keys;
        PanelMode mode;
        bool shown;
        int picture_w;  // the picture's width with the panel
    };
    using K = OnscreenLayout;
    using M = PanelMode;
    const Case cases[] = {
        {1024, 768, K::off, M::automatic, false, 1024},  // no room beside a full-height picture
        {1024, 768, K::abc, M::automatic, true, 656},
        {1024, 768, K::qwerty, M::automatic, true, 672},
        {1024, 768, K::off, M::on, true, 812},
        {1024, 768, K::abc, M::off, false, 656},
        {1366, 768, K::off, M::automatic, true, 1024},
        {1366, 768, K::abc, M::automatic, true, 998},
        {1366, 768, K::qwerty, M::automatic, true, 790},
        {1920, 1080, K::off, M::automatic, true, 1440},
        {1920, 1080, K::abc, M::automatic, true, 1440},
        {1920, 1080, K::qwerty, M::automatic, true, 1344},
        {768, 1024, K::off, M::automatic, true, 768},
        {768, 1024, K::abc, M::automatic, true, 768},
        {768, 1024, K::qwerty, M::automatic, true, 730},
        {390, 844, K::off, M::automatic, true, 390},
        {390, 844, K::abc, M::automatic, true, 352},
        {400, 300, K::off, M::on, false, 400},  // too small for the panel whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " keys " +
                     std::to_string(static_cast<int>(c.keys)) + " mode " + std::to_string(static_cast<int>(c.mode)));
        const WindowLayout today = lay_out_window(c.width, c.height, c.keys, 48);
        WindowRect first_panel;
        Placement first_picture;
        for (int count : {PANEL_TILES_MAX, 16, 9, 4, 2, 1, 0}) {
            SCOPED_TRACE(std::to_string(count) + " tiles");
            const WindowLayout lay = lay_out_window(c.width, c.height, c.keys, 48, c.mode, count);
            EXPECT_EQ(lay.panel.w > 0, c.shown);
            EXPECT_EQ(lay.picture.w, c.picture_w);
            EXPECT_EQ(lay.picture.h, place_picture(lay.picture.w, c.height).h);
            if (!c.shown) {
                EXPECT_TRUE(lay.tiles.empty());
                EXPECT_EQ(lay.picture.x, today.picture.x);
                EXPECT_EQ(lay.keyboard.x, today.keyboard.x);
                continue;
            }
            // The picture and the panel keep their places whatever is asked.
            if (count == PANEL_TILES_MAX) {
                first_panel = lay.panel;
                first_picture = lay.picture;
            }
            EXPECT_TRUE(lay.panel.x == first_panel.x && lay.panel.y == first_panel.y && lay.panel.w == first_panel.w);
            EXPECT_TRUE(lay.picture.x == first_picture.x && lay.picture.y == first_picture.y);
            const WindowRect picture{lay.picture.x, lay.picture.y, lay.picture.w, lay.picture.h};
            EXPECT_TRUE(inside(picture, c.width, c.height));
            EXPECT_TRUE(inside(lay.panel, c.width, c.height));
            EXPECT_FALSE(overlap(picture, lay.panel));
            if (c.keys != K::off) {
                EXPECT_TRUE(inside(lay.keyboard, c.width, c.height));
                EXPECT_FALSE(overlap(picture, lay.keyboard));
                EXPECT_FALSE(overlap(lay.panel, lay.keyboard));
                EXPECT_EQ(lay.keys.size(), today.keys.size());
                for (const OnscreenKey& key : lay.keys) EXPECT_TRUE(inside(key.box, lay.keyboard)) << key.label.data();
            }
            // Beside the ABC keys the 7 x 4 grid is as wide as they are.
            if (c.keys == K::abc) {
                EXPECT_EQ(lay.panel.w, lay.keyboard.w);
            }
            ASSERT_EQ(lay.tiles.size(), static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < lay.tiles.size(); ++i) {
                const WindowRect& t = lay.tiles[i];
                EXPECT_GE(t.w, 48);
                EXPECT_EQ(t.w, t.h);
                EXPECT_TRUE(inside(t, lay.panel)) << "tile " << i;
                for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(t, lay.tiles[j])) << i << " and " << j;
                EXPECT_EQ(tile_at(lay, t.x, t.y), static_cast<int>(i));
                EXPECT_EQ(tile_at(lay, t.x + t.w - 1, t.y + t.h - 1), static_cast<int>(i));
                EXPECT_EQ(key_at(lay, t.x + t.w / 2, t.y + t.h / 2), -1);
            }
        }
    }
}

// The objects' 28 tiles read in the name list's order, seven to a row
// beside the keys; a few tiles are larger, and the gaps between tiles
// and the panel's edge are no tile.
TEST(PicturePanel, TilesFollowTheListsOrderAndFewTilesAreLarger) {
    const WindowLayout objects = lay_out_window(1366, 768, OnscreenLayout::abc, 48, PanelMode::automatic, 28);
    ASSERT_EQ(objects.tiles.size(), 28U);
    for (std::size_t i = 1; i < 28; ++i) {
        const WindowRect &a = objects.tiles[i - 1], &b = objects.tiles[i];
        const bool next_row = i % 7 == 0;
        EXPECT_TRUE(next_row ? b.y > a.y && b.x < a.x : b.y == a.y && b.x == a.x + 52) << i;
    }
    const WindowRect& t0 = objects.tiles[0];
    EXPECT_EQ(tile_at(objects, t0.x - 1, t0.y), std::nullopt);
    EXPECT_EQ(tile_at(objects, t0.x + t0.w, t0.y), std::nullopt);  // the gap to the next
    EXPECT_EQ(tile_at(objects, t0.x, t0.y - 1), std::nullopt);
    struct Case {
        int count, side;
    };
    for (const Case& c : {Case{1, 204}, Case{2, 152}, Case{3, 100}, Case{6, 100}, Case{7, 48}, Case{16, 48}}) {
        const WindowLayout lay = lay_out_window(1366, 768, OnscreenLayout::abc, 48, PanelMode::on, c.count);
        ASSERT_EQ(lay.tiles.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(lay.tiles[0].w, c.side) << c.count;
    }
    // More tiles than the grid holds are not laid out.
    EXPECT_EQ(lay_out_window(1366, 768, OnscreenLayout::abc, 48, PanelMode::on, 40).tiles.size(), 28U);
}

TEST(PicturePanel, ModesByName) {
    EXPECT_EQ(panel_mode_from_name("auto"), PanelMode::automatic);
    EXPECT_EQ(panel_mode_from_name("on"), PanelMode::on);
    EXPECT_EQ(panel_mode_from_name("off"), PanelMode::off);
    for (const char* bad : {"", "Auto", "yes", "automatic"}) EXPECT_EQ(panel_mode_from_name(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace qm
