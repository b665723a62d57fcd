// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the caption: every key of the writing screen, the margin tone,
// the strip under the hint, and drawing in both styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scene/caption.h"
#include "scene_support.h"

namespace qm {
namespace {

// Drives the caption writing screen with key scripts and checks the stored text, the sounds and
// the pixels. A caption is a grid of 4 rows of 50 cells held as 200 characters, so row r, column c
// is index (r - 1) * 50 + c - 1. The fixture gives its cells solid colours, so one pixel shows
// what was drawn. Most tests set a start text, run write_caption until Escape and compare the
// whole grid; the sound log keeps growing within a test, so counts are taken with that in mind.
std::vector<std::string> cell_rows(char c) { return std::vector<std::string>(10, std::string(6, c)); }

struct Caption : ::testing::Test {
    test::Machine m;
    Program& p = m.program;
    Caption() {
        p.resources.cell_images[0] = test::image_from_rows(cell_rows('0'));
        p.resources.cell_images[1] = test::image_from_rows(cell_rows('1'));
        p.resources.cell_images[2] = test::image_from_rows(cell_rows('1'));
        p.resources.small_letters[0] = test::image_from_rows(cell_rows('3'));
    }
    std::string text() const { return caption_text(m.program.scene); }
    void set_text(const std::string& t) { set_caption(p.scene, t); }
    std::string write(const std::string& keys) {
        m.script(keys + " Esc");
        EXPECT_EQ(write_caption(p), CAPTION_WRITTEN);
        EXPECT_EQ(m.platform.script_left(), 0u);
        return text();
    }
    int sounds(const std::string& what) const {
        const auto& log = m.platform.sound_log();
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// The text and n blanks after it (built by appending: g++ 12 at -O3 warns of
// an overlapping copy in "text" + a temporary).
std::string padded(const char* text, std::size_t n) { return std::string(text).append(n, ' '); }

TEST_F(Caption, ANewCaptionIsTwoHundredSpaces) {
    EXPECT_EQ(write(""), spaces(200));
    // A caption read shorter than the grid is filled out.
    set_text("hello");
    EXPECT_EQ(write(""), padded("hello", 195));
}

TEST_F(Caption, TypingAndTheCursor) {
    struct Case {
        const char* name;
        std::string start;
        std::string keys;
        std::string expected;
    } cases[] = {
        {"fifty, then the next row", "", std::string(1, '"').append(50, 'a').append("bc\""),
         std::string(50, 'a') + "bc" + spaces(148)},
        {"typing replaces", "abcdef", "Home \"XY\"", padded("XYcdef", 194)},
        {"white-space codes are stored", "", "Tab #10 \"a\"", padded("\t\na", 197)},
        {"the cursor starts at the text end", "ab   c", "\"#\"", padded("ab   c#", 193)},
        {"backspace", "abcdef", "Backspace Backspace \"#\"", padded("abcd#", 195)},
        {"backspace at row 2 column 1", spaces(49) + "x", "Home Down Backspace Left \"#\"",
         spaces(48) + "#" + spaces(151)},
        {"left wraps to the row above", spaces(60) + "y", "Home Down Left \"#\"",
         spaces(49) + "#" + spaces(10) + "y" + spaces(139)},
        {"right wraps from column 50", "", "Home Right*49 Right \"#\"", spaces(50) + "#" + spaces(149)},
        {"up and down", "", "Down Down Up \"#\"", spaces(50) + "#" + spaces(149)},
        {"end on a full last cell", spaces(199) + "z", "Home End \"#\"", spaces(199) + "#"},
        {"end on nothing", spaces(200), "Down Right End \"#\"", padded("#", 199)},
        {"return on row 4 blanks the rest and stays", spaces(150) + "abcdefghij", "Home Down*3 Right*3 Enter \"#\"",
         spaces(150) + "abc#" + spaces(46)},
    };
    for (const Case& c : cases) {
        set_text(c.start);
        EXPECT_EQ(write(c.keys), c.expected) << c.name;
        EXPECT_EQ(sounds("bell"), 0) << c.name;
    }
}

TEST_F(Caption, ReturnPushesTheRestDown) {
    std::string start = spaces(200);
    start.replace(50, 10, "abcdefghij");
    start.replace(100, 4, "row3");
    start.replace(150, 5, "row4!");
    // The very last cell is filled to show that what is pushed past the grid is lost.
    start[199] = 'Z';
    set_text(start);
    // Cursor to row 2, column 6: 45 cells are left on row 2.
    std::string expected = start.substr(0, 55) + spaces(45) + start.substr(55);
    // Inserting 45 spaces made the text 245 long; the 45 characters beyond the grid are dropped.
    expected.resize(200);
    const std::string got = write("Home Down Right*5 Enter");
    EXPECT_EQ(got, expected);
    // "fghij" stood at 55-59 and moves by 45 to 100-104, the start of row 3.
    EXPECT_EQ(got.substr(100, 5), "fghij");
    // By the same 45, "row3" goes from 100 to 145 and now straddles two rows.
    EXPECT_EQ(got.substr(145, 4), "row3");
    EXPECT_EQ(got.find('Z'), std::string::npos);
    // The cursor went to row 3, column 1; writing again shows the same text.
    set_text(got);
    EXPECT_EQ(write("Home Down*2 \"#\""), got.substr(0, 100) + "#" + got.substr(101));
    // Return at column 51 moves nothing.
    set_text(std::string(50, 'q'));
    // Fifty typed letters leave the cursor past the last cell of row 1. Return then only steps to
    // row 2, so "#" lands at index 50 with no blank row between.
    EXPECT_EQ(write("Home \"" + std::string(50, 'q') + "\" Enter \"#\""), std::string(50, 'q') + "#" + spaces(149));
}

TEST_F(Caption, RefusedKeysRing) {
    struct Case {
        std::string start, keys;
    } cases[] = {
        {"", "Home Left"},
        {"", "Home Up"},
        {"", "Home Down*3 Down"},
        {"", "Home Backspace"},
        {spaces(199) + "z", "End Right"},
        {"", "Home Down*3 \"" + std::string(50, 'w') + "\" \"x\""},
        {"", "F2"},
        {"", "PgUp"},
        {"", "#200"},
        {"", "#7"},
    };
    for (const Case& c : cases) {
        // Earlier cases have already rung, so the count before this one is the base.
        const int bells = sounds("bell");
        set_text(c.start);
        std::string before = c.start.empty() ? spaces(200) : c.start;
        std::string got = write(c.keys);
        EXPECT_EQ(sounds("bell"), bells + 1) << c.keys;
        // Only the script with "x" changes the text: its fifty w's fill row 4, and the "x" after
        // them is refused because no cell is left.
        EXPECT_EQ(got, c.keys.find("\"x\"") == std::string::npos ? before : spaces(150) + std::string(50, 'w'))
            << c.keys;
    }
}

TEST_F(Caption, MarginToneAtColumn46OnEveryWait) {
    // 45 letters bring the cursor to column 46, the first tone. Left, Right, Right, Left then
    // visit 45, 46, 47 and 46, which adds two more.
    write(std::string(1, '"').append(45, 'a').append("\" Left Right Right Left"));
    // Waits at column 46: after the 45th character, after the first Right
    // and after the last Left.
    EXPECT_EQ(sounds("tone 494 10"), 3);
}

TEST_F(Caption, LeavingRestoresTheStripAndThePicture) {
    for (int y = 0; y < 155; ++y) draw_line(p.video, 0, y, 319, y, y % 4);
    fill_rect(p.video, 40, 110, 90, 140, 3);
    VideoMemory before = m.platform.video();
    m.script("\"abc\" Wait:1 Enter \"d\" Esc");
    EXPECT_EQ(write_caption(p), CAPTION_WRITTEN);
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(raster_pixel(m.platform.video(), x, y), raster_pixel(before, x, y)) << x << "," << y;
    // The command area was cleared after writing.
    for (int y = 156; y < 200; ++y) EXPECT_EQ(m.pixel(12, y), 0);
}

TEST_F(Caption, TheCursorBlinksAndLeavesNoTrace) {
    // A background other than 0 shows a cursor that was wiped to blank instead of being restored.
    fill_rect(p.video, 0, 156, 319, 199, 2);
    VideoMemory before = m.platform.video();
    m.script("Wait:2 \"a\"");
    EXPECT_EQ(caption_key(p, 2, 7), 'a');
    EXPECT_EQ(m.platform.video(), before);
}

// A headless machine that notes, at every wait for the host, the clock,
// how long it may sleep and whether the cursor at row 2, column 7 is shown.
struct BlinkWatch : HeadlessPlatform {
    struct wake {
        std::int64_t at;
        int timeout;
        bool shown;
    };
    std::vector<wake> wakes;
    void host_wait(int timeout_ms) override {
        wakes.push_back({clock_ms(), timeout_ms, raster_pixel(video(), 46, 170) == 3});
        HeadlessPlatform::host_wait(timeout_ms);
    }
};

// The cursor is shown at once, then changes every half second however the
// waits end (a tap wakes the wait halfway through a phase), each wait
// sleeps up to the next change and no longer, and the key is answered the
// moment it comes.
TEST(CaptionBlink, TwoChangesASecondAndTheKeyAtOnce) {
    struct blink_case {
        const char* name;
        int lead_ms;  // the clock has run this long into the script's first wait
        const char* script;
        std::int64_t key_at;  // when the key comes, from the script's start
    };
    const blink_case cases[] = {
        {"three seconds, then a key", 0, "Wait:3 \"a\"", 3000},
        {"a tap halfway through a phase", 100, "Wait:1 Tap:5,5 Wait:1 \"a\"", 2000},
    };
    for (const blink_case& c : cases) {
        SCOPED_TRACE(c.name);
        BlinkWatch platform;
        platform.set_video_mode(4);
        Program p{platform};
        p.resources.cell_images[0] = test::image_from_rows(cell_rows('0'));
        p.resources.cell_images[2] = test::image_from_rows(cell_rows('1'));
        fill_rect(p.video, 0, 156, 319, 199, 2);
        const VideoMemory before = platform.video();
        KeyScript keys;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.script, keys, error)) << error;
        platform.set_script(std::move(keys));
        const std::int64_t script_start = platform.clock_ms();
        if (c.lead_ms > 0) platform.key_waiting_within(c.lead_ms);
        platform.wakes.clear();
        const std::int64_t start = platform.clock_ms();

        EXPECT_EQ(caption_key(p, 2, 7), 'a');
        EXPECT_EQ(platform.clock_ms() - script_start, c.key_at);
        EXPECT_EQ(platform.video(), before);
        ASSERT_FALSE(platform.wakes.empty());
        // The first look for a key does not wait.
        EXPECT_EQ(platform.wakes.front().timeout, 0);
        for (std::size_t i = 1; i < platform.wakes.size(); ++i) {
            const BlinkWatch::wake& w = platform.wakes[i];
            SCOPED_TRACE(w.at - start);
            const std::int64_t phase = (w.at - start) / CURSOR_BLINK_MS;
            EXPECT_EQ(w.shown, phase % 2 == 0);
            EXPECT_GT(w.timeout, 0);
            EXPECT_EQ(w.at + w.timeout, start + (phase + 1) * CURSOR_BLINK_MS);
        }
    }
}

TEST_F(Caption, DrawingInBothStyles) {
    set_text("a a");
    draw_caption(p, p.scene.caption.data(), 1, 1, CAPTION_STYLE_SCREEN);
    EXPECT_EQ(m.pixel(10, 160), 3);
    EXPECT_EQ(m.pixel(16, 160), 0);
    EXPECT_EQ(m.pixel(22, 169), 3);
    draw_caption(p, p.scene.caption.data(), 1, 1, CAPTION_STYLE_PRINT);
    EXPECT_EQ(m.pixel(10, 160), 1);
    EXPECT_EQ(m.pixel(16, 160), 0);
    // Every cell after the text is blanked, up to row 4 column 50.
    fill_rect(p.video, 0, 156, 319, 199, 2);
    draw_caption(p, U"a", 3, 50, CAPTION_STYLE_SCREEN);
    EXPECT_EQ(m.pixel(304, 180), 3);
    EXPECT_EQ(m.pixel(10, 190), 0);
    EXPECT_EQ(m.pixel(309, 199), 0);
    EXPECT_EQ(m.pixel(10, 175), 2);
    int row, column;
    set_text(spaces(200));
    caption_end(p, row, column);
    EXPECT_EQ(row * 100 + column, 101);
    set_text(spaces(120) + "x" + spaces(79));
    caption_end(p, row, column);
    EXPECT_EQ(row * 100 + column, 322);
}

}  // namespace
}  // namespace qm
