// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/menus.h"

#include "book/book.h"
#include "core/classroom.h"
#include "core/program.h"
#include "picture/editor.h"
#include "picture/picture_file.h"
#include "screen/areas.h"

namespace qm {

// Drives the main menu and the picture and book menus below it from tables that pair a handler
// with a label and its screen position. main_menu_step runs one round and keeps calling the picked
// handler until it answers LEAVE_MENU. A submenu therefore answers ROW_DONE to be shown again and
// LEAVE_MENU to drop back to the main menu.
const menu_row main_menu_table[MAIN_MENU_ROWS] = {
    {picture_menu, "Picture", 10, 160},
    {book_menu, "Book", 70, 160},
    {leave_menu_handler, "Quit", 112, 160},
};

const menu_row picture_menu_table[PICTURE_MENU_ROWS] = {
    {load_old_picture, "Load an old picture", 40, 160},
    {start_new_picture, "Start a new picture", 40, 175},
    {leave_menu_handler, "Return to Main Menu", 40, 190},
};

const menu_row book_menu_table[BOOK_MENU_ROWS] = {
    {load_old_book, "Load an old book", 40, 160},
    {start_new_book, "Start a new book", 40, 175},
    {leave_menu_handler, "Return to Main Menu", 40, 190},
};

int main_menu_step(Program& p) {
    draw_separator(p);
    clear_command_text(p);
    // The set's object names stand beside the main menu, so a child sees
    // from the start which objects there are.
    show_object_names(p, p.screen.name_list_top);
    const int choice = menu_bar(p, main_menu_table, MAIN_MENU_ROWS);
    // Neither value is a table row, so both must be dealt with before choice is used as an index.
    // If may_quit refuses, the answer is ROW_DONE rather than LEAVE_MENU.
    if (choice == MENU_ESCAPED || choice == LEAVE_MENU) return may_quit(p) ? LEAVE_MENU : ROW_DONE;
    const menu_handler handler = main_menu_table[choice].handler;
    while (handler(p, 0) != LEAVE_MENU) {}
    return ROW_DONE;
}

int picture_menu(Program& p, int) {
    clear_picture_area(p);
    draw_separator(p);
    clear_command_area(p);
    p.scene.picture_saved = 1;
    const int choice = menu_bar(p, picture_menu_table, PICTURE_MENU_ROWS);
    if (choice == MENU_ESCAPED || choice == LEAVE_MENU) return LEAVE_MENU;
    // LEAVE_MENU from the row ends only that row: ROW_DONE makes main_menu_step call picture_menu
    // again.
    if (picture_menu_table[choice].handler(p, 1) == LEAVE_MENU) return ROW_DONE;
    // A loaded picture goes on being edited: the editor runs on the
    // current picture without clearing it.
    while (start_new_picture(p, 0) != LEAVE_MENU) {}
    return ROW_DONE;
}

int book_menu(Program& p, int) {
    clear_command_area(p);
    clear_picture_area(p);
    draw_separator(p);
    p.book.book_saved = 1;
    const int choice = menu_bar(p, book_menu_table, BOOK_MENU_ROWS);
    if (choice == MENU_ESCAPED || choice == LEAVE_MENU) return LEAVE_MENU;
    const menu_handler handler = book_menu_table[choice].handler;
    // The handler gets 1 on its first call and 0 on each repeat, so it can tell a fresh start from
    // a continuation.
    int first_call = 1;
    while (handler(p, first_call) != LEAVE_MENU) first_call = 0;
    return ROW_DONE;
}

}  // namespace qm
