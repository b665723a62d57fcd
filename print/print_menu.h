// SPDX-License-Identifier: GPL-3.0-or-later
// The picture editor's print menu and its "print screen".
#pragma once

#include "core/catalogue.h"
#include "ui/menu_bar.h"

namespace qm {

// Asked before a picture or a book goes to the printer, on the first
// command line.
inline constexpr const char* PRINTER_READY_PROMPT = to_translate("Make sure printer is ready, then press any key...");

struct Program;
class ColourPrintout;

extern const menu_row picture_print_table[3];

inline constexpr int PRINT_DONE = 1;

// What the child said to the printer-ready prompt.
enum printout_start : int {
    PRINTOUT_STARTED,  // answered with a key other than Escape (or a tap on the prompt)
    PRINTOUT_REFUSED,  // the classroom's limits refused it, or Escape was pressed
};
// The start of every printout, a picture's or a book's: asks the classroom's
// limits, then shows PRINTER_READY_PROMPT on the first command line and
// waits for a key. PRINTOUT_STARTED counts the printout and leaves the
// prompt on the screen; after Escape the command area is cleared.
printout_start start_printout(Program& p);

// The editor's "print" row: the print menu until "quit" or Escape;
// PRINT_DONE.
int print_menu(Program& p);
// "print screen": asks for the printer to be made ready, then prints the
// screen with the caption in the command area. LEAVE_MENU when the answer
// was Escape (nothing printed), else PRINT_DONE.
// In the colour printout style the caption is drawn as on the screen and
// the screen goes to the colour printout as one sheet instead.
int print_picture(Program& p, int first_call);
// The whole screen as one sheet of a colour printout.
void print_screen_in_colour(Program& p, ColourPrintout& colour);

}  // namespace qm
