// SPDX-License-Identifier: GPL-3.0-or-later
// Undo (Ctrl+Z, #26) and redo (Ctrl+Y, #25) in the picture editor through
// the real program: the screen and the saved file's bytes after a step
// undone or redone against a run that never made it.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Into the editor of the Farm set: main menu "Picture", "Start a new
// picture".
const std::string OPEN = R"(Enter "s" Enter )";
// Saves the picture as "undo" on drive A: and waits for the editor's menu.
const std::string SAVE = R"("s" Enter "a" Enter "undo" Enter Space Wait:1 )";

const std::string COW = R"("d" Enter "cow" Enter Right*6 Enter )";
const std::string PIG = R"("d" Enter "pig" Enter Right*9 Enter )";

struct Outcome {
    std::string screen, file;
    int bells = 0;
};

// Plays the keys; the screen at the end, the file "undo" saved, if any, and
// the bells rung.
Outcome play(const std::string& keys) {
    const fs::path dir = work_dir();
    for (const char* f : {"undo.fmp", "screen.bin", "sound.txt"}) fs::remove(dir / f);
    const RunResult r = run_program(
        "--screen-dump " + (dir / "screen.bin").string() + " --sound-log " + (dir / "sound.txt").string() + " 1", keys);
    EXPECT_EQ(r.status, 0) << r.out;
    Outcome o;
    o.screen = slurp(dir / "screen.bin");
    EXPECT_EQ(o.screen.size(), 16384u);
    if (fs::exists(dir / "undo.fmp")) o.file = slurp(dir / "undo.fmp");
    const std::string sounds = slurp(dir / "sound.txt");
    for (std::size_t at = sounds.find("bell"); at != std::string::npos; at = sounds.find("bell", at + 1)) ++o.bells;
    return o;
}

void expect_same(const Outcome& got, const Outcome& want, const std::string& what) {
    EXPECT_TRUE(got.screen == want.screen) << what << ": the screen differs";
    EXPECT_EQ(got.file, want.file) << what;
}

TEST(Undo, EachCommandUndoneAndRedone) {
    struct Case {
        const char* name;
        std::string before;   // the picture the command starts from
        std::string command;  // one command that changes it
    } cases[] = {
        {"draw", "", COW},
        {"move", COW + PIG, R"("m" Enter "cow" Enter Left*5 "-"*3 Enter )"},
        // The cow moved to its own place comes in front of the pig: only
        // the order within the depth changes.
        {"move in front", COW + R"("d" Enter "pig" Enter Right*6 Enter )", R"("m" Enter "cow" Enter Enter )"},
        {"flip", COW + PIG, R"("f" Enter "cow" Enter )"},
        {"erase", COW + PIG, R"("e" Enter "pig" Enter )"},
        {"clear", COW + R"("w" Enter "Hi" Esc )", R"("c" Enter "n" Enter )"},
        {"write", COW, R"("w" Enter "Two cows" Esc )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string start = OPEN + c.before;
        const std::string changed = start + c.command;
        const Outcome before = play(start + SAVE);
        const Outcome after = play(changed + SAVE);
        ASSERT_NE(before.file, after.file) << "the command changed nothing";
        const std::string undone = changed + "#26 ";
        expect_same(play(undone + SAVE), before, "undone");
        const std::string redone = undone + "#25 ";
        expect_same(play(redone + SAVE), after, "redone");
    }
}

TEST(Undo, ToTheStartOfTheHistoryAndBack) {
    const std::string three = OPEN + COW + PIG + R"("w" Enter "Farm" Esc )";
    const Outcome empty = play(OPEN);
    const Outcome all = play(three + SAVE);
    const Outcome undone = play(three + "#26*3");
    EXPECT_TRUE(undone.screen == empty.screen);
    EXPECT_EQ(undone.bells, 0);
    // One more finds nothing: the bell, and the picture stays empty.
    const Outcome past = play(three + "#26*4");
    EXPECT_TRUE(past.screen == empty.screen);
    EXPECT_EQ(past.bells, 1);
    const Outcome back = play(three + "#26*4 #25*3 " + SAVE);
    expect_same(back, all, "redone to the end");
    EXPECT_EQ(back.bells, 1);
    EXPECT_EQ(play(three + "#26*4 #25*4").bells, 2);
}

TEST(Undo, ANewChangeAfterUndoDropsTheRedoSteps) {
    const std::string barn = OPEN + COW + PIG + R"(#26 "d" Enter "barn" Enter Left*9 Enter )";
    const Outcome got = play(barn + "#25 " + SAVE);
    expect_same(got, play(barn + SAVE), "redo after a new change");
    EXPECT_EQ(got.bells, 1);
    // A command that changed nothing keeps them.
    const Outcome escaped = play(OPEN + COW + PIG + R"(#26 "d" Enter Esc #25 )" + SAVE);
    expect_same(escaped, play(OPEN + COW + PIG + SAVE), "redo after an escaped draw");
    EXPECT_EQ(escaped.bells, 0);
}

TEST(Undo, ANewOrLoadedPictureHasNothingToUndo) {
    const std::string saved_cow = OPEN + COW + SAVE;
    struct Case {
        const char* name;
        std::string keys;
    } cases[] = {
        {"new picture", OPEN + "#26"},
        {"redo in a new picture", OPEN + "#25"},
        // Quit without saving, then "Start a new picture" again.
        {"after quitting", OPEN + COW + PIG + R"("q" Enter "n" Enter "s" Enter #26)"},
        // Saved, then loaded back from the picture menu.
        {"after loading", saved_cow + R"("q" Enter "l" Enter "a" Enter #26)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(play(c.keys).bells, 1);
    }
}

TEST(Undo, UndoingBackToTheKeptPictureLeavesItSaved) {
    // "quit" asks to save only a picture that differs from the one saved or
    // loaded last: the screen after it is the picture menu's when it does not.
    const Outcome menu = play(OPEN + R"("q" Enter)");
    auto same_command_area = [](const std::string& a, const std::string& b) {
        for (int y = 156; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (dump_pixel(a, x, y) != dump_pixel(b, x, y)) return false;
        return true;
    };
    struct Case {
        const char* name;
        std::string keys;
        bool asks;
    } cases[] = {
        {"new picture, a draw undone", OPEN + COW + "#26 ", false},
        {"new picture, a draw undone and redone", OPEN + COW + "#26 #25 ", true},
        {"saved, then a draw undone", OPEN + COW + SAVE + PIG + "#26 ", false},
        {"saved, then undone past it", OPEN + COW + PIG + SAVE + "#26 ", true},
        // An empty picture is never unsaved.
        {"saved, then undone to the empty picture", OPEN + COW + SAVE + "#26 ", false},
        {"loaded, then a draw undone", OPEN + COW + SAVE + R"("q" Enter "l" Enter "a" Enter )" + PIG + "#26 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = play(c.keys + R"("q" Enter)");
        EXPECT_EQ(!same_command_area(o.screen, menu.screen), c.asks);
    }
}

TEST(Undo, TheLastFiftyStepsAreKept) {
    // Cows drawn one after another at the same place: each draw is a step,
    // and the saved file counts them.
    auto cows = [](int n) {
        std::string keys = OPEN;
        for (int i = 0; i < n; ++i) keys += R"("d" Enter "cow" Enter Enter )";
        return keys;
    };
    struct Case {
        int draws, undos;
        int left;  // cows on the picture after the undos
        int bells;
    } cases[] = {
        {50, 50, 0, 0}, {50, 51, 0, 1}, {51, 50, 1, 0}, {51, 51, 1, 1}, {60, 51, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.draws) + " draws, " + std::to_string(c.undos) + " undos");
        const Outcome o = play(cows(c.draws) + "#26*" + std::to_string(c.undos) + " " + SAVE);
        EXPECT_EQ(o.bells, c.bells);
        expect_same(o, play(cows(c.left) + SAVE), "after the undos");
    }
}

}  // namespace
}  // namespace qm::e2e
