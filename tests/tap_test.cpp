// SPDX-License-Identifier: GPL-3.0-or-later
// Taps beside the keys: kept in the order they came with the keys, taken
// only by a loop that asks for them, dropped unseen by any other read, and
// bounded while the program is busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "test_support.h"
#include "ui/menu_bar.h"

namespace qm {
namespace {

// Reads everything with read_key_or_tap: keys as their codes, taps as
// "x,y".
std::vector<std::string> read_all(Program& p, int n) {
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) {
        screen_point at;
        const int key = read_key_or_tap(p, at);
        got.push_back(key == KEY_TAP ? std::to_string(at.x) + "," + std::to_string(at.y) : std::to_string(key));
    }
    return got;
}

TEST(Taps, ComeInTheirPlaceAmongTheKeys) {
    test::Machine m;
    m.script("\"a\" Tap:1,2 Up Tap:319,199 Tap:0,0 Enter");
    EXPECT_EQ(read_all(m.program, 7), (std::vector<std::string>{"97", "1,2", "0", "72", "319,199", "0,0", "13"}));
}

TEST(Taps, AReadWithoutUseForThemDropsTheTapsBeforeItsKey) {
    test::Machine m;
    Program& p = m.program;
    m.script("Tap:5,5 \"a\" Tap:6,6 Tap:7,7 Up Tap:8,8 \"b\"");
    EXPECT_EQ(read_key(p), 'a');
    // The extended key whole: its two codes with no tap between.
    EXPECT_EQ(read_key(p), KEY_EXTENDED);
    EXPECT_EQ(read_key(p), KEY_UP);
    EXPECT_EQ(read_all(p, 2), (std::vector<std::string>{"8,8", "98"}));
}

TEST(Taps, TypedAheadTapsAreBoundedAndFlushedWithTheKeys) {
    test::Machine m;
    Program& p = m.program;
    for (int i = 0; i < 40; ++i) m.platform.type_tap(i, i);
    m.platform.type_tap(-1, 0);
    m.platform.type_tap(0, 200);
    m.platform.type_code('k');
    const std::vector<std::string> got = read_all(p, static_cast<int>(Platform::MAX_TAPS) + 1);
    EXPECT_EQ(got.front(), "0,0");
    EXPECT_EQ(got[Platform::MAX_TAPS - 1],
              std::to_string(Platform::MAX_TAPS - 1) + "," + std::to_string(Platform::MAX_TAPS - 1));
    EXPECT_EQ(got.back(), "107");

    m.platform.type_tap(3, 3);
    m.platform.type_code('x');
    m.platform.type_tap(4, 4);
    flush_keys(p);
    m.script("\"z\"");
    EXPECT_EQ(read_all(p, 1), std::vector<std::string>{"122"});
}

// The main menu's words: "Picture" (7 letters of 6 pixels) at x 10, "Book"
// at 70 and "Quit" at 112, all at y 160, 10 pixels high. Each word's box
// reaches 2 pixels past it on every side, so that Picture's and Book's
// boxes meet at x 53 / 68 with a gap between, and Book's and Quit's too.
TEST(Taps, LandOnAWordUpToTwoPixelsAroundItAndNoFurther) {
    const menu_row rows[] = {{nullptr, "Picture", 10, 160}, {nullptr, "Book", 70, 160}, {nullptr, "Quit", 112, 160}};
    struct Case {
        int x, y, row;
    };
    const Case cases[] = {
        // Across the row, at the words' height.
        {7, 165, -1},
        {8, 165, 0},
        {53, 165, 0},
        {54, 165, -1},
        {67, 165, -1},
        {68, 165, 1},
        {95, 165, 1},
        {96, 165, -1},
        {109, 165, -1},
        {110, 165, 2},
        {137, 165, 2},
        {138, 165, -1},
        // Above and below a word, and its box's corners.
        {30, 157, -1},
        {30, 158, 0},
        {30, 171, 0},
        {30, 172, -1},
        {8, 158, 0},
        {53, 171, 0},
        {7, 158, -1},
        {8, 157, -1},
        {54, 171, -1},
        {53, 172, -1},
    };
    // A row of -1: the tap lands on no word.
    for (const Case& c : cases)
        EXPECT_EQ(menu_row_at(rows, 3, screen_point{c.x, c.y}).value_or(-1), c.row) << c.x << "," << c.y;
}

}  // namespace
}  // namespace qm
