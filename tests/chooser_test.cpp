// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "platform/files.h"
#include "screen/areas.h"
#include "test_support.h"
#include "ui/chooser.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using Drive = test::TempDir;

// Names NAME0 .. NAMEn-1 as the directory search would give them.
void fill_list(Program& p, int count) {
    // Only the first count entries are written; whatever the list held beyond them stays, so the
    // choosers must be given the same count or a smaller one.
    for (int i = 0; i < count; ++i) {
        char name[16];
        // The letter plus a number padded on the right to 7 places gives 8 characters, so i = 30
        // becomes N30 and five blanks. With the terminator that is the 9 bytes copied below.
        std::snprintf(name, sizeof name, "N%-7d", i);
        std::memcpy(p.ui.file_list[static_cast<std::size_t>(i)].data(), name, 9);
    }
    p.ui.file_count = count;
}

int bells(const test::Machine& m) {
    return static_cast<int>(std::count(m.platform.sound_log().begin(), m.platform.sound_log().end(), "bell"));
}

// One key press and what must hold after it. top is the list index of the first name on the page
// and sel the slot within the page, so the highlighted name is top + sel.
struct Step {
    int scan;
    grid_action action;
    int top, sel;  // after the key
};

// A run of keys on one grid and one list length. The steps share a single position that starts at
// start, so a row's expected values depend on the rows before it, and inserting a step changes
// what follows.
struct Walk {
    const char* what;
    const grid_layout* grid;
    int count;
    grid_position start;
    std::vector<Step> steps;
};

// The rows show FILE_GRID as 3 columns with 30 slots and AVAILABLE_GRID as 2 columns with 16. PgDn
// moves a full page while plenty of names remain and otherwise one row: with 70 names top goes 0,
// 30, 33. A scroll that would put the highlight past the end pulls it back: 32 names at slot 29
// scroll to top 3, where slot 29 would be index 32, so sel becomes 28, the last name at index 31.
TEST(GridChooser, KeysMoveTheHighlightAndScrollAsTheTableSays) {
    const Walk walks[] = {
        {"one name: every key but Home and End rings",
         &FILE_GRID,
         1,
         {0, 0},
         {{KEY_UP, GRID_BELL, 0, 0},
          {KEY_DOWN, GRID_BELL, 0, 0},
          {KEY_LEFT, GRID_BELL, 0, 0},
          {KEY_RIGHT, GRID_BELL, 0, 0},
          {KEY_PGUP, GRID_BELL, 0, 0},
          {KEY_PGDN, GRID_BELL, 0, 0},
          {KEY_HOME, GRID_MOVE, 0, 0},
          {KEY_END, GRID_MOVE, 0, 0},
          {74, GRID_BELL, 0, 0},
          {76, GRID_BELL, 0, 0},
          {78, GRID_BELL, 0, 0},
          {KEY_F1, GRID_BELL, 0, 0}}},
        {"30 names fit one page",
         &FILE_GRID,
         30,
         {0, 27},
         {{KEY_PGDN, GRID_BELL, 0, 27},
          {KEY_DOWN, GRID_BELL, 0, 27},
          {KEY_RIGHT, GRID_MOVE, 0, 28},
          {KEY_RIGHT, GRID_MOVE, 0, 29},
          {KEY_RIGHT, GRID_BELL, 0, 29},
          {KEY_UP, GRID_MOVE, 0, 26},
          {KEY_LEFT, GRID_MOVE, 0, 25},
          {KEY_HOME, GRID_MOVE, 0, 0},
          {KEY_LEFT, GRID_BELL, 0, 0},
          {KEY_UP, GRID_BELL, 0, 0},
          {KEY_END, GRID_MOVE, 0, 29}}},
        {"31 names: Down from the bottom row scrolls one row",
         &FILE_GRID,
         31,
         {0, 27},
         {{KEY_DOWN, GRID_PAGE, 3, 27},
          {KEY_RIGHT, GRID_BELL, 3, 27},
          {KEY_DOWN, GRID_BELL, 3, 27},
          {KEY_UP, GRID_MOVE, 3, 24},
          {KEY_PGUP, GRID_PAGE, 0, 24}}},
        {"31 names: PgDn rings below the threshold of 3", &FILE_GRID, 31, {0, 27}, {{KEY_PGDN, GRID_BELL, 0, 27}}},
        {"70 names: a full page, then one row",
         &FILE_GRID,
         70,
         {0, 4},
         {{KEY_PGDN, GRID_PAGE, 30, 4},
          {KEY_PGDN, GRID_PAGE, 33, 4},
          {KEY_PGUP, GRID_PAGE, 3, 4},
          {KEY_PGUP, GRID_PAGE, 0, 4},
          {KEY_PGUP, GRID_BELL, 0, 4}}},
        {"40 names: Down until the bell",
         &FILE_GRID,
         40,
         {0, 27},
         {{KEY_DOWN, GRID_PAGE, 3, 27},
          {KEY_DOWN, GRID_PAGE, 6, 27},
          {KEY_DOWN, GRID_PAGE, 9, 27},
          {KEY_DOWN, GRID_PAGE, 12, 27},
          {KEY_DOWN, GRID_BELL, 12, 27},
          {KEY_HOME, GRID_MOVE, 12, 0},
          {KEY_END, GRID_MOVE, 12, 27},
          {KEY_PGUP, GRID_PAGE, 0, 27}}},
        {"PgDn by one row pulls the highlight onto the last name",
         &FILE_GRID,
         32,
         {0, 29},
         {{KEY_PGDN, GRID_PAGE, 3, 28}}},
        {"two columns: PgDn by one row, highlight kept on a name",
         &AVAILABLE_GRID,
         17,
         {0, 15},
         {{KEY_PGDN, GRID_PAGE, 2, 14},
          {KEY_PGDN, GRID_BELL, 2, 14},
          {KEY_RIGHT, GRID_BELL, 2, 14},
          {KEY_DOWN, GRID_BELL, 2, 14},
          {KEY_UP, GRID_MOVE, 2, 12},
          {KEY_PGUP, GRID_PAGE, 0, 12}}},
        {"two columns: a full next page",
         &AVAILABLE_GRID,
         40,
         {0, 3},
         {{KEY_PGDN, GRID_PAGE, 16, 3},
          {KEY_PGDN, GRID_PAGE, 18, 3},
          {KEY_END, GRID_MOVE, 18, 15},
          {KEY_DOWN, GRID_PAGE, 20, 15},
          {KEY_DOWN, GRID_PAGE, 22, 15},
          {KEY_DOWN, GRID_PAGE, 24, 15},
          {KEY_DOWN, GRID_BELL, 24, 15},
          {KEY_LEFT, GRID_MOVE, 24, 14},
          {KEY_LEFT, GRID_BELL, 24, 14}}},
    };
    for (const Walk& w : walks) {
        // A copy, because grid_key changes the position it is given and the table is const.
        grid_position pos = w.start;
        for (std::size_t i = 0; i < w.steps.size(); ++i) {
            const Step& s = w.steps[i];
            // This call makes the move, so it has to come before the two checks of pos below.
            EXPECT_EQ(grid_key(*w.grid, pos, w.count, s.scan), s.action) << w.what << ", step " << i;
            EXPECT_EQ(pos.top, s.top) << w.what << ", step " << i;
            EXPECT_EQ(pos.sel, s.sel) << w.what << ", step " << i;
            // ASSERT ends the whole test here, since the later steps would start from a highlight
            // that stands on no name.
            ASSERT_LT(pos.top + pos.sel, w.count) << w.what << ", step " << i;
        }
    }
}

// The counterpart of the 32-name walk above: with one name more, top 3 plus slot 29 is index 32,
// the last of 33, so the highlight need not be pulled back.
TEST(GridChooser, ShortLastPageAfterOneRowScrollKeepsTheHighlightOnAName) {
    // 33 names, highlight in the last slot: PgDn scrolls a row (count - last
    // = 3) and the page now ends at index 32, slot 29 still exists.
    grid_position pos{0, 29};
    EXPECT_EQ(grid_key(FILE_GRID, pos, 33, KEY_PGDN), GRID_PAGE);
    EXPECT_EQ(pos.top, 3);
    EXPECT_EQ(pos.sel, 29);
    EXPECT_EQ(page_last(pos.top, 33, 30), 32);
}

TEST(ChooseFile, ReturnTakesTheHighlightedNameEscapeLeavesTheDestination) {
    test::Machine m;
    fill_list(m.program, 31);
    m.script("Down*9 Down Enter");  // bottom-left slot, then a one-row scroll
    char dest[13] = "untouched";
    EXPECT_EQ(choose_file(m.program, dest, 31), NAME_CHOSEN);
    // Nine Downs of 3 slots reach slot 27; the tenth keeps that slot and raises top to 3, and 3 +
    // 27 = 30.
    EXPECT_STREQ(dest, "N30     ");
    EXPECT_EQ(bells(m), 0);

    // Up, Left and PgUp ring because the highlight is on the first name, and #65 rings as a key
    // the grid does not use. Those are the 4 bells expected below; Right then moves to N1.
    m.script("Up Left PgUp #65 Right Enter");
    EXPECT_EQ(choose_file(m.program, dest, 31), NAME_CHOSEN);  // a new call starts at the first name
    EXPECT_STREQ(dest, "N1      ");
    EXPECT_EQ(bells(m), 4);

    // dest still holds N1 from the last choice. It is refilled because Right puts the highlight on
    // N1 again, so a name copied in spite of Esc would otherwise go unnoticed.
    std::strcpy(dest, "untouched");
    m.script("Right Esc");
    EXPECT_EQ(choose_file(m.program, dest, 31), LEAVE_MENU);
    EXPECT_STREQ(dest, "untouched");
}

TEST(ChooseFile, TheHighlightLeavesNoBarOverTheBlanksOfAShortName) {
    test::Machine m;
    Program& p = m.program;
    // Each image is a single solid colour, so one pixel tells which image was drawn there last.
    p.resources.cell_images[0] = test::image_from_rows({"000000", "000000"});
    p.resources.cell_images[1] = test::image_from_rows({"111111", "111111"});
    p.resources.cell_images[2] = test::image_from_rows({"333333", "333333"});
    fill_list(p, 3);
    // The highlight goes through slots 0, 1, 2 and back to 1, which leaves one abandoned slot on
    // either side of the taken name.
    m.script("Right Right Left Enter");
    char dest[13] = {};
    EXPECT_EQ(choose_file(p, dest, 3), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N1      ");
    // The two rows are the height of the images above, and 48 pixels are 8 characters of 6, the
    // full padded name with its blanks.
    for (int y = 1; y <= 2; ++y)
        for (int x = 0; x < 48; ++x) {
            EXPECT_EQ(m.pixel(17 + x, y), 0) << x << "," << y;   // slot 0, left at once
            EXPECT_EQ(m.pixel(229 + x, y), 0) << x << "," << y;  // slot 2, left again
            EXPECT_EQ(m.pixel(123 + x, y), 3) << x << "," << y;  // the taken name stays marked
        }

    // The two-column chooser, which also takes the highlight off the taken
    // name unless it is told to keep it.
    clear_screen(p);
    p.book.book_saved = 1;
    // Right and Left visit the second name and return to the first, so one column has been left by
    // a key and the other taken by Enter; both must end up without a bar.
    m.script("Right Left Enter");
    EXPECT_EQ(choose_available(p, dest, 3, 0), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N0      ");
    for (int y = 31; y <= 32; ++y)
        for (int x = 0; x < 48; ++x) {
            EXPECT_EQ(m.pixel(123 + x, y), 0) << x << "," << y;
            EXPECT_EQ(m.pixel(227 + x, y), 0) << x << "," << y;
        }
}

TEST(ChooseAvailable, KeepsItsPlaceUntilToldToForgetItAndNeverPassesTheCount) {
    test::Machine m;
    fill_list(m.program, 40);
    m.program.book.book_saved = 0;
    char dest[13] = {};
    // PgDn brings top to 16 and Right moves to slot 1, hence N17.
    m.script("PgDn Right Enter");
    EXPECT_EQ(choose_available(m.program, dest, 40, 1), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N17     ");
    m.script("Enter");  // the next call continues where this one stopped
    EXPECT_EQ(choose_available(m.program, dest, 40, 0), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N17     ");

    // A shorter list (another book) cannot reach the kept place.
    m.script("Enter");
    // The list in memory still has 40 names; it is the 10 passed here that rules out the kept
    // index 17 and sends the highlight back to the first name.
    EXPECT_EQ(choose_available(m.program, dest, 10, 0), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N0      ");

    m.script("Down Enter");
    EXPECT_EQ(choose_available(m.program, dest, 10, 0), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N2      ");
    // Without this call the next Enter would take N2 again, the place kept by the call before.
    forget_available_place(m.program);
    m.script("Enter");
    EXPECT_EQ(choose_available(m.program, dest, 10, 0), NAME_CHOSEN);
    EXPECT_STREQ(dest, "N0      ");
}

// The files cover the reasons for being left out: another extension, none at all, a stem over 8
// letters, an empty stem, and a directory with a matching name. TRACTORS has exactly 8 letters and
// so gets no padding.
TEST(FindFiles, ListsOrdinaryFilesOfOneExtensionAsPaddedCapitals) {
    test::Machine m;
    Drive a("a");
    for (const char* name :
         {"cat.fmp", "Barn.FMP", "tractors.fmp", "lion.sfp", "book.fmb", "toolongname.fmp", "no_ext", ".fmp"})
        a.file(name);
    fs::create_directories(a.path / "dir.fmp");
    m.platform.files().set_drive(1, a.path.string());
    Program& p = m.program;
    p.ui.data_drive = 1;
    char drive_text[3] = "A:";
    int count = 0;
    EXPECT_EQ(find_files(p, drive_text, "fmp", count, 0), 1);
    // ASSERT, because the loop below uses count to index the list. The names go into a set so that
    // the directory's order does not matter.
    ASSERT_EQ(count, 3);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) names.insert(p.ui.file_list[static_cast<std::size_t>(i)].data());
    EXPECT_EQ(names, (std::set<std::string>{"CAT     ", "BARN    ", "TRACTORS"}));

    // No match: -1, and the list from before stays.
    m.script("Space");
    // count goes in as 3 from the search before and must come back unchanged, together with the
    // entries it describes.
    EXPECT_EQ(find_files(p, drive_text, "msp", count, 0), NO_FILES_FOUND);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names.count(p.ui.file_list[0].data()), 1u);
}

TEST(FindFiles, ListsRecoveryFilesFirstThenTheRestInTheDirectorysOrder) {
    test::Machine m;
    Drive a("a");
    // Names beside KEPT0001 that are no recovery files stay in the rest.
    for (const char* name : {"cat.fmp", "kept0002.fmp", "keptx.fmp", "barn.fmp", "KEPT0001.FMP", "kept001.fmp",
                             "xkept001.fmp", "kept0003.fmb"})
        a.file(name);
    // More files than a list holds: a recovery file the directory gives
    // last is still listed.
    for (int i = 0; i < MAX_FILES; ++i) a.file(std::string("p").append(std::to_string(i)).append(".fmp"));
    Files& files = m.platform.files();
    files.set_drive(1, a.path.string());
    Program& p = m.program;
    p.ui.data_drive = 1;
    char drive_text[3] = "A:";
    int count = 0;
    ASSERT_EQ(find_files(p, drive_text, "fmp", count, 0), 1);
    ASSERT_EQ(count, MAX_FILES);
    std::vector<std::string> kept, rest;
    // The expected order is built from the directory listing itself, as the file system decides
    // it. The prefix test is enough for the names made here: kept0002 passes, while kept001 has a
    // 1 where the third zero would be.
    for (const std::string& name : files.find_files(1, "fmp"))
        (name.rfind("KEPT000", 0) == 0 ? kept : rest).push_back(name);
    // The slice below takes MAX_FILES - 2 of the rest, which fills the list exactly only if there
    // are two recovery files.
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> expected = kept;
    // rest is long enough for this: the loop above alone made MAX_FILES files that belong to it.
    expected.insert(expected.end(), rest.begin(), rest.begin() + (MAX_FILES - 2));
    std::vector<std::string> listed;
    listed.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) listed.emplace_back(p.ui.file_list[static_cast<std::size_t>(i)].data());
    EXPECT_EQ(listed, expected);
}

TEST(FindFiles, StopsAtMaxFiles) {
    test::Machine m;
    Drive a("a");
    std::set<std::string> made;
    for (int i = 0; i < MAX_FILES + 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%d.fmp", i);
        a.file(name);
        // The buffer is reused for the form the list should show: p12.fmp on disk is expected as
        // P12 padded to 8 characters.
        std::snprintf(name, sizeof name, "P%-7d", i);
        made.insert(name);
    }
    m.platform.files().set_drive(2, a.path.string());
    Program& p = m.program;
    p.ui.data_drive = 2;
    char drive_text[3] = "B:";
    int count = 0;
    EXPECT_EQ(find_files(p, drive_text, "fmp", count, 0), 2);
    ASSERT_EQ(count, MAX_FILES);
    std::set<std::string> listed;
    for (int i = 0; i < count; ++i) {
        const auto& entry = p.ui.file_list[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry[8], '\0');
        listed.insert(entry.data());
    }
    // Which 8 files are dropped depends on the directory, so the test asks only that the names be
    // distinct, as a duplicate would shrink the set, and that they come from the files made above.
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(MAX_FILES));
    for (const auto& name : listed) EXPECT_EQ(made.count(name), 1u) << name;
}

}  // namespace
}  // namespace qm
