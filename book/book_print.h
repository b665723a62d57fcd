// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a book: the book's print menu and "print book", which prints the
// title page and every page through the screen dump.
#pragma once

#include "ui/menu_bar.h"

namespace qm {

struct Program;

inline constexpr int BOOK_PRINT_ROWS = 3;
extern const menu_row book_print_table[BOOK_PRINT_ROWS];

// The book command "print": the print menu until "quit" or Escape;
// LEAVE_MENU.
int book_print_menu(Program& p, int first_call);
// "print book": LEAVE_MENU.
int print_book(Program& p, int first_call);

}  // namespace qm
