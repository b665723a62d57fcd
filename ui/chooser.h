// SPDX-License-Identifier: GPL-3.0-or-later
// The directory search and the grid choosers of file names.
//
// find_files fills file_list with the data disk's files of one extension:
// recovery files (KEPT0001...) first, then the others, each part in the
// order the directory gives them (not sorted). The two grid choosers
// show file_list in columns and rows and move a highlight over it:
// choose_file three columns of ten over the picture area, choose_available
// two columns of eight in the book screen's list, keeping its place between
// calls.
#pragma once

namespace qm {

struct Program;

// find_files' answer when the disk holds no file of the extension.
inline constexpr int NO_FILES_FOUND = -1;
// What the grid choosers give besides LEAVE_MENU.
inline constexpr int NAME_CHOSEN = 1;

// Fills file_list with the data disk's files of one extension: data_drive
// (1-4) when at least one was found, NO_FILES_FOUND when none (message
// shown), LEAVE_MENU for Escape at the drive question.
int find_files(Program& p, char* drive_text, const char* extension, int& file_count, int ask);
// Three columns of ten names over the picture area: NAME_CHOSEN with the
// name (8 characters and a NUL) in dest, or LEAVE_MENU.
int choose_file(Program& p, char* dest, int count);
// Two columns of eight names in the book screen's list: NAME_CHOSEN or
// LEAVE_MENU, as choose_file; keeps its position.
// keep_highlight 1 leaves the taken name highlighted.
int choose_available(Program& p, char* dest, int count, int keep_highlight);
// The next choose_available starts at the first name.
void forget_available_place(Program& p);
// The last index shown on a page of page_size names starting at top.
int page_last(int top, int count, int page_size);

// Cell n of the three-column name grid of the file chooser.
void show_grid_name(Program& p, const char* text, int n);
// state 0: highlighted, 1: normal, other: nothing.
void mark_grid_name(Program& p, const char* text, int n, int state);

// Slot n of the two-column grid: in the list style, or (state 0)
// highlighted, (state 1) in the list style, other states nothing.
void show_available_name(Program& p, const char* text, int n);
void mark_available_name(Program& p, const char* text, int n, int state);

// The shape of one grid chooser.
struct grid_layout {
    int columns;
    int rows;
    int page;          // columns * rows
    int row_size;      // the step of Up, Down and a one-row scroll
    int pgdn_one_row;  // PgDn scrolls one row when count - last is at least this
};
inline constexpr grid_layout FILE_GRID{3, 10, 30, 3, 3};
inline constexpr grid_layout AVAILABLE_GRID{2, 8, 16, 2, 2};

// Where a chooser stands: the first entry of the page and the highlighted
// slot.
struct grid_position {
    int top = 0;
    int sel = 0;
};

// What a key did to the position.
enum grid_action : int {
    GRID_BELL,  // refused; nothing changed
    GRID_MOVE,  // the highlight moved within the page
    GRID_PAGE,  // the page changed and is to be drawn again
};

// Applies one extended key (its scan code) to the position.
grid_action grid_key(const grid_layout& g, grid_position& pos, int count, int scan);

}  // namespace qm
