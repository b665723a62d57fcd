// The message, the yes/no question, the text entry and the drive question,
// all in the command area.
#pragma once

namespace qm {

struct Program;

// wait 0: the text on line 3, at once. wait 1: the text on line 2,
// "(Press any key to continue)" on line 3, and the first key code read.
int show_message(Program& p, const char* text, int wait);
// 1 Yes, 0 No, LEAVE_MENU for Escape.
int ask_yes_no(Program& p);
// Reads up to n characters into buffer (n + 1 bytes) on line 2 from column
// 30: the count typed (before trailing blanks were dropped), or LEAVE_MENU.
int ask_text(Program& p, char* buffer, int n);
// 1-4 for drive A-D (text gets "A:" .. "D:"), 5 for Escape, 6 other keys.
int ask_drive(Program& p, char* text);

}  // namespace qm
