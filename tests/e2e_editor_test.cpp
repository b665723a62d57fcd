// SPDX-License-Identifier: GPL-3.0-or-later
// The picture editor through the real program: key scripts in, raw screen
// dumps and sound logs out, compared region by region.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Into the editor of the Farm set: main menu "Picture", "Start a new
// picture".
const std::string OPEN = R"(Enter "s" Enter )";

std::string run_dump(const std::string& keys, const std::string& tag, int set = 1, bool open = true) {
    const fs::path dump = work_dir() / ("dump-" + tag + ".bin");
    RunResult r = run_program("--screen-dump " + dump.string() + " " + std::to_string(set), (open ? OPEN : "") + keys);
    EXPECT_EQ(r.status, 0) << r.out;
    std::string d = slurp(dump);
    EXPECT_EQ(d.size(), 16384u);
    return d;
}

struct Box {
    int left = 320, top = 200, right = -1, bottom = -1;
    int width() const { return right - left + 1; }
};

// The box of every pixel of the picture area that is not colour 0.
Box drawn_box(const std::string& dump) {
    Box b;
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(dump, x, y) != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

bool same_picture_area(const std::string& a, const std::string& b) {
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(a, x, y) != dump_pixel(b, x, y)) return false;
    return true;
}

TEST(EditorRun, DrawAtEachSizeLevel) {
    // The pointer starts at depth 0; "-" makes it farther.
    const int w16 = drawn_box(run_dump(R"(Enter "cow" Enter "-"*16 Enter)", "16")).width();
    const int w17 = drawn_box(run_dump(R"(Enter "cow" Enter "-"*17 Enter)", "17")).width();
    const int w33 = drawn_box(run_dump(R"(Enter "cow" Enter "-"*33 Enter)", "33")).width();
    const int w34 = drawn_box(run_dump(R"(Enter "cow" Enter "-"*34 Enter)", "34")).width();
    const int w0 = drawn_box(run_dump(R"(Enter "Cow" Enter Enter)", "0")).width();
    EXPECT_EQ(w0, w16);
    EXPECT_EQ(w17, w33);
    EXPECT_GT(w16, w17);
    EXPECT_GT(w33, w34);
    EXPECT_GT(w34, 0);
}

TEST(EditorRun, TheLaterOfOneDepthCoversAndMovingBringsToTheFront) {
    const std::string cow = R"(Enter "cow" Enter Enter )";
    const std::string pig = R"(Enter "pig" Enter Right*3 Enter )";
    const std::string cow_only = run_dump(cow, "cow");
    const std::string pig_only = run_dump(R"(Enter "pig" Enter Right*3 Enter)", "pig");
    const std::string both = run_dump(cow + pig, "both");
    // Moving the cow to the same place and depth.
    const std::string moved = run_dump(cow + pig + R"("m" Enter "cow" Enter Enter)", "moved");
    int contested = 0;
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x) {
            const int c = dump_pixel(cow_only, x, y), g = dump_pixel(pig_only, x, y);
            if (g != 0) {
                EXPECT_EQ(dump_pixel(both, x, y), g) << x << "," << y;
            }
            if (c != 0) {
                EXPECT_EQ(dump_pixel(moved, x, y), c) << x << "," << y;
            }
            if (c != 0 && g != 0 && c != g) ++contested;
        }
    EXPECT_GT(contested, 0);
}

TEST(EditorRun, FlipTwiceAndEraseRestore) {
    const std::string barn = R"(Enter "barn" Enter "-"*5 Enter )";
    const std::string cow = R"(Enter "cow" Enter Down*3 Enter )";
    const std::string barn_only = run_dump(barn, "barn");
    const std::string drawn = run_dump(barn + cow, "drawn");
    const std::string flipped = run_dump(barn + cow + R"("f" Enter "cow" Enter)", "flip1");
    const std::string twice = run_dump(barn + cow + R"("f" Enter "cow" Enter "f" Enter "cow" Enter)", "flip2");
    const std::string erased = run_dump(barn + cow + R"("e" Enter "cow" Enter)", "erased");
    EXPECT_FALSE(same_picture_area(drawn, flipped));
    EXPECT_TRUE(same_picture_area(drawn, twice));
    EXPECT_TRUE(same_picture_area(barn_only, erased));
    EXPECT_FALSE(same_picture_area(barn_only, drawn));
}

TEST(EditorRun, ClampingAtEveryEdgeAtFastSpeed) {
    // Fast is the last row of the speed menu; at 11 pixels a key 40 presses
    // reach every bound, as 100 presses do at the Medium speed.
    const char* directions[] = {"Left", "Right", "Up", "Down"};
    for (const char* d : directions) {
        const std::string dir = d;
        const std::string fast = run_dump(R"(Enter "cow" Enter "S" "f" Enter )" + dir + "*40 Enter", "fast" + dir);
        const std::string medium = run_dump(R"(Enter "cow" Enter )" + dir + "*100 Enter", "medium" + dir);
        EXPECT_TRUE(same_picture_area(fast, medium)) << dir;
        const Box b = drawn_box(fast);
        const int reach = dir == "Left"    ? b.left
                          : dir == "Right" ? 319 - b.right
                          : dir == "Up"    ? b.top
                                           : 154 - b.bottom;
        // The cow's graphics keep a thin blank border inside its box.
        EXPECT_LE(reach, 4) << dir;
    }
}

TEST(EditorRun, TheSpeedMenu) {
    const Box medium = drawn_box(run_dump(R"(Enter "cow" Enter Left Enter)", "m"));
    const Box slow = drawn_box(run_dump(R"(Enter "cow" Enter "s" Enter Left Enter)", "s"));
    const Box fast = drawn_box(run_dump(R"(Enter "cow" Enter "S" "f" Enter Left Enter)", "f"));
    const Box kept = drawn_box(run_dump(R"(Enter "cow" Enter "S" "f" Esc Left Enter)", "k"));
    const Box speed_stays = drawn_box(
        run_dump(R"(Enter "cow" Enter "S" "s" Enter Enter "e" Enter "cow" Enter Enter "cow" Enter Left Enter)", "st"));
    EXPECT_EQ(slow.left - medium.left, 3);
    EXPECT_EQ(medium.left - fast.left, 7);
    EXPECT_EQ(kept.left, medium.left);
    EXPECT_EQ(speed_stays.left, slow.left);
}

TEST(EditorRun, LeavingWriteRestoresTheStrip) {
    const std::string scene = R"(Enter "house" Enter Down*8 Enter Enter "tree" Enter "-"*20 Right*20 Down*5 Enter )";
    const std::string before = run_dump(scene, "before");
    const std::string after = run_dump(scene + R"("w" Enter "On the farm" Enter "we sing." Esc)", "after");
    EXPECT_TRUE(same_picture_area(before, after));
    // The strip under the hint holds part of the picture.
    int drawn = 0;
    for (int y = 120; y <= 134; ++y)
        for (int x = 22; x <= 297; ++x) drawn += dump_pixel(before, x, y) != 0;
    EXPECT_GT(drawn, 0);
}

TEST(EditorRun, MarginToneWhileWriting) {
    const fs::path log = work_dir() / "sound.txt";
    RunResult r = run_program("--sound-log " + log.string() + " 1",
                              OPEN + R"("w" Enter ")" + std::string(45, 'x') + R"(" Left Right Esc)");
    EXPECT_EQ(r.status, 0);
    const std::string sounds = slurp(log);
    std::size_t count = 0;
    for (std::size_t at = sounds.find("tone 494 10"); at != std::string::npos; at = sounds.find("tone 494 10", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

bool same_command_area(const std::string& a, const std::string& b) {
    for (int y = 156; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(a, x, y) != dump_pixel(b, x, y)) return false;
    return true;
}

int picture_files() {
    int n = 0;
    for (auto& e : fs::directory_iterator(work_dir())) {
        std::string ext = e.path().extension().string();
        n += ext == ".fmp" || ext == ".FMP";
    }
    return n;
}

TEST(EditorRun, TheSaveQuestionComesExactlyWithAChange) {
    for (auto& e : fs::directory_iterator(work_dir())) fs::remove(e.path());
    const std::string cow = R"(Enter "cow" Enter Enter )";
    const std::string editor = run_dump(cow, "editor");
    const std::string picture_menu = run_dump("Enter", "menu", 1, false);
    // No change: "quit" leaves without a question.
    EXPECT_TRUE(same_command_area(run_dump(R"("q" Enter)", "quit-at-once"), picture_menu));
    // A change: the question; Escape keeps the editor and the picture.
    const std::string kept = run_dump(cow + R"("q" Enter Esc)", "escaped");
    EXPECT_TRUE(same_command_area(kept, editor));
    EXPECT_TRUE(same_picture_area(kept, editor));
    // Yes, then Escape at the drive question: nothing was saved, so the
    // editor stays with the picture.
    const std::string unsaved = run_dump(cow + R"("q" Enter Enter Esc)", "unsaved");
    EXPECT_TRUE(same_command_area(unsaved, editor));
    EXPECT_TRUE(same_picture_area(unsaved, editor));
    EXPECT_EQ(picture_files(), 0);
    // Yes and a save: the editor is left.
    const std::string saved = run_dump(cow + R"("q" Enter Enter "a" Enter "cows" Enter Space)", "saved");
    EXPECT_EQ(picture_files(), 1);
    EXPECT_TRUE(same_command_area(saved, picture_menu));
    // No: "clear" empties the picture and the editor goes on.
    const std::string cleared = run_dump(cow + R"("c" Enter "n" Enter)", "cleared");
    EXPECT_TRUE(same_command_area(cleared, editor));
    EXPECT_EQ(drawn_box(cleared).right, -1);
}

TEST(EditorRun, SafariAndMainStreetNames) {
    // Names of other sets are found in theirs, not in the Farm set.
    const Box lion = drawn_box(run_dump(R"(Enter "lion" Enter Enter)", "lion", 2));
    EXPECT_GT(lion.width(), 0);
    const Box bus = drawn_box(run_dump(R"(Enter "policecar" Enter Enter)", "police", 3));
    EXPECT_GT(bus.width(), 0);
    const Box none = drawn_box(run_dump(R"(Enter "lion" Enter Space)", "nolion", 1));
    EXPECT_EQ(none.right, -1);
}

}  // namespace
}  // namespace qm::e2e
