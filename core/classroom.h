// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom locks at the places they hold: each check rings the bell
// when the lock refuses, as a refused key does, and the caller goes on as
// if the child had pressed Escape.
#pragma once

namespace qm {

struct Program;

// The child may end the program from the main menu.
bool may_quit(Program& p);
// The child may save a picture or a book.
bool may_save(Program& p);
// A printout may start now: printing is on and the last minute's printouts
// are under the limit. Asks only; print_started counts the printout.
bool may_print(Program& p);
void print_started(Program& p);

}  // namespace qm
