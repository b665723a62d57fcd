// SPDX-License-Identifier: GPL-3.0-or-later
// Taps beside the keys: kept in the order they came with the keys, taken
// only by a loop that asks for them, dropped unseen by any other read, and
// bounded while the program is busy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "test_support.h"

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

}  // namespace
}  // namespace qm
