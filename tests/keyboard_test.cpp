// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "test_support.h"

namespace qm {
namespace {

TEST(Keyboard, ExtendedKeysGiveZeroThenScanCode) {
    test::Machine m;
    Program& p = m.program;
    EXPECT_EQ(key_waiting(p), 0);  // empty buffer, empty script
    m.script("Up \"aB\" Enter #200");
    EXPECT_EQ(key_waiting(p), 1);
    EXPECT_EQ(key_waiting(p), 1);  // still waiting: nothing was removed
    EXPECT_EQ(read_key(p), 0);
    EXPECT_EQ(key_waiting(p), 1);  // the scan code is still there
    EXPECT_EQ(read_key(p), 72);
    EXPECT_EQ(read_key(p), 'a');
    EXPECT_EQ(read_key(p), 'B');
    EXPECT_EQ(read_key(p), 13);
    EXPECT_EQ(read_key(p), 200);
    // A used-up script ends the run at the next key read.
    EXPECT_THROW(read_key(p), ProgramEnd);
}

TEST(Keyboard, FlushDropsOnlyWhatWasTyped) {
    test::Machine m;
    m.platform.type_code('x');
    m.platform.type_code('y');
    m.script("\"z\"");
    flush_keys(m.program);
    EXPECT_EQ(read_key(m.program), 'z');
}

TEST(Keyboard, WaitSecondsCountsTicksAndKeys) {
    struct Case {
        const char* script;
        int result;
        std::int64_t min_ms, max_ms;  // virtual time the wait took
        int next_key;                 // what is left to read, -1 none
    };
    const Case cases[] = {
        {"", WAIT_OVER, 14990, 15095, -1},  // 273 ticks, no key, no wait after
        {"Wait:3 Esc", LEAVE_MENU, 3000, 3100, -1},
        {"Wait:2 \"q\" \"r\"", WAIT_OVER, 2000, 2100, 'r'},  // consumes the one key
        {"Wait:1 Left \"s\"", WAIT_OVER, 1000, 1100, 's'},   // takes an extended key whole
    };
    for (const auto& c : cases) {
        test::Machine m;
        m.script(c.script);
        const auto start = m.platform.clock_ms();
        EXPECT_EQ(wait_seconds(m.program, 15), c.result) << c.script;
        const auto took = m.platform.clock_ms() - start;
        EXPECT_GE(took, c.min_ms) << c.script;
        EXPECT_LE(took, c.max_ms) << c.script;
        if (c.next_key >= 0) {
            EXPECT_EQ(read_key(m.program), c.next_key) << c.script;
        }
    }
}

TEST(Keyboard, WaitTicksFollowTheFixedRate) {
    test::Machine m;
    const auto start = m.platform.clock_ms();
    wait_seconds(m.program, 5);
    // 91 ticks of 1/18.2065 s.
    EXPECT_NEAR(static_cast<double>(m.platform.clock_ms() - start), 91 / 18.2065 * 1000, 110);
}

TEST(Keyboard, ARunOfTimedWaitsKeepsItsPace) {
    // 200 screens of 15 s in a row: 200 x 273 ticks from the first start,
    // however the polls fall between the ticks.
    test::Machine m;
    Program& p = m.program;
    m.script("Wait:3100");
    const std::int64_t began = m.platform.clock_ms();
    std::int32_t start = clock_ticks(p);
    const std::int32_t first = start;
    for (int screen = 0; screen < 200; ++screen) ASSERT_EQ(wait_seconds_from(p, start, 15), WAIT_OVER);
    EXPECT_EQ(start - first, 200 * 273);
    EXPECT_NEAR(static_cast<double>(m.platform.clock_ms() - began), 200 * 273 / 18.2065 * 1000, 150);

    // A key ends a screen early: the next one counts from the key.
    m.script("Wait:4 Space");
    start = clock_ticks(p);
    EXPECT_EQ(wait_seconds_from(p, start, 15), WAIT_OVER);
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(clock_ticks(p)), 2);

    // A screen that begins long after its start (a message between the
    // screens waited for a key) still gets its whole time.
    m.script("");
    start = clock_ticks(p) - 200;
    const std::int64_t late = m.platform.clock_ms();
    EXPECT_EQ(wait_seconds_from(p, start, 15), WAIT_OVER);
    EXPECT_NEAR(static_cast<double>(m.platform.clock_ms() - late), 15000, 110);
}

TEST(Keyboard, ClockRunsAcrossMidnight) {
    test::Machine m;
    m.platform.set_clock_ms(86400000 - 3000);  // three seconds before midnight
    const std::int32_t before = clock_ticks(m.program);
    EXPECT_GT(before, TICKS_PER_DAY - 60);
    EXPECT_EQ(wait_seconds(m.program, 15), WAIT_OVER);
    EXPECT_LT(m.platform.clock_ms(), 86400000 + 13000);
    // Later readings keep the day's correction, so they keep counting up.
    const std::int32_t after = clock_ticks(m.program);
    EXPECT_GT(after, before);
    EXPECT_LT(after, before + 300);
}

TEST(Keyboard, ToneLeavesThePortAsFoundAndIsLogged) {
    test::Machine m;
    m.platform.out_port(0x61, 0x30);
    tone(m.program, 494, 10);
    EXPECT_EQ(m.platform.in_port(0x61), 0x30);
    bell(m.program);
    tone(m.program, 10, 5);  // below what the timer can sound: silent
    EXPECT_EQ(m.platform.sound_log(), (std::vector<std::string>{"tone 494 10", "bell"}));
}

TEST(Keyboard, NumLockWritesTheFlagByte) {
    test::Machine m;
    set_num_lock(m.program, 1);
    EXPECT_EQ(m.platform.keyboard_flags(), 0x20);
    set_num_lock(m.program, 0);
    EXPECT_EQ(m.platform.keyboard_flags(), 0x00);
}

TEST(Keyboard, PollingWithoutKeysEndsTheRunAfterAMinute) {
    test::Machine m;
    m.script("");
    int polls = 0;
    EXPECT_THROW(
        for (;;) {
            key_waiting(m.program);
            ++polls;
        },
        ProgramEnd);
    EXPECT_GE(m.platform.clock_ms(), 8LL * 3600 * 1000 + 60000);
    EXPECT_GT(polls, 100);
}

}  // namespace
}  // namespace qm
