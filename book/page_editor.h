// SPDX-License-Identifier: GPL-3.0-or-later
// The book screen and the page editor: the numbered page list on the left,
// the pictures available to make a book on the right, and the edit menu
// with "add", "insert", "delete", "clear" and "title".
#pragma once

#include <string>

#include "core/catalogue.h"
#include "ui/menu_bar.h"

namespace qm {

struct Program;
struct book_record;

inline constexpr int PAGE_LIST_ROWS = 8;
inline constexpr int EDIT_MENU_ROWS = 6;
// What choose_page gives when the child pressed Escape (or there is no page).
inline constexpr int NO_PAGE = -1;

extern const menu_row edit_menu_table[EDIT_MENU_ROWS];

// The line at the top of the book screen: the title, or "FABLEWICK" for
// none, followed by ", by " and the author's name when there is one.
std::string book_title_line(const Catalogue& words, const book_record& book);
// The book screen over the picture area, with `count` available pictures.
void draw_book_screen(Program& p, int count);
// The first page of the available pictures, no highlight, over a cleared
// grid.
void show_available_pictures(Program& p);
// The page list from page top (counted from 0); with highlight 1, row sel
// in the highlight style.
void show_pages(Program& p, int top, int sel, int highlight);
void clear_page_list(Program& p);
// Lets the child pick a page with Up and Down: its index, or NO_PAGE.
int choose_page(Program& p);

// One command of the edit menu: ROW_DONE after it ran, LEAVE_MENU when the
// child leaves the menu.
int page_editor_round(Program& p);
// The commands: each runs once and gives LEAVE_MENU.
int add_page(Program& p, int first_call);
int insert_page(Program& p, int first_call);
int delete_page(Program& p, int first_call);
int clear_book(Program& p, int first_call);
int set_title(Program& p, int first_call);
// Destroys every page; the book has nothing left to save.
void empty_book(Program& p);

}  // namespace qm
