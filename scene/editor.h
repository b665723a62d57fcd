// The picture editor: its command round and object commands.
#pragma once

namespace qm {

struct Program;

// "Start a new picture": with first_call 1 an empty picture first; then one
// editor round.
int start_new_picture(Program& p, int first_call);
// One command of the editor: LEAVE_MENU when the editor is to be left.
int editor_round(Program& p);

}  // namespace qm
