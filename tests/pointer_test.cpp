// SPDX-License-Identifier: GPL-3.0-or-later
// Zibo: bounds, drawing by exclusive-or, steering keys and the picker key.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "scene/pointer.h"
#include "scene_support.h"

namespace qm {
namespace {

using test::Machine;

// Zibo's five images: squares of 2 x margin + 1 with a distinct pattern.
void give_zibo_images(Program& p) {
    for (int i = 0; i < 5; ++i) {
        const int side = 2 * POINTER_MARGIN[4 - i] + 1;
        std::vector<std::string> rows(static_cast<std::size_t>(side), std::string(static_cast<std::size_t>(side), '0'));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<char>('1' + (r + c + i) % 3);
        p.resources.zibo_images[static_cast<std::size_t>(i)] = test::image_from_rows(rows);
    }
}

struct Steering : ::testing::Test {
    Machine m;
    Program& p = m.program;
    Steering() {
        give_zibo_images(p);
        // Kind 0: 41 x 21 at level 0 (halves 20, 10), 39 x 19, 37 x 17.
        test::set_solid_kind(p, 0, 41, 21, '1');
        // Kind 1: 3 x 3, smaller than Zibo.
        test::set_solid_kind(p, 1, 5, 5, '2');
    }
    int run(const std::string& keys, int kind, int& x, int& y, int& depth) {
        m.script(keys);
        return place_with_pointer(p, kind, x, y, depth);
    }
};

TEST_F(Steering, ClampingInItsOrder) {
    struct Case {
        int kind, x, y, depth, want_x, want_y;
    } cases[] = {
        {0, 5, 90, 0, 20, 90},        // object bound on the left
        {0, 318, 90, 0, 299, 90},     // and on the right
        {0, 100, 2, 0, 100, 19},      // object bound 10, then Zibo's margin 19 on top
        {0, 100, 150, 0, 100, 144},   // 154 - 10 at the bottom; Zibo may pass row 154
        {1, 2, 90, 0, 19, 90},        // Zibo's margin is wider than a small object
        {1, 318, 90, 45, 313, 90},    // margin 6 at depth 40-49
        {1, 100, 153, 45, 100, 153},  // a 1 x 1 object at level 2
        {0, 5, 5, 20, 19, 12},        // level 1 halves 19, 9; margin 12 at depth 20
    };
    for (auto& c : cases) {
        int x = c.x, y = c.y;
        clamp_pointer(p, c.kind, x, y, c.depth);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y << " at " << c.depth;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y << " at " << c.depth;
    }
}

TEST_F(Steering, DrawingTwiceRestoresTheScreen) {
    fill_rect(p.video, 100, 50, 180, 120, 2);
    const VideoMemory before = m.platform.video();
    for (int depth : {0, 9, 10, 25, 49}) {
        draw_pointer(p, 140, 80, depth);
        EXPECT_NE(m.platform.video(), before) << depth;
        draw_pointer(p, 140, 80, depth);
        EXPECT_EQ(m.platform.video(), before) << depth;
    }
    // Depths 0-9 show the last image with margin 19.
    draw_pointer(p, 140, 80, 5);
    EXPECT_NE(m.pixel(121, 61), 2);
    EXPECT_EQ(m.pixel(120, 61), 2);
}

TEST_F(Steering, ArrowsAtFastSpeedStopAtTheBound) {
    p.scene.pointer = {25, 90, 0, 11};
    int x, y, depth;
    const VideoMemory before = m.platform.video();
    EXPECT_EQ(run("Left Enter", 0, x, y, depth), PLACE_CHOSEN);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(m.platform.video(), before);
    // Every edge at Fast speed.
    EXPECT_EQ(run("Right*40 Enter", 0, x, y, depth), 1);
    EXPECT_EQ(x, 299);
    EXPECT_EQ(run("Up*20 Enter", 0, x, y, depth), 1);
    EXPECT_EQ(y, 19);
    EXPECT_EQ(run("Down*20 Enter", 0, x, y, depth), 1);
    EXPECT_EQ(y, 144);
    EXPECT_EQ(m.platform.video(), before);
    EXPECT_EQ(p.scene.pointer.pointer_x, 299);
    EXPECT_EQ(p.scene.pointer.pointer_y, 144);
}

TEST_F(Steering, DepthKeysAndTheirLimits) {
    p.scene.pointer = {160, 90, 0, 4};
    int x, y, depth;
    EXPECT_EQ(run("\"+\" \"=\" Ins Enter", 0, x, y, depth), 1);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(run("\"-\"*3 \"_\" Del Enter", 0, x, y, depth), 1);
    EXPECT_EQ(depth, 5);
    p.scene.pointer.pointer_depth = 49;
    EXPECT_EQ(run("\"-\" Enter", 0, x, y, depth), 1);
    EXPECT_EQ(depth, 49);
    EXPECT_EQ(run("\"+\"*3 Enter", 0, x, y, depth), 1);
    EXPECT_EQ(depth, 46);
}

TEST_F(Steering, ReturnClampsWhereZiboWasDrawnUnbounded) {
    // A small object was placed near the edge; a large one is pulled in.
    p.scene.pointer = {5, 90, 45, 4};
    const VideoMemory before = m.platform.video();
    int x, y, depth;
    EXPECT_EQ(run("Enter", 0, x, y, depth), 1);
    EXPECT_EQ(x, 18);  // level 2 half width 18
    EXPECT_EQ(depth, 45);
    EXPECT_EQ(m.platform.video(), before);
}

TEST_F(Steering, EscapeLeavesThePictureAndKeepsThePlace) {
    fill_rect(p.video, 0, 0, 319, 154, 3);
    const VideoMemory before = m.platform.video();
    p.scene.pointer = {160, 90, 0, 4};
    int x, y, depth;
    EXPECT_EQ(run("Right Right Down \"-\" F1 Home End PgDn Esc", 0, x, y, depth), LEAVE_MENU);
    EXPECT_EQ(m.platform.video(), before);
    EXPECT_EQ(p.scene.pointer.pointer_x, 168);
    EXPECT_EQ(p.scene.pointer.pointer_y, 94);
    EXPECT_EQ(p.scene.pointer.pointer_depth, 1);
    EXPECT_EQ(p.shell.blue_background & 1, 1);
}

TEST_F(Steering, TheSpeedMenuSetsTheStepOrLeavesItOnEscape) {
    const struct {
        const char* keys;
        int result;
        int step;  // the step afterwards; it starts at 7, no speed's step
    } cases[] = {
        {"Enter", SPEED_CHOSEN, 1},
        {"Space Enter", SPEED_CHOSEN, 4},
        // Enter on the last row is Fast, not leaving.
        {"Space Space Enter", SPEED_CHOSEN, 11},
        {"Esc", LEAVE_MENU, 7},
    };
    for (const auto& c : cases) {
        p.scene.pointer.pointer_step = 7;
        m.script(c.keys);
        EXPECT_EQ(choose_speed(p), c.result) << c.keys;
        EXPECT_EQ(p.scene.pointer.pointer_step, c.step) << c.keys;
    }
}

TEST_F(Steering, KeyResults) {
    struct Case {
        const char* keys;
        int result;
    } cases[] = {
        {"Enter", POINTER_PLACE},   {"Esc", POINTER_CANCEL},   {"\"S\"", POINTER_SPEED}, {"\"s\"", POINTER_SPEED},
        {"Up", POINTER_MOVED},      {"Ins", POINTER_MOVED},    {"Del", POINTER_MOVED},   {"Home", POINTER_NOTHING},
        {"\"x\"", POINTER_NOTHING}, {"PgUp", POINTER_NOTHING},
    };
    for (auto& c : cases) {
        m.platform.set_keyboard_flags(0x70);
        m.script(c.keys);
        int x = 160, y = 90, depth = 10;
        EXPECT_EQ(pointer_key(p, 0, x, y, depth, 4), c.result) << c.keys;
        EXPECT_EQ(m.platform.keyboard_flags(), 0) << c.keys;
    }
    struct Pick {
        const char* keys;
        int result;
    } picks[] = {{"Enter", 2}, {"Space", 1}, {"Esc", -2}, {"PgDn", -1}, {"F1", -1}, {"\"a\"", -1}, {"Up", -1}};
    for (auto& c : picks) {
        m.script(c.keys);
        EXPECT_EQ(pick_key(p), c.result) << c.keys;
    }
}

}  // namespace
}  // namespace qm
