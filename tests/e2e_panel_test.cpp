// SPDX-License-Identifier: GPL-3.0-or-later
// Picks of the picture panel's tiles through the real program: each gives
// the screen, the sounds and the files of the keys its word or name stands
// for, a pick where nothing is asked does nothing at all, and "name it for
// me" names a picture or a book without replacing anything.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/scene_state.h"
#include "e2e_support.h"
#include "platform/dos_names.h"

namespace qm::e2e {
namespace {

struct Played {
    int status = -1;
    std::string dump;
    std::string sounds;
    // The drive's files by name, with their bytes.
    std::map<std::string, std::string> files;
};

// Plays a script on a set with drives A: and B: one folder of its own,
// filled first with the files of another run's drive when `from` is given.
Played play(const std::string& tag, const std::string& keys, int set = 1, const std::string& from = "",
            const std::string& options = "") {
    const fs::path drive = work_dir() / ("panel-drive-" + tag);
    const fs::path dump = work_dir() / ("panel-dump-" + tag + ".bin");
    const fs::path sounds = work_dir() / ("panel-sounds-" + tag + ".log");
    const fs::path printouts = work_dir() / ("panel-printouts-" + tag);
    fs::remove_all(drive);
    fs::remove_all(printouts);
    fs::create_directories(drive);
    if (!from.empty()) fs::copy(work_dir() / ("panel-drive-" + from), drive);
    Played r;
    r.status = run_program(options + " --drive A=" + drive.string() + " --drive B=" + drive.string() +
                               " --screen-dump " + dump.string() + " --sound-log " + sounds.string() + " --printouts " +
                               printouts.string() + " " + std::to_string(set),
                           keys)
                   .status;
    r.dump = slurp(dump);
    r.sounds = slurp(sounds);
    for (const auto& f : fs::directory_iterator(drive)) r.files[f.path().filename().string()] = slurp(f.path());
    if (fs::exists(printouts))
        for (const auto& f : fs::directory_iterator(printouts))
            if (f.path().extension() == ".png") r.files["printed " + f.path().filename().string()] = slurp(f.path());
    return r;
}

void expect_same(const Played& picks, const Played& keys) {
    EXPECT_EQ(picks.status, 0);
    ASSERT_EQ(picks.dump.size(), 16384u);
    EXPECT_TRUE(picks.dump == keys.dump) << "the screens differ";
    EXPECT_EQ(picks.sounds, keys.sounds);
    EXPECT_EQ(picks.files, keys.files);
}

// Into the editor, by keys.
const std::string EDITOR = R"(Enter "s" Enter )";
// A boy drawn at Zibo's first place.
const std::string BOY_DRAWN = EDITOR + R"(Enter "boy" Enter Enter )";
// Two boys, 80 pixels apart, and "move" asks which.
const std::string TWO_BOYS = BOY_DRAWN + R"(Enter "boy" Enter Left*20 Enter "m" Enter "boy" Enter )";
// Saved on drive A: as "pic", by keys.
const std::string SAVED = R"("s" Enter "a" Enter "pic" Enter )";

// Every object of every set, picked by number and by name, against its
// name typed: one picture of all 28 a set, saved, so that an object picked
// in another's place shows in the file and on the screen.
TEST(PanelPicks, EveryObjectOfEverySetIsItsNameTyped) {
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        std::string typed = EDITOR, by_number = EDITOR, by_name = EDITOR;
        for (int k = 0; k < OBJECTS_PER_SET; ++k) {
            const std::string name = object_names[set - 1][k];
            typed += "Enter \"" + name + "\" Enter Enter ";
            by_number += "Enter Pick:" + std::to_string(k) + " Enter ";
            by_name += "Enter Pick:" + name + " Enter ";
        }
        const std::string tag = std::to_string(set);
        const Played keys = play("objects-keys-" + tag, typed + SAVED + "Wait:1", set);
        ASSERT_EQ(keys.files.size(), 1u) << "the picture of typed names is saved";
        SCOPED_TRACE("by number");
        expect_same(play("objects-number-" + tag, by_number + SAVED + "Wait:1", set), keys);
        SCOPED_TRACE("by name");
        expect_same(play("objects-name-" + tag, by_name + SAVED + "Wait:1", set), keys);
    }
}

TEST(PanelPicks, EveryTileIsTheKeysOfItsWord) {
    // A saved picture on a disk of its own, for the chooser.
    const Played pictures = play("pictures", BOY_DRAWN + SAVED);
    ASSERT_EQ(pictures.files.size(), 1u);
    struct Case {
        const char* what;
        std::string picks, keys;
        const char* from = "";
    };
    const Case cases[] = {
        // The main menu, the picture menu and the book menu.
        {"the main menu's rows", "Pick:Book Pick:new Esc", R"(Space Enter "s" Enter Esc)"},
        {"the main menu's last row", "Pick:2", R"("q" Enter)"},
        {"an old picture loaded", "Pick:picture Pick:load Pick:drive_a Right Enter", R"(Enter Enter "a" Right Enter)",
         "pictures"},
        {"back to the main menu", "Pick:0 Pick:return Pick:quit", R"(Enter "r" Enter "q" Enter)"},
        {"a new picture by number", "Pick:0 Pick:1 Pick:0 Pick:cow Enter",
         R"(Enter "s" Enter Enter "cow" Enter Enter)"},
        // The editor's rows.
        {"draw", BOY_DRAWN + "Pick:draw Pick:cow Left*9 Enter", BOY_DRAWN + R"("d" Enter "cow" Enter Left*9 Enter)"},
        {"move", BOY_DRAWN + "Pick:move Pick:boy Left*3 Enter", BOY_DRAWN + R"("m" Enter "boy" Enter Left*3 Enter)"},
        {"flip", BOY_DRAWN + "Pick:flip Pick:boy", BOY_DRAWN + R"("f" Enter "boy" Enter)"},
        {"erase", BOY_DRAWN + "Pick:erase Pick:boy", BOY_DRAWN + R"("e" Enter "boy" Enter)"},
        {"write", BOY_DRAWN + "Pick:write \"Hi\" Enter", BOY_DRAWN + R"("w" Enter "Hi" Enter)"},
        {"save, drive and ready", BOY_DRAWN + "Pick:save Pick:drive_a Pick:ready \"pic\" Enter", BOY_DRAWN + SAVED},
        {"save on drive B", BOY_DRAWN + "Pick:save Pick:B Pick:ready \"pic\" Enter",
         BOY_DRAWN + R"("s" Enter "b" Enter "pic" Enter)"},
        {"clear, and no", BOY_DRAWN + "Pick:clear Pick:no", BOY_DRAWN + R"("c" Enter "n" Enter)"},
        {"quit, yes and a save", BOY_DRAWN + "Pick:quit Pick:yes Pick:A Pick:ready \"pic\" Enter",
         BOY_DRAWN + R"("q" Enter "y" Enter "a" Enter "pic" Enter)"},
        {"print", BOY_DRAWN + "Pick:print Pick:print_screen Tap:100,164 Esc",
         BOY_DRAWN + R"("p" Enter Enter Enter Esc)"},
        {"the print menu's last row", BOY_DRAWN + "Pick:print Pick:quit", BOY_DRAWN + R"("p" Enter "q" Enter)"},
        {"Zibo's speed", BOY_DRAWN + "Pick:draw Pick:cow \"s\" Pick:fast Left*3 Enter",
         BOY_DRAWN + R"(Enter "cow" Enter "s" "f" Enter Left*3 Enter)"},
        // Picking one of two.
        {"next, then this one", TWO_BOYS + "Pick:next Pick:this_one Up*5 Enter", TWO_BOYS + "Space Enter Up*5 Enter"},
        {"this one", TWO_BOYS + "Pick:this_one Up*5 Enter", TWO_BOYS + "Enter Up*5 Enter"},
        // The editor's undo and redo, to the start of the history, one
        // more (the bell), and back.
        {"undo and redo", BOY_DRAWN + R"("e" Enter "boy" Enter Pick:undo Pick:undo Pick:undo Pick:redo )" + SAVED,
         BOY_DRAWN + R"("e" Enter "boy" Enter #26 #26 #26 #25 )" + SAVED},
        // A book: its menus, its title and its save.
        {"a book made and saved",
         "Pick:book Pick:new Pick:A Pick:edit Pick:title \"T\" Enter \"A\" Enter Pick:quit Pick:save Pick:A "
         "Pick:ready \"bk\" Enter",
         R"("b" Enter "s" Enter "a" Enter "t" Enter "T" Enter "A" Enter "q" Enter "s" Enter "a" Enter )"
         R"("bk" Enter)",
         "pictures"},
        {"the book's print menu", "Pick:book Pick:new Pick:A Pick:print Pick:quit",
         R"("b" Enter "s" Enter "a" "p" Enter "q" Enter)", "pictures"},
        {"the book viewed", "Pick:book Pick:new Pick:A Pick:view Wait:9", R"("b" Enter "s" Enter "a" "v" Enter Wait:9)",
         "pictures"},
        {"a book's pages added, inserted, deleted and cleared",
         "Pick:book Pick:new Pick:A Pick:edit Pick:add Right Enter Esc Pick:insert Enter Esc Pick:delete Enter "
         "Pick:clear Pick:yes",
         R"("b" Enter "s" Enter "a" Enter "a" Enter Right Enter Esc "i" Enter Enter Esc "d" Enter Enter "c" Enter )"
         R"("y" Enter)",
         "pictures"},
        {"a book printed", "Pick:book Pick:new Pick:A Pick:print Pick:print_book Esc",
         R"("b" Enter "s" Enter "a" "p" Enter "p" Enter Esc)", "pictures"},
        {"the printer chosen", BOY_DRAWN + "Pick:print Pick:select_printer Esc",
         BOY_DRAWN + R"("p" Enter "s" Enter Esc)"},
        // A pick after a stray letter is the object's name alone.
        {"an object after a stray letter", EDITOR + R"(Enter "x" Pick:cow Enter)",
         EDITOR + R"(Enter "x" Backspace "cow" Enter Enter)"},
        // Picks of nothing: no change, no bell.
        {"picks of no tile at a menu", "Pick:3 Pick:99 Pick:nothing Enter", "Enter"},
        {"a pick of no object", EDITOR + R"(Enter Pick:28 "cow" Enter Enter)", EDITOR + R"(Enter "cow" Enter Enter)"},
        {"picks while Zibo is steered", EDITOR + R"(Enter "cow" Enter Pick:0 Pick:1 Enter)",
         EDITOR + R"(Enter "cow" Enter Enter)"},
        {"a pick at (Press any key to continue)", EDITOR + R"(Enter "zebra" Enter Pick:0 Enter Enter)",
         EDITOR + R"(Enter "zebra" Enter Enter Enter)"},
        {"a pick while the caption is written", BOY_DRAWN + R"("w" Enter "Hi" Pick:0 Pick:undo Enter)",
         BOY_DRAWN + R"("w" Enter "Hi" Enter)"},
        {"a pick of another question's tile", "Pick:ready Pick:drive_a Pick:this_one Enter", "Enter"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(n++);
        const Played keys = play("keys-" + tag, c.keys + " Wait:1", 1, *c.from ? "pictures" : "");
        expect_same(play("picks-" + tag, c.picks + " Wait:1", 1, *c.from ? "pictures" : ""), keys);
    }
}

// The name a run saved under: the one file its drive has that `before`
// did not.
std::string new_file(const Played& run, const Played* before) {
    std::string found;
    for (const auto& [name, bytes] : run.files)
        if (!before || !before->files.contains(name)) {
            EXPECT_TRUE(found.empty()) << "a second new file " << name;
            found = name;
        }
    return found;
}

TEST(PanelPicks, NameItForMeTakesAFreeNameAndReplacesNothing) {
    struct Case {
        const char* what;
        int set;
        std::string made;  // the keys up to the name question
        std::vector<std::string> names;
        bool book = false;  // made on a drive that holds a picture
    };
    const std::string name_it = "Pick:name_it Wait:1";
    const std::string save = R"("s" Enter "a" Enter )";
    const std::string new_book = R"("b" Enter "s" Enter "a" )";
    const Case cases[] = {
        {"after its object", 1, BOY_DRAWN + save, {"boy", "boy2", "boy3"}},
        {"a long name", 3, EDITOR + R"(Enter "firetruck" Enter Enter )" + save, {"firetruc", "firetru2"}},
        {"an empty picture", 1, EDITOR + save, {"picture", "picture2"}},
        {"a book after its title",
         1,
         new_book + R"(Enter "t" Enter "My Farm!" Enter "Me" Enter "q" Enter )" + save,
         {"myfarm", "myfarm2"},
         true},
        {"a book without a title", 1, new_book + save, {"book", "book2"}, true},
    };
    const Played picture = play("name-picture", BOY_DRAWN + SAVED);
    ASSERT_EQ(picture.files.size(), 1u);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Played before = c.book ? picture : Played{};
        std::string from = c.book ? "name-picture" : "";
        for (const std::string& expected : c.names) {
            const std::string tag = "name-" + std::to_string(n) + "-" + expected;
            const Played run = play(tag, c.made + name_it, c.set, from, "--speech");
            EXPECT_EQ(run.status, 0);
            const std::string saved = new_file(run, &before);
            EXPECT_EQ(saved.substr(0, saved.find('.')), expected);
            EXPECT_TRUE(parse_dos_name(saved).has_value()) << saved;
            // What was there stays as it was.
            for (const auto& [name, bytes] : before.files) EXPECT_EQ(run.files.at(name), bytes) << name;
            // The name is said first after the question's own words.
            const std::size_t asked = run.sounds.find('\n', run.sounds.find("wish to name the"));
            ASSERT_NE(asked, std::string::npos) << run.sounds;
            EXPECT_EQ(run.sounds.compare(asked + 1, expected.size() + 6, "say " + expected + ". "), 0) << run.sounds;
            before = run;
            from = tag;
        }
        ++n;
    }
}

TEST(PanelPicks, NameItForMeIsTheNameTyped) {
    const Played picked = play("typed-pick", BOY_DRAWN + R"("s" Enter "a" Enter Pick:name_it Wait:1)");
    const Played typed = play("typed-keys", BOY_DRAWN + R"("s" Enter "a" Enter "boy" Enter Wait:1)");
    expect_same(picked, typed);
    EXPECT_EQ(typed.files.size(), 1u);
}

// A child who cannot read: a cow and a tree drawn and saved from the start
// by tiles and taps on the picture alone, 14 of them, as the keys do it.
TEST(PanelPicks, ACowAndATreeSavedByTilesAlone) {
    const std::string taps[] = {
        "Pick:picture", "Pick:new",   "Pick:draw", "Pick:cow",     "Tap:120,70", "Tap:122,72",   "Pick:draw",
        "Pick:tree",    "Tap:122,72", "Pick:save", "Pick:drive_a", "Pick:ready", "Pick:name_it", "Tap:60,194",
    };
    std::string by_tiles;
    for (const std::string& tap : taps) by_tiles += tap + " ";
    const Played tiles = play("alone-tiles", by_tiles + "Wait:1");
    const Played keys = play("alone-keys", R"(Enter "s" Enter Enter "cow" Enter Left*10 Up*5 Enter )"
                                           R"(Enter "tree" Enter Enter "s" Enter "a" Enter "tree" Enter Enter Wait:1)");
    expect_same(tiles, keys);
    ASSERT_EQ(keys.files.size(), 1u);
    EXPECT_EQ(keys.files.begin()->first.substr(0, 5), "tree.");
}

TEST(PanelPicks, KeyScriptsRefuseBadPicks) {
    for (const char* bad : {"Pick:", "Pick:\"cow\""}) {
        SCOPED_TRACE(bad);
        const RunResult r = run_program("1", bad);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("bad pick in key script"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run_program("1", "Pick:0*3 Pick:cow Pick:999999999").status, 0);
}

}  // namespace
}  // namespace qm::e2e
