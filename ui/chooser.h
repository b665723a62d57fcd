// The directory search and the grid choosers of file names.
#pragma once

namespace qm {

struct Program;

// Fills file_list with the data disk's files of one extension: data_drive
// (1-4) when at least one was found, -1 when none (message shown),
// LEAVE_MENU for Escape at the drive question.
int find_files(Program& p, char* drive_text, const char* extension, int& file_count, int ask);
// Three columns of ten names over the picture area: 1 with the name (8
// characters and a NUL) in dest, or LEAVE_MENU.
int choose_file(Program& p, char* dest, int count);
// Two columns of eight names in the book screen's list; keeps its position.
int choose_available(Program& p, char* dest, int count, int keep_highlight);
// The last index shown on a page of page_size names starting at top.
int page_last(int top, int count, int page_size);

}  // namespace qm
