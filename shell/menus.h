// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu and its two sub-menus.
#pragma once

#include "ui/menu_bar.h"

namespace qm {

struct Program;

inline constexpr int MAIN_MENU_ROWS = 3;
inline constexpr int PICTURE_MENU_ROWS = 3;
inline constexpr int BOOK_MENU_ROWS = 3;

extern const menu_row main_menu_table[MAIN_MENU_ROWS];
extern const menu_row picture_menu_table[PICTURE_MENU_ROWS];
extern const menu_row book_menu_table[BOOK_MENU_ROWS];

// ROW_DONE after a chosen entry has finished, LEAVE_MENU when the program is
// to end.
int main_menu_step(Program& p);
// The handlers of the main menu's "Picture" and "Book" rows: ROW_DONE when
// the chosen sub-menu entry has finished, LEAVE_MENU to go back to the main
// menu. The int argument is not used.
int picture_menu(Program& p, int first_call);
int book_menu(Program& p, int first_call);

}  // namespace qm
