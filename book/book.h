// SPDX-License-Identifier: GPL-3.0-or-later
// The book: the two ways into it from the book menu, its command menu
// ("edit", "view", "print", "save", "quit"), saving and leaving it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/menu_bar.h"

namespace qm {

struct Program;

inline constexpr int BOOK_COMMAND_ROWS = 5;
extern const menu_row book_command_table[BOOK_COMMAND_ROWS];

// Makes the book empty: no pages, no title, no author.
void make_book_empty(Program& p);

// The book menu's rows "Load an old book" and "Start a new book": they give
// LEAVE_MENU when the child leaves the book.
int load_old_book(Program& p, int first_call);
int start_new_book(Program& p, int first_call);
// The book screen and its command menu on the book just loaded into
// current_book, with the pictures of drive_text's drive to add: LEAVE_MENU
// when the child leaves the book.
int edit_loaded_book(Program& p);
// The same on a book file's bytes given from outside the drives (a file
// opened from the desktop): a damaged file has said so and the book comes
// up empty. Its pages are the pictures of drive_text's drive.
int open_book_bytes(Program& p, const std::uint8_t* data, std::size_t length);
// One command of the book command menu: LEAVE_MENU when the book is to be
// left, ROW_DONE otherwise.
int book_commands(Program& p);
// "save": LEAVE_MENU whatever happened (messages shown).
int save_book(Program& p, int first_call);
// "quit": LEAVE_MENU to leave the book, ROW_DONE to stay in its command
// menu.
int quit_book(Program& p, int first_call);
// "Would you like to save this book?", and the save on a yes: the answer
// (ANSWER_YES, ANSWER_NO, or LEAVE_MENU for Escape).
int ask_save_book(Program& p);

}  // namespace qm
