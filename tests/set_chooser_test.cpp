// SPDX-License-Identifier: GPL-3.0-or-later
// The sets to start with, as pictures: the panel's three tiles, and which
// picks and keys choose.
#include "shell/set_chooser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixture_disk.h"
#include "test_support.h"

namespace qm {
namespace {

TEST(SetChooser, ShowsTheThreeSetsAsPicturesOfTheirObjects) {
    const test::TempDir dir("set-chooser");
    test::write_program_disk(dir.path);
    test::Machine m;
    m.platform.set_program_dir(dir.path.string());
    m.script("Pick:0");
    ASSERT_EQ(choose_scene_set(m.platform, false, "en"), 0);
    const panel_state& shown = m.platform.panel();
    EXPECT_EQ(shown.question, panel_question::scene_set);
    ASSERT_EQ(shown.tiles.size(), 3U);
    const char* names[] = {"Farm", "Safari", "Main Street"};
    for (std::size_t i = 0; i < 3; ++i) {
        const panel_picture& pic = shown.tiles[i].picture;
        EXPECT_EQ(shown.tiles[i].name, names[i]);
        // Two objects side by side: wider than tall, every pixel there.
        EXPECT_GT(pic.width, pic.height) << names[i];
        EXPECT_EQ(pic.pixels.size(), static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height));
        EXPECT_NE(std::count(pic.pixels.begin(), pic.pixels.end(), 0), static_cast<std::ptrdiff_t>(pic.pixels.size()))
            << names[i] << " is blank";
    }
    // Without the program disk's pictures the tiles keep their names.
    test::Machine bare;
    bare.platform.set_program_dir((dir.path / "none").string());
    bare.script("Pick:2");
    EXPECT_EQ(choose_scene_set(bare.platform, false, "en"), 2);
    ASSERT_EQ(bare.platform.panel().tiles.size(), 3U);
    EXPECT_EQ(bare.platform.panel().tiles[2].name, "Main Street");
}

// The question comes in the program's language, shown and said, in its
// voice; English, and a language the disk has no words for, as before.
TEST(SetChooser, AsksInTheProgramsLanguage) {
    const struct {
        const char* language;
        std::vector<std::string> names;
        std::vector<std::string> heard;
    } cases[] = {
        {"en",
         {"Farm", "Safari", "Main Street"},
         {"say Which pictures do you want to make? Farm, Safari or Main Street?"}},
        {"de",
         {"Bauernhof", "Safari",
          "Hauptstra\xc3\x9f"
          "e"},
         {"voice de",
          "say Welche Bilder m\xc3\xb6"
          "chtest du machen? Bauernhof, Safari oder Hauptstra\xc3\x9f"
          "e?"}},
        {"uk",
         {"\xd0\xa4\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0", "\xd0\xa1\xd0\xb0\xd1\x84\xd0\xb0\xd1\x80\xd1\x96",
          "\xd0\x92\xd1\x83\xd0\xbb\xd0\xb8\xd1\x86\xd1\x8f"},
         {"voice uk",
          "say \xd0\xaf\xd0\xba\xd1\x96 \xd0\xbc\xd0\xb0\xd0\xbb\xd1\x8e\xd0\xbd\xd0\xba\xd0\xb8 \xd1\x82\xd0\xb8 "
          "\xd1\x85\xd0\xbe\xd1\x87\xd0\xb5\xd1\x88 \xd0\xb7\xd1\x80\xd0\xbe\xd0\xb1\xd0\xb8\xd1\x82\xd0\xb8? "
          "\xd0\xa4\xd0\xb5\xd1\x80\xd0\xbc\xd0\xb0, \xd0\xa1\xd0\xb0\xd1\x84\xd0\xb0\xd1\x80\xd1\x96 \xd1\x87\xd0\xb8 "
          "\xd0\x92\xd1\x83\xd0\xbb\xd0\xb8\xd1\x86\xd1\x8f?"}},
        {"ja",
         {"Farm", "Safari", "Main Street"},
         {"say Which pictures do you want to make? Farm, Safari or Main Street?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::Machine m;
        m.platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
        m.script("Pick:1");
        ASSERT_EQ(choose_scene_set(m.platform, true, c.language), 1);
        std::vector<std::string> names;
        for (const panel_tile& t : m.platform.panel().tiles) names.push_back(t.name);
        EXPECT_EQ(names, c.names);
        std::vector<std::string> heard;
        for (const std::string& line : m.platform.sound_log())
            if (line.starts_with("say ") || line.starts_with("voice ")) heard.push_back(line);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(SetChooser, APickOrTheSetsNumberChoosesAndEscapeGivesUp) {
    const test::TempDir dir("set-chooser-keys");
    test::write_program_disk(dir.path);
    struct Case {
        const char* keys;
        std::optional<int> set;
    };
    const Case cases[] = {
        {"Pick:1", 1},
        {"Pick:main_street", 2},
        {"\"3\"", 2},
        {"\"1\"", 0},
        {"\"x\" Enter Pick:2", 2},        // other keys do nothing
        {"Pick:3 Tap:100,100 \"2\"", 1},  // no such tile; a tap on the screen
        {"\"4\" Esc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        test::Machine m;
        m.platform.set_program_dir(dir.path.string());
        m.script(c.keys);
        EXPECT_EQ(choose_scene_set(m.platform, false, "en"), c.set);
    }
    // A run out of keys (a window closed) ends the wait as every wait ends.
    test::Machine m;
    m.platform.set_program_dir(dir.path.string());
    m.script("\"x\"");
    EXPECT_THROW(choose_scene_set(m.platform, false, "en"), ProgramEnd);
}

}  // namespace
}  // namespace qm
