// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a book: its title page and its pages, each page's picture read
// from the data disk when its turn comes, into the one scene.
#pragma once

#include <cstdint>

namespace qm {

struct Program;
struct book_page;

inline constexpr int PAGE_SECONDS = 15;
// The title page's lines: the title, "by" and the author, each drawn from
// its row down through TITLE_PAGE_LINE_ROWS rows.
inline constexpr int TITLE_PAGE_TITLE_Y = 40;
inline constexpr int TITLE_PAGE_BY_Y = 60;
inline constexpr int TITLE_PAGE_AUTHOR_Y = 80;
inline constexpr int TITLE_PAGE_LINE_ROWS = 14;
// What show_title_page gives: the page shown, or none for a book without a
// title.
inline constexpr int TITLE_PAGE_SHOWN = 1;
inline constexpr int NO_TITLE_PAGE = -2;

// The title page on a cleared screen, then up to `seconds` or a key (one
// key code is taken): TITLE_PAGE_SHOWN, or NO_TITLE_PAGE when the book has no title
// (nothing drawn, nothing waited for).
int show_title_page(Program& p, int seconds);
// The same, its wait one of a run of timed screens counted from `start`
// (wait_seconds_from), which becomes the next screen's start.
int show_title_page(Program& p, int seconds, std::int32_t& start);
// Reads the page's picture into the scene and draws it with its caption in
// `caption_style` (the screen's or the printer's).
void show_book_page(Program& p, const book_page& page, int caption_style);
// Gives up the page's picture and caption.
void leave_book_page(Program& p);
// The book command "view": LEAVE_MENU.
int view_book(Program& p, int first_call);

}  // namespace qm
