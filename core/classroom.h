// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom locks at the places they hold: each check rings the bell
// when the lock refuses, as a refused key does, and the caller goes on as
// if the child had pressed Escape.
#pragma once

#include <optional>
#include <string>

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

struct ClassroomState;
// Keeps every lock that held holds in locks as well (the stricter limit of
// the two): a lock set by the machine's settings stays whatever the user's
// settings say.
void keep_locks(ClassroomState& locks, const ClassroomState& held);
// A printouts-per-minute limit written out: 0 (no limit) to
// PRINTS_PER_MINUTE_MAX; nothing for anything else.
std::optional<int> prints_per_minute_from_text(const std::string& text);

}  // namespace qm
