// SPDX-License-Identifier: GPL-3.0-or-later
// The picture panel from the program's side: the questions it is told in
// the order they are asked, the objects' pictures, and which key reads take
// a pick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "fixture_disk.h"
#include "platform/key_script.h"
#include "scene/objects.h"
#include "scene_support.h"
#include "shell/startup.h"
#include "test_support.h"

namespace qm {
namespace {

// One line for a panel: its question, then its tiles' names, the
// highlighted one with "*"; for the objects only the outlined names.
std::string described(const panel_state& panel) {
    static const char* const questions[] = {"none", "objects", "menu", "drive", "ready", "pick", "name"};
    std::string line = questions[static_cast<int>(panel.question)];
    for (const panel_tile& tile : panel.tiles) {
        if (panel.question == panel_question::object_name && !tile.outlined) continue;
        line += " " + (tile.id.empty() ? tile.name : tile.id) + (tile.highlighted ? "*" : "");
    }
    return line;
}

// A front end that notes the panel whenever the program waits with one
// it has not shown yet, as a window redraws it.
class RecordingPlatform : public HeadlessPlatform {
public:
    std::vector<std::string> shown;

protected:
    void host_wait(int timeout_ms) override {
        if (panel_serial() != drawn_) {
            drawn_ = panel_serial();
            shown.push_back(described(panel()));
        }
        HeadlessPlatform::host_wait(timeout_ms);
    }

private:
    std::uint64_t drawn_ = 0;
};

std::string fixture_disk() {
    static const std::string dir = [] {
        const auto path = test::process_temp_dir("panel-disk");
        test::write_program_disk(path);
        return path.string();
    }();
    return dir;
}

TEST(Panel, TheQuestionsComeInTheOrderTheyAreAsked) {
    RecordingPlatform platform;
    Program program{platform};
    platform.set_video_mode(4);
    platform.set_program_dir(fixture_disk());
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(parse_key_script(R"(Enter "s" Enter Enter "c" "o" Backspace Backspace Pick:cow Wait:1 Enter)"
                                 R"( "m" Enter Pick:cow Wait:1)",
                                 keys, error))
        << error;
    platform.set_script(std::move(keys));
    // The script used up ends the run at its next key wait.
    EXPECT_THROW(program_main(program, {"1"}), ProgramEnd);
    const std::string editor = "menu draw* move flip erase write save clear print quit undo redo";
    EXPECT_EQ(platform.shown, (std::vector<std::string>{
                                  "menu picture* book quit",
                                  "menu load* new return",
                                  "menu load new* return",
                                  editor,
                                  "objects",
                                  "objects car cat chicken cloud cow",
                                  "objects cow",
                                  "objects car cat chicken cloud cow",
                                  "objects",
                                  // Zibo steered: nothing to choose.
                                  "none",
                                  editor,
                                  "menu draw move* flip erase write save clear print quit undo redo",
                                  "objects",
                                  // One cow: nothing to pick from; steered.
                                  "none",
                              }));
}

TEST(Panel, WordTilesHaveTheProgramDisksPictures) {
    // A program disk with panel.pix: a 2 x 1 picture for "picture", a
    // 1 x 2 one for "drive_a" (one byte a row, four pixels a byte).
    const test::TempDir dir("panel-pictures");
    test::write_program_disk(dir.path);
    std::string pix = std::string("QPIX") + '\x02' + '\0';
    auto add = [&pix](const std::string& id, char width, char height, const std::string& rows) {
        pix += id + std::string(16 - id.size(), '\0') + width + '\0' + height + '\0' + '\0' + '\0' + rows;
    };
    add("picture", 2, 1, "\x60");      // 1 2
    add("drive_a", 1, 2, "\xc0\x40");  // 3, then 1
    dir.file("panel.pix", pix);
    struct Case {
        const char* keys;  // up to the question
        panel_question question;
        int tile;
        panel_picture picture;
    };
    const Case cases[] = {
        {"", panel_question::menu, 0, {2, 1, {1, 2}}},
        {"", panel_question::menu, 1, {}},
        {"Enter Enter", panel_question::drive, 0, {1, 2, {3, 1}}},
        {"Enter Enter", panel_question::drive, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " tile " + std::to_string(c.tile));
        test::Machine m;
        m.platform.set_program_dir(dir.path.string());
        m.script(c.keys);
        EXPECT_THROW(program_main(m.program, {"1"}), ProgramEnd);
        const panel_state& shown = m.platform.panel();
        ASSERT_EQ(shown.question, c.question);
        EXPECT_EQ(shown.tiles.at(static_cast<std::size_t>(c.tile)).picture, c.picture);
    }
}

// The program disk's own panel.pix has a picture for every word tile the
// program shows (Zibo's speeds aside, which have none): the ids agree.
TEST(Panel, EveryWordTileHasItsPictureOnTheProgramDisk) {
    const test::TempDir dir("panel-disk");
    std::filesystem::copy(QUILLMERE_SOURCE_DIR "/data", dir.path / "program", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(dir.path / "a");
    const std::string boy = R"(Enter "s" Enter Enter "boy" Enter Enter )";
    // To the book's commands, with a picture saved on drive A: first.
    const std::string book =
        boy + R"("s" Enter "a" Enter "pic" Enter Enter "q" Enter "r" Enter "b" Enter "s" Enter "a" )";
    struct Case {
        std::string keys;  // up to the question
        const char* ids;   // its tiles
    };
    const Case cases[] = {
        {"", "picture book quit"},
        {"Enter", "load new return"},
        {R"(Enter "s" Enter)", "draw move flip erase write save clear print quit undo redo"},
        {R"(Enter "s" Enter "s" Enter)", "drive_a drive_b drive_c drive_d"},
        {R"(Enter "s" Enter "s" Enter "a")", "ready"},
        {R"(Enter "s" Enter "s" Enter "a" Enter)", "name_it"},
        {boy + R"("q" Enter)", "yes no"},
        {R"(Enter "s" Enter "p" Enter)", "print_screen select_printer quit"},
        {boy + R"(Enter "boy" Enter Left*20 Enter "m" Enter "boy" Enter)", "next this_one"},
        {book, "edit view print save quit"},
        {book + "Enter", "add insert delete clear title quit"},
        {book + R"("p" Enter)", "print_book select_printer quit"},
        {book + R"("s" Enter "a" Enter)", "name_it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        for (const auto& f : std::filesystem::directory_iterator(dir.path / "a")) std::filesystem::remove(f.path());
        test::Machine m;
        m.platform.set_program_dir((dir.path / "program").string());
        m.platform.files().set_drive(1, (dir.path / "a").string());
        m.script(c.keys);
        EXPECT_THROW(program_main(m.program, {"1"}), ProgramEnd);
        std::string ids;
        for (const panel_tile& tile : m.platform.panel().tiles) {
            ids += (ids.empty() ? "" : " ") + tile.id;
            EXPECT_FALSE(tile.picture.pixels.empty()) << tile.id;
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(Panel, AnObjectsPictureIsItsNearImageOnTheBackground) {
    test::Machine m;
    Program& p = m.program;
    const std::vector<std::string> rows = {"0123", "3210", "0000", "1001", "0330"};
    struct Case {
        const char* what;
        int phase;
    };
    for (const Case c : {Case{"whole bytes", 0}, Case{"a row starting in its byte", 3}}) {
        SCOPED_TRACE(c.what);
        size_record& near = p.scene.model.kinds[4].sizes[static_cast<std::size_t>(size_level_for_depth(0))];
        near.set_images(test::pack(test::image_from_rows(rows, c.phase)),
                        test::pack(test::image_from_rows(test::mask_rows(rows), c.phase)));
        const panel_picture picture = near_picture(p, 4);
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 5);
        std::string got;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            got += static_cast<char>('0' + picture.pixels[i]) + std::string(i % 4 == 3 ? "|" : "");
        EXPECT_EQ(got, "0123|3210|0000|1001|0330|");
    }
    // A kind without images, and no kind: no picture.
    EXPECT_TRUE(near_picture(p, 5).pixels.empty());
    EXPECT_TRUE(near_picture(p, OBJECTS_PER_SET).pixels.empty());
    EXPECT_TRUE(near_picture(p, -1).pixels.empty());
}

TEST(Panel, OnlyTheReadThatAsksTakesAPickOfOneOfItsTiles) {
    test::Machine m;
    Program& p = m.program;
    panel_asked asked{{panel_question::pick, std::vector<panel_tile>(2)}};
    asked.panel.tiles[0].name = "next";
    asked.panel.tiles[1].name = "this one";
    struct Case {
        const char* what;
        std::vector<int> picks;  // before the key "k"
        bool asking;
        int tile;  // what read_key_or_pick gives first: a tile, or -1 the key
    };
    const Case cases[] = {
        {"a pick of a tile", {1}, true, 1},
        {"the first tile", {0}, true, 0},
        {"a pick past the last tile", {2, 99}, true, -1},
        {"a pick where nothing is asked", {0, 1}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int tile : c.picks) m.platform.type_pick(tile);
        m.platform.type_code('k');
        screen_point at;
        const int key = c.asking ? read_key_or_pick(p, at, asked) : read_key_or_tap(p, at);
        if (c.tile >= 0) {
            EXPECT_EQ(key, KEY_TAP);
            EXPECT_EQ(at.tile, c.tile);
            // Off the screen: no word is found where a pick lands.
            EXPECT_LT(at.x, 0);
            EXPECT_EQ(read_key(p), 'k');
        } else {
            EXPECT_EQ(key, 'k');
        }
        if (c.asking) {
            EXPECT_EQ(m.platform.panel().question, panel_question::pick);
        }
    }
    EXPECT_TRUE(m.platform.sound_log().empty()) << "no bell";
    // A read that asks nothing takes the question away when it waits; a
    // question asked again as it was is not set anew.
    m.platform.type_code('a');
    screen_point at;
    read_key_or_pick(p, at, asked);
    const std::uint64_t serial = m.platform.panel_serial();
    m.platform.type_code('b');
    read_key_or_pick(p, at, asked);
    EXPECT_EQ(m.platform.panel_serial(), serial);
    m.script("\"z\"");
    EXPECT_EQ(read_key(p), 'z');
    EXPECT_EQ(m.platform.panel().question, panel_question::none);
}

TEST(Panel, KeyScriptsReadPicks) {
    struct Case {
        const char* script;
        std::vector<std::string> items;  // "#K" or "NAME"
    };
    const Case cases[] = {
        {"Pick:0", {"#0"}},
        {"Pick:27*2 Pick:cow", {"#27", "#27", "cow"}},
        {"Pick:this_one Pick:Picture", {"this_one", "Picture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        KeyScript script;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.script, script, error)) << error;
        std::vector<std::string> got;
        for (ScriptItem item; script.peek(item); script.pop()) {
            EXPECT_TRUE(item.pick);
            EXPECT_EQ(item.code_count, 0);
            got.push_back(item.pick_name.empty() ? "#" + std::to_string(item.pick_tile) : item.pick_name);
        }
        EXPECT_EQ(got, c.items);
    }
    for (const char* bad : {"Pick:", "Pick:\"a\"", "Pick"}) {
        KeyScript script;
        std::string error;
        EXPECT_FALSE(parse_key_script(bad, script, error)) << bad;
    }
}

}  // namespace
}  // namespace qm
