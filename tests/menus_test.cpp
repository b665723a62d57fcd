// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the main, picture and book menus.
#include <gtest/gtest.h>

#include "fixture_disk.h"
#include "screen/text.h"
#include "shell/menus.h"
#include "test_support.h"
#include "ui/menu_bar.h"

namespace qm {
namespace {

struct Menu : test::Machine {
    Menu() {
        test::install_fixture_font(program);
        program.shell.blue_background = 1;
    }
    int run(const menu_row* table, int count, const std::string& keys) {
        script(keys);
        return menu_bar(program, table, count);
    }
    int bells() const {
        int n = 0;
        for (const auto& s : platform.sound_log()) n += s == "bell";
        return n;
    }
    // The highlighted style xors cell image 2 over the label: the pixel
    // right of the first glyph turns 2.
    bool highlighted(const menu_row& row) const { return pixel(row.x + 5, row.y) == 2; }
};

const menu_row speed_menu[] = {{nullptr, "Slow", 35, 160}, {nullptr, "Medium", 75, 160}, {nullptr, "Fast", 120, 160}};
const menu_row one_row[] = {{nullptr, "quit", 30, 190}};

TEST(MenuBar, ResultsOfEnterEscapeSpaceAndLetters) {
    struct Case {
        const menu_row* table;
        int count;
        const char* keys;
        int result;
    };
    const Case cases[] = {
        {one_row, 1, "Enter", LEAVE_MENU},
        {one_row, 1, "Space Space Enter", LEAVE_MENU},
        {speed_menu, 3, "Enter", 0},
        {speed_menu, 3, "Space Enter", 1},
        {speed_menu, 3, "Space Space Enter", LEAVE_MENU},
        {speed_menu, 3, "Space Space Space Enter", 0},  // wraps to row 0
        {speed_menu, 3, "\"f\" Enter", LEAVE_MENU},
        {speed_menu, 3, "\"M\" Enter", 1},
        {speed_menu, 3, "\"m\" Enter", 1},
        {speed_menu, 3, "Esc", 27},
        {speed_menu, 3, "Space Esc", 27},
        {speed_menu, 3, "Up Down Left Right Home End Enter", 0},
        {picture_menu_table, 3, "\"s\" Enter", 1},
        {picture_menu_table, 3, "\"r\" Enter", LEAVE_MENU},
        {picture_menu_table, 3, "\"S\" \"l\" Enter", 0},
        {main_menu_table, 3, "\"q\" Enter", LEAVE_MENU},
        {main_menu_table, 3, "\"b\" Enter", 1},
    };
    for (const Case& c : cases) {
        Menu m;
        EXPECT_EQ(m.run(c.table, c.count, c.keys), c.result) << c.table[0].label << ": " << c.keys;
    }
}

// The letter search starts at row 0: of two rows with the same letter the
// first is always found.
// A letter moves to the next row after the highlight that starts with it,
// round to the first, so that rows starting alike are each reached.
TEST(MenuBar, LetterSearchFindsTheNextMatchingRow) {
    const menu_row twins[] = {{nullptr, "save", 10, 160}, {nullptr, "sit", 60, 160}, {nullptr, "quit", 90, 160}};
    const struct {
        const char* keys;
        int chosen;
    } cases[] = {
        {"\"s\" Enter", 1},                       // from save, the next s
        {"Space \"s\" Enter", 0},                 // from sit, round to save
        {"Space \"s\" \"s\" Enter", 1},           // and on to sit again
        {"\"S\" \"s\" \"s\" Enter", 1},           // capitals alike
        {"Space Space \"q\" Enter", LEAVE_MENU},  // the letter of the row it is on
    };
    for (const auto& c : cases) {
        Menu m;
        EXPECT_EQ(m.run(twins, 3, c.keys), c.chosen) << c.keys;
    }
}

// Translated words laid out by their widths: a word that would run into the
// one before it moves on to a cell after it; English keeps its places.
TEST(MenuBar, TranslatedWordsMoveOverWhereTheyWouldMeet) {
    const menu_row rows[] = {{nullptr, "Picture", 10, 160}, {nullptr, "Book", 70, 160}, {nullptr, "Quit", 112, 160}};
    // Whether the menu's screen shows text, unhighlighted, at (x, y).
    const auto shows = [](Menu& m, const char* text, int x, int y) {
        Menu plain;
        draw_text(plain.program, text, x, y, STYLE_NORMAL);
        for (int py = y; py < y + 10; ++py)
            for (int px = x; px < x + text_width(text); ++px)
                if (m.pixel(px, py) != plain.pixel(px, py)) return false;
        return true;
    };
    Menu english;
    english.run(rows, 3, "Esc");
    EXPECT_TRUE(shows(english, "Book", 70, 160));
    EXPECT_TRUE(shows(english, "Quit", 112, 160));
    Menu polish;
    polish.program.words.language = "pl";
    polish.program.words.entries = {{"Book", "Ksiazka"}, {"Picture", "Obrazek"}, {"Quit", "Wyjscie"}};
    polish.run(rows, 3, "Esc");
    // Ksiazka stays at 70 (Obrazek ends at 52) and ends at 112, so Wyjscie
    // moves to 118.
    EXPECT_TRUE(shows(polish, "Ksiazka", 70, 160));
    EXPECT_TRUE(shows(polish, "Wyjscie", 118, 160));
    EXPECT_FALSE(shows(polish, "Wyjscie", 112, 160));
}

TEST(MenuBar, RefusedKeysRingTheBellAndCursorKeysAreSilent) {
    Menu m;
    m.script("\"m\" \"x\" \"7\" Backspace Tab \".\" Up Down Left Right F2 Esc");
    EXPECT_EQ(menu_bar(m.program, speed_menu, 3), 27);
    EXPECT_EQ(m.bells(), 5);
    EXPECT_EQ(m.platform.sound_log().size(), 5u);
    // "x" left the highlight on "Medium".
    EXPECT_TRUE(m.highlighted(speed_menu[1]));
    EXPECT_FALSE(m.highlighted(speed_menu[0]));
}

TEST(MenuBar, HighlightFollowsTheCurrentRow) {
    Menu m;
    m.script("Space Space Space Space");
    EXPECT_THROW(menu_bar(m.program, speed_menu, 3), ProgramEnd);
    // Four spaces from row 0 over three rows: row 1.
    EXPECT_FALSE(m.highlighted(speed_menu[0]));
    EXPECT_TRUE(m.highlighted(speed_menu[1]));
    EXPECT_FALSE(m.highlighted(speed_menu[2]));
    // Unselected labels stand in the normal style: glyph and cell image 1.
    EXPECT_EQ(m.pixel(speed_menu[2].x, speed_menu[2].y), 1);
}

// With a highlight cell whose colours survive the normal cell image, a
// label's spaces must still come back clean when the highlight moves on.
TEST(MenuBar, MovingTheHighlightLeavesNoTraceOnSpaces) {
    Menu m;
    m.program.resources.cell_images[2] = test::block_image(6, 10, 3);
    const menu_row rows[] = {{nullptr, "a b", 40, 160}, {nullptr, "c", 40, 175}};
    m.script("Space");
    EXPECT_THROW(menu_bar(m.program, rows, 2), ProgramEnd);
    EXPECT_EQ(m.pixel(46, 160), 0);
    EXPECT_EQ(m.pixel(51, 169), 0);
    EXPECT_EQ(m.pixel(40, 160), 1);
    EXPECT_EQ(m.pixel(40, 175), 0);  // 3 xor 3 on the highlighted glyph
    EXPECT_EQ(m.pixel(45, 175), 3);
}

TEST(MenuBar, F1SwitchesTheBackgroundAndPagesScrollTheNames) {
    Menu m;
    m.script("F1");
    EXPECT_THROW(menu_bar(m.program, speed_menu, 3), ProgramEnd);
    EXPECT_EQ(m.program.shell.blue_background & 1, 0);
    EXPECT_EQ(m.platform.video_state().background, 0);
    m.script("F1");
    EXPECT_THROW(menu_bar(m.program, speed_menu, 3), ProgramEnd);
    EXPECT_EQ(m.program.shell.blue_background & 1, 1);
    EXPECT_EQ(m.platform.video_state().background, 1);
    EXPECT_EQ(m.platform.video_state().palette, 0);

    m.script("PgDn*9 PgUp Enter");
    EXPECT_EQ(menu_bar(m.program, speed_menu, 3), 0);
    EXPECT_EQ(m.program.screen.name_list_top, 20);
    EXPECT_TRUE(m.platform.sound_log().empty());
}

TEST(Menus, MainMenuLeavesTheProgramOnQuitOrEscape) {
    for (const char* keys : {"Esc", "\"q\" Enter", "Space Space Enter"}) {
        Menu m;
        m.script(keys);
        EXPECT_EQ(main_menu_step(m.program), LEAVE_MENU) << keys;
        EXPECT_EQ(m.pixel(0, 155), 2);
        EXPECT_EQ(m.pixel(319, 155), 2);
    }
}

TEST(Menus, SubMenusSetTheirFlagsAndComeBackToTheMainMenu) {
    Menu m;
    m.program.scene.picture_saved = 0;
    m.program.book.book_saved = 0;
    // Picture menu: its rows return to it; "Return to Main Menu" leaves it.
    // "Load an old picture" asks for the drive (Escape comes back);
    // "Start a new picture" opens the editor, and Escape there leaves it at
    // once (nothing changed), back to the picture menu. Book menu: "Start a
    // new book" asks for the drive, and Escape there comes back.
    m.script("Enter \"l\" Enter Esc \"s\" Enter Esc Esc \"b\" Enter \"s\" Enter Esc \"r\" Enter Esc");
    EXPECT_EQ(main_menu_step(m.program), ROW_DONE);
    EXPECT_EQ(m.program.scene.picture_saved, 1);
    EXPECT_EQ(main_menu_step(m.program), ROW_DONE);
    EXPECT_EQ(m.program.book.book_saved, 1);
    EXPECT_EQ(main_menu_step(m.program), LEAVE_MENU);
    EXPECT_EQ(m.platform.script_left(), 0u);
}

TEST(Menus, SubMenusClearThePictureAndTheCommandArea) {
    for (menu_handler menu : {picture_menu, book_menu}) {
        Menu m;
        fill_rect(m.platform.video(), 0, 0, 319, 199, 3);
        m.script("Esc");
        EXPECT_EQ(menu(m.program, 0), LEAVE_MENU);
        EXPECT_EQ(m.pixel(100, 100), 0);
        EXPECT_EQ(m.pixel(300, 190), 0);  // the name list too
        EXPECT_EQ(m.pixel(5, 155), 2);
        EXPECT_EQ(leave_menu_handler(m.program, 1), LEAVE_MENU);
    }
}

}  // namespace
}  // namespace qm
