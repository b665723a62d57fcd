// SPDX-License-Identifier: GPL-3.0-or-later
// The picture editor's commands driven through their own keys, on a machine
// with synthetic object graphics and no font.
#include <gtest/gtest.h>

#include <cstring>

#include "picture/editor.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "scene_support.h"
#include "ui/menu_bar.h"

namespace qm {
namespace {

struct Editor : ::testing::Test {
    test::Machine m;
    Program& p = m.program;
    static constexpr int COW = 7, PIG = 17;
    Editor() {
        name_object_kinds(p);
        for (int k = 0; k < OBJECTS_PER_SET; ++k) test::set_solid_kind(p, k, 11, 9, static_cast<char>('1' + k % 3));
        p.scene.picture_saved = 1;
    }
    int run(const std::string& keys, int (*command)(Program&)) {
        m.script(keys);
        const int r = command(p);
        EXPECT_EQ(m.platform.script_left(), 0u) << keys;
        return r;
    }
    int live() const { return static_cast<int>(m.program.scene.model.live.size()); }
};

TEST_F(Editor, NamesAreFoundExactlyInEverySet) {
    for (int set = 0; set < 3; ++set) {
        p.shell.scene_set = set;
        name_object_kinds(p);
        for (int k = 0; k < OBJECTS_PER_SET; ++k) {
            EXPECT_EQ(find_object_name(p, object_names[set][k]), k) << object_names[set][k];
            if (k > 0) {
                EXPECT_LT(std::strcmp(object_names[set][k - 1], object_names[set][k]), 0);
            }
        }
        for (const char* wrong : {"", "cows", "Cow", "co", "police car", "owl", "zzz", "a"})
            EXPECT_FALSE(find_object_name(p, wrong)) << wrong;
    }
    for (unsigned char c : {'a', 'e', 'i', 'o', 'u', 'A', 'E', 'I', 'O', 'U'}) EXPECT_EQ(starts_with_vowel(c), 1);
    for (unsigned char c : {'b', 'y', 'Z', ' ', '\0'}) EXPECT_EQ(starts_with_vowel(c), 0);
}

TEST_F(Editor, AskingForAnObject) {
    struct Case {
        const char* keys;
        int verb;
        int result;
    } cases[] = {
        {"\"Cow\" Enter", VERB_DRAW, COW},
        {"\"cows\" Enter Space", VERB_DRAW, -1},  // the message waits for a key
        {"\"owl\" Enter Space", VERB_MOVE, -1},
        {"Enter Space", VERB_DRAW, -1},           // an empty name
        {"\"cow\" Enter Space", VERB_ERASE, -1},  // none placed
        {"\"co\" Esc", VERB_FLIP, -2},
    };
    for (auto& c : cases) {
        m.script(c.keys);
        EXPECT_EQ(ask_object_kind(p, c.verb), c.result) << c.keys;
        EXPECT_EQ(m.platform.script_left(), 0u) << c.keys;
    }
}

TEST_F(Editor, DrawPlacesInFrontOfItsDepthAndMarksTheChange) {
    p.scene.pointer = {100, 60, 5, 4};
    EXPECT_EQ(run("\"cow\" Enter Enter", draw_command), COMMAND_DONE);
    EXPECT_EQ(run("\"pig\" Enter Right Enter", draw_command), COMMAND_DONE);
    EXPECT_EQ(p.scene.picture_saved, 0);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, 1);
    placed_object* front = front_of_depth(p.scene.model.depth_table[5]);
    EXPECT_EQ(front->kind, PIG);
    EXPECT_EQ(front->x, 104);
    EXPECT_EQ(m.pixel(103, 60), 3);  // the pig (colour of kind 17) covers the cow
    EXPECT_EQ(m.pixel(96, 60), 2);
    // Escape while steering places nothing.
    EXPECT_EQ(run("\"barn\" Enter Left Esc", draw_command), 27);
    EXPECT_EQ(live(), 2);
    EXPECT_EQ(run("\"owl\" Enter Space", draw_command), 27);
}

TEST_F(Editor, MovingBringsTheObjectToTheFront) {
    p.scene.pointer = {100, 60, 5, 4};
    run("\"cow\" Enter Enter", draw_command);
    run("\"pig\" Enter Right Enter", draw_command);
    // The pointer went elsewhere; moving the cow starts at the cow.
    p.scene.pointer = {200, 100, 30, 4};
    EXPECT_EQ(run("\"cow\" Enter Enter", move_command), COMMAND_DONE);
    EXPECT_EQ(front_of_depth(p.scene.model.depth_table[5])->kind, COW);
    EXPECT_EQ(m.pixel(103, 60), 2);
    EXPECT_EQ(m.pixel(108, 60), 3);
    // A move to another place and depth cuts the old shape.
    EXPECT_EQ(run("\"cow\" Enter Down*10 \"-\"*20 Enter", move_command), COMMAND_DONE);
    EXPECT_EQ(m.pixel(96, 60), 0);
    placed_object* cow = p.scene.model.depth_table[25];
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->y, 100);
    EXPECT_EQ(cow->right - cow->left, 2 * 4);  // level 1: 9 x 7
    EXPECT_EQ(m.pixel(100, 100), 2);
    EXPECT_EQ(run("\"barn\" Enter Space", move_command), 27);
}

TEST_F(Editor, PickingWalksFrontToBackAndWrapsAround) {
    p.scene.pointer = {50, 50, 5, 4};
    run("\"cow\" Enter Enter", draw_command);                    // cow A at depth 5
    run("\"cow\" Enter Right*10 Enter", draw_command);           // cow B, in front of A
    run("\"cow\" Enter \"-\"*25 Right*10 Enter", draw_command);  // cow C at depth 30
    placed_object* b = front_of_depth(p.scene.model.depth_table[5]);
    placed_object* a = b->behind;
    placed_object* c = p.scene.model.depth_table[30];
    struct Case {
        const char* keys;
        placed_object* picked;
    } cases[] = {
        {"Enter", b}, {"Space Enter", a}, {"Space Space Enter", c}, {"Space*3 Enter", b}, {"\"x\" Up Space Enter", a},
    };
    for (auto& k : cases) {
        m.script(k.keys);
        EXPECT_EQ(pick_placed_object(p, COW, VERB_FLIP), k.picked) << k.keys;
        EXPECT_EQ(p.scene.pointer.pointer_x, k.picked->x);
        EXPECT_EQ(p.scene.pointer.pointer_depth, k.picked->depth);
    }
    m.script("Space Esc");
    EXPECT_EQ(pick_placed_object(p, COW, VERB_FLIP), nullptr);
    EXPECT_EQ(pick_placed_object(p, PIG, VERB_FLIP), nullptr);
    // A single object is taken without a key.
    run("\"pig\" Enter Enter", draw_command);
    m.script("");
    EXPECT_EQ(pick_placed_object(p, PIG, VERB_ERASE)->kind, PIG);
}

TEST_F(Editor, FlipTwiceAndEraseRestoreThePicture) {
    // An asymmetric cow over a barn.
    test::set_kind_rows(p, COW, 0, {"1110000", "1123000", "1100000"});
    p.scene.pointer = {100, 60, 8, 4};
    run("\"barn\" Enter Enter", draw_command);
    const VideoMemory barn_only = m.platform.video();
    run("\"cow\" Enter \"+\" Enter", draw_command);
    const VideoMemory with_cow = m.platform.video();
    EXPECT_EQ(run("\"cow\" Enter", flip_command), COMMAND_DONE);
    EXPECT_NE(m.platform.video(), with_cow);
    EXPECT_EQ(run("\"cow\" Enter", flip_command), COMMAND_DONE);
    EXPECT_EQ(m.platform.video(), with_cow);

    p.scene.picture_saved = 1;
    EXPECT_EQ(run("\"cow\" Enter", erase_command), COMMAND_DONE);
    EXPECT_EQ(m.platform.video(), barn_only);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, 0);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(p.scene.picture_saved, 0);
    // Erasing the last object leaves picture_saved as it was.
    p.scene.picture_saved = 1;
    EXPECT_EQ(run("\"barn\" Enter", erase_command), COMMAND_DONE);
    EXPECT_EQ(p.scene.picture_saved, 1);
    EXPECT_EQ(live(), 0);
}

TEST_F(Editor, TheSaveQuestionAndWhatQuitKeeps) {
    auto draw_one = [&] {
        p.scene.pointer = {100, 60, 5, 4};
        run("\"cow\" Enter Enter", draw_command);
        p.scene.caption.fill(' ');
        p.scene.caption[CAPTION_LENGTH] = '\0';
    };
    // Nothing changed: no question, the objects stay for the next start.
    EXPECT_EQ(run("", quit_command), LEAVE_MENU);

    draw_one();
    // Escape at the question: the editor goes on.
    EXPECT_EQ(run("Esc", quit_command), COMMAND_DONE);
    EXPECT_EQ(live(), 1);
    // Yes, then Escape at the drive question: the save did not happen, so
    // the picture stays.
    m.script("Enter Esc");
    EXPECT_EQ(quit_command(p), COMMAND_DONE);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(p.scene.picture_saved, 0);
    m.script("Enter Esc");
    EXPECT_EQ(clear_command(p), COMMAND_DONE);
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(p.scene.caption[0], ' ');
    // No: the picture and the caption are given up.
    EXPECT_EQ(run("\"n\" Enter", quit_command), LEAVE_MENU);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(p.scene.caption[0], '\0');
    EXPECT_EQ(p.scene.picture_saved, 1);

    draw_one();
    EXPECT_EQ(run("\"n\" Enter", clear_command), COMMAND_DONE);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, 0);
    for (auto* e : p.scene.model.depth_table) EXPECT_EQ(e, nullptr);
    EXPECT_EQ(m.pixel(100, 60), 0);
}

TEST_F(Editor, StartingANewPictureKeepsThePointer) {
    p.scene.pointer = {100, 60, 5, 11};
    run("\"cow\" Enter Enter", draw_command);
    p.scene.caption[0] = 'x';
    // The editor's menu: Escape runs quit, which asks; No leaves.
    m.script("Esc \"n\" Enter");
    EXPECT_EQ(start_new_picture(p, 0), LEAVE_MENU);
    run("\"cow\" Enter Enter", draw_command);
    p.scene.caption[0] = 'x';
    m.script("\"q\" Enter");
    p.scene.picture_saved = 1;
    EXPECT_EQ(start_new_picture(p, 1), LEAVE_MENU);
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(p.scene.caption[0], '\0');
    EXPECT_EQ(p.scene.pointer.pointer_step, 11);
    EXPECT_EQ(p.scene.pointer.pointer_x, 100);
}

TEST_F(Editor, TheObjectListGivesBackTheSceneInItsOrder) {
    // Two objects in one depth (the pig in front), one flipped, and one at
    // the farthest depth.
    test::place(p, COW, 100, 60, 5);
    test::place(p, PIG, 104, 60, 5)->flipped = 1;
    test::place(p, COW, 40, 30, DEPTH_COUNT - 1);
    const std::vector<object_place> places = object_places(p);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].kind, PIG);
    EXPECT_EQ(places[0].flipped, 1);
    place_objects(p, {});
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, 0);
    place_objects(p, places);
    EXPECT_EQ(object_places(p), places);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, 2);
    EXPECT_EQ(p.scene.model.kinds[PIG].placed_count, 1);
    EXPECT_EQ(front_of_depth(p.scene.model.depth_table[5])->kind, PIG);
}

TEST_F(Editor, TheHistoryIsBoundedInObjectsToo) {
    // A scene bigger than a picture file holds: fewer than 50 of its steps
    // fit, and those kept are the latest.
    constexpr int MANY = 1000, DRAWS = 60;
    for (int i = 0; i < MANY; ++i) test::place(p, PIG, 20 + i % 280, 20 + i % 120, i % DEPTH_COUNT);
    start_history(p);
    for (int i = 0; i < DRAWS; ++i) {
        m.script("Enter \"cow\" Enter Enter");
        ASSERT_EQ(editor_round(p), ROW_DONE);
    }
    const edit_history& h = p.scene.history;
    std::size_t kept = 0;
    for (const scene_step& s : h.undo) kept += s.objects.size();
    EXPECT_LE(kept, static_cast<std::size_t>(HISTORY_OBJECTS));
    EXPECT_LT(h.undo.size(), static_cast<std::size_t>(HISTORY_STEPS));
    EXPECT_GT(h.undo.size(), 0u);
    const int steps = static_cast<int>(h.undo.size());
    for (int i = 0; i < steps; ++i) ASSERT_EQ(undo_step(p), HISTORY_STEPPED);
    EXPECT_EQ(live(), MANY + DRAWS - steps);
    EXPECT_EQ(p.scene.model.kinds[COW].placed_count, DRAWS - steps);
    EXPECT_EQ(undo_step(p), HISTORY_NOTHING);
    for (int i = 0; i < steps; ++i) ASSERT_EQ(redo_step(p), HISTORY_STEPPED);
    EXPECT_EQ(live(), MANY + DRAWS);
    EXPECT_EQ(redo_step(p), HISTORY_NOTHING);
}

}  // namespace
}  // namespace qm
