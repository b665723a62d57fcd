// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up loading, the menus and their keys, through the real program
// with a synthetic program disk.
#include <array>

#include "core/shell_state.h"
#include "e2e_support.h"
#include "fixture_files.h"
#include "scene/objects.h"

namespace qm::e2e {
namespace {

// A fresh program disk for the running test: the shared kinds in "gnx"
// files, the others in their set's files.
fs::path make_disk() {
    fs::path disk = work_dir() / "disk";
    fs::remove_all(disk);
    test::write_resource_files(disk);
    for (int set = 0; set < 3; ++set) {
        std::vector<std::string> own, shared;
        for (const char* k : object_names[set]) {
            const std::string name = k;
            (name == "boy" || name == "girl" || name == "man" || name == "moon" ? shared : own).push_back(name);
        }
        test::write_object_files(disk, scene_set_table[set].graphics_ext, own);
        test::write_object_files(disk, "gnx", shared);
    }
    return disk;
}

struct Outcome {
    RunResult result;
    std::string dump;
    std::string png;
    std::vector<std::string> sounds;
};

Outcome run_on(const fs::path& disk, const std::string& set, const std::string& keys, const std::string& more = "") {
    fs::path dir = work_dir();
    for (const char* f : {"screen.bin", "screen.png", "sound.log"}) fs::remove(dir / f);
    Outcome r;
    r.result = run_program("--program-dir " + disk.string() + " --screen-dump " + (dir / "screen.bin").string() +
                               " --screen-out " + (dir / "screen.png").string() + " --sound-log " +
                               (dir / "sound.log").string() + " " + more + " " + set,
                           keys);
    r.dump = slurp(dir / "screen.bin");
    r.png = slurp(dir / "screen.png");
    std::istringstream log(slurp(dir / "sound.log"));
    for (std::string line; std::getline(log, line);) r.sounds.push_back(line);
    return r;
}

const std::string report_of(const std::string& name) {
    return "ERROR: cannot complete loading of\n" + name + "\nCheck that Quillmere diskette is in default drive\n";
}

// With the fixture font a label's first cell shows glyph pixels at its
// left column and, right of the 5-pixel glyph, 2 when highlighted, 0 when
// normal.
bool highlighted(const std::string& dump, int x, int y) { return dump_pixel(dump, x + 5, y) == 2; }
bool normal(const std::string& dump, int x, int y) {
    return dump_pixel(dump, x, y) == 1 && dump_pixel(dump, x + 5, y) == 0;
}

TEST(EndToEndMenus, EveryMenuOfEverySetIsShown) {
    const fs::path disk = make_disk();
    for (const char* set : {"1", "2", "3"}) {
        Outcome main_menu = run_on(disk, set, "Wait:1");
        EXPECT_EQ(main_menu.result.status, 0) << set;
        EXPECT_EQ(main_menu.result.out, "") << set;
        ASSERT_EQ(main_menu.dump.size(), 16384u);
        EXPECT_TRUE(highlighted(main_menu.dump, 10, 160)) << set;
        EXPECT_TRUE(normal(main_menu.dump, 70, 160)) << set;
        EXPECT_TRUE(normal(main_menu.dump, 112, 160)) << set;
        EXPECT_EQ(dump_pixel(main_menu.dump, 0, 155), 2);
        EXPECT_EQ(dump_pixel(main_menu.dump, 319, 155), 2);
        // The first four object names stand at the right from the start
        // (the fixture's glyphs are solid blocks).
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dump_pixel(main_menu.dump, 256, 156 + 11 * i), 3) << set << i;

        for (const char* keys : {"Enter", R"("b" Enter)"}) {
            Outcome sub = run_on(disk, set, keys);
            EXPECT_EQ(sub.result.status, 0) << set << keys;
            EXPECT_TRUE(highlighted(sub.dump, 40, 160)) << set << keys;
            EXPECT_TRUE(normal(sub.dump, 40, 175)) << set << keys;
            EXPECT_TRUE(normal(sub.dump, 40, 190)) << set << keys;
            // The main menu's first label was cleared away.
            EXPECT_EQ(dump_pixel(sub.dump, 10, 160), 0) << set << keys;
        }
    }
}

TEST(EndToEndMenus, WalkingTheMenusComesBackToTheMainMenu) {
    const fs::path disk = make_disk();
    // Picture menu: each row returns to it (Escape at the drive question of
    // "Load an old picture", Escape in the editor of "Start a new picture");
    // Escape goes back. Then the book menu's rows (Escape at their drive
    // question) and "Return to Main Menu", and "Quit".
    Outcome r = run_on(disk, "1",
                       "Enter Enter Esc Space Enter Esc Esc "
                       R"(Space Enter "l" Enter Esc "s" Enter Esc Space Space Space Enter Esc "r" Enter )"
                       R"("q" Enter)");
    EXPECT_EQ(r.result.status, 0);
    EXPECT_TRUE(r.sounds.empty());
    // The run ended at the main menu with "Quit" highlighted.
    EXPECT_TRUE(highlighted(r.dump, 112, 160));
    EXPECT_TRUE(normal(r.dump, 10, 160));
    // If the last keys had been lost, the run would end in the book menu.
    EXPECT_EQ(dump_pixel(r.dump, 40, 175), 0);
}

TEST(EndToEndMenus, LetterSearchAndItsBell) {
    const fs::path disk = make_disk();
    Outcome r = run_on(disk, "1", R"("x" "Q" "7" Backspace Up Down Wait:1)");
    EXPECT_EQ(r.result.status, 0);
    EXPECT_EQ(r.sounds, (std::vector<std::string>{"bell", "bell", "bell"}));
    EXPECT_TRUE(highlighted(r.dump, 112, 160));
    EXPECT_TRUE(normal(r.dump, 10, 160));
}

TEST(EndToEndMenus, F1TwiceBringsTheBackgroundBack) {
    const fs::path disk = make_disk();
    Outcome plain = run_on(disk, "1", "Wait:1");
    Outcome once = run_on(disk, "1", "F1 Wait:1");
    Outcome twice = run_on(disk, "1", "F1 F1 Wait:1");
    ASSERT_FALSE(plain.png.empty());
    EXPECT_NE(once.png, plain.png);
    EXPECT_EQ(twice.png, plain.png);
    EXPECT_EQ(once.dump, plain.dump);
}

TEST(EndToEndMenus, PgDnStopsAtTheLastFourNames) {
    const fs::path disk = make_disk();
    Outcome five = run_on(disk, "2", "PgDn*5 Wait:1");
    Outcome six = run_on(disk, "2", "PgDn*6 Wait:1");
    Outcome nine = run_on(disk, "2", "PgDn*9 Wait:1");
    EXPECT_NE(five.dump, six.dump);
    EXPECT_EQ(six.dump, nine.dump);
    // Safari kinds 24-27: toucan, tree, woman, zebra.
    const int lengths[] = {6, 4, 5, 5};
    for (int i = 0; i < 4; ++i) {
        const int row = 156 + 11 * i;
        EXPECT_EQ(dump_pixel(nine.dump, 256 + 6 * (lengths[i] - 1), row), 3) << i;
        EXPECT_EQ(dump_pixel(nine.dump, 256 + 6 * lengths[i], row), 0) << i;
    }
    EXPECT_TRUE(nine.sounds.empty());
}

TEST(EndToEndMenus, MissingOrShortResourceFilesAreReportedByName) {
    {
        const fs::path disk = make_disk();
        fs::remove(disk / "letters.alf");
        Outcome r = run_on(disk, "1", "Esc");
        EXPECT_EQ(r.result.status, 0);
        EXPECT_EQ(r.result.out, report_of("letters.alf"));
    }
    {
        const fs::path disk = make_disk();
        test::write_file(disk / "punc.pnc", test::repeat_records(test::fixture_glyph(), 11));
        Outcome r = run_on(disk, "3", "Esc");
        EXPECT_EQ(r.result.status, 0);
        EXPECT_EQ(r.result.out, report_of("punc.pnc"));
    }
    {
        // An object file that is missing under both names waits for a key
        // after naming itself.
        const fs::path disk = make_disk();
        fs::remove(disk / "alligato.sfx");
        Outcome r = run_on(disk, "2", "Enter");
        EXPECT_EQ(r.result.status, 0);
        EXPECT_EQ(r.result.out, "ERROR: cannot open alligato.gnx" + report_of("pictures"));
    }
}

TEST(EndToEndMenus, PointerIsFoundOnDriveA) {
    const fs::path disk = make_disk();
    fs::path a = work_dir() / "drive-a";
    fs::create_directories(a);
    fs::rename(disk / "pointer.dat", a / "pointer.dat");
    Outcome found = run_on(disk, "1", "Esc", "--drive A=" + a.string());
    EXPECT_EQ(found.result.status, 0);
    EXPECT_EQ(found.result.out, "");

    fs::remove(a / "pointer.dat");
    Outcome missing = run_on(disk, "1", "Esc", "--drive A=" + a.string());
    EXPECT_EQ(missing.result.status, 0);
    EXPECT_EQ(missing.result.out, report_of("pointer"));
}

// The object name typed at "draw": at most 11 characters from column 30 of
// line 2, and capitals stored as small letters, so "COW" finds the cow.
TEST(EndToEndMenus, TextEntryStopsAtItsLimitAndFoldsCapitals) {
    const fs::path disk = make_disk();
    const std::string draw = R"(Enter "s" Enter Enter )";
    Outcome typed = run_on(disk, "1", draw + R"("COWCOWCOWCOWCOW" Wait:1)");
    EXPECT_EQ(typed.result.status, 0);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(dump_pixel(typed.dump, 30 + 6 * k, 175), 3) << k;
    EXPECT_EQ(dump_pixel(typed.dump, 30 + 6 * 11, 175), 0);
    EXPECT_EQ(dump_pixel(typed.dump, 29, 175), 0);
    EXPECT_TRUE(typed.sounds.empty());

    // Zibo stands in the picture area, waiting to place the cow; a name
    // not found would be answered on lines 2 and 3 instead.
    Outcome found = run_on(disk, "1", draw + R"("COW" Enter Wait:1)");
    EXPECT_EQ(found.result.status, 0);
    bool zibo = false;
    for (int y = 0; y < 155 && !zibo; ++y)
        for (int x = 0; x < 320 && !zibo; ++x) zibo = dump_pixel(found.dump, x, y) != 0;
    EXPECT_TRUE(zibo);
    EXPECT_EQ(dump_pixel(found.dump, 5, 190), 0);
}

}  // namespace
}  // namespace qm::e2e
