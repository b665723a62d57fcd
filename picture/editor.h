// SPDX-License-Identifier: GPL-3.0-or-later
// The picture editor: its command round and object commands.
#pragma once

#include <optional>

#include "core/resources.h"
#include "picture/picture_format.h"

namespace qm {

struct Program;
struct placed_object;

// The verbs of the object commands, by verb number.
inline constexpr int VERB_DRAW = 0;
inline constexpr int VERB_MOVE = 1;
inline constexpr int VERB_ERASE = 2;
inline constexpr int VERB_FLIP = 3;

// "Start a new picture": with first_call 1 an empty picture first; then one
// editor round.
int start_new_picture(Program& p, int first_call);
// One command of the editor: ROW_DONE, or LEAVE_MENU when the editor is to
// be left.
int editor_round(Program& p);

// Undo and redo keep this many steps at most, the oldest dropped first; and
// no more placed objects in all than that many pictures as big as a file
// can hold.
inline constexpr int HISTORY_STEPS = 50;
inline constexpr int HISTORY_OBJECTS = HISTORY_STEPS * (FILE_READ_LIMIT / (2 * PICTURE_RECORD_WORDS));
// What undo_step and redo_step give.
enum history_result : int {
    HISTORY_STEPPED = 1,  // the scene and caption are the step's, redrawn
    HISTORY_NOTHING = 0,  // no step that way: the bell has rung
};
// Starts a new history: nothing to undo or redo.
void start_history(Program& p);
// Puts back the scene and caption as they were before the latest change
// not undone, or as a redo left them; the picture area is redrawn and the
// picture counts as unsaved when its bytes differ from those last kept.
history_result undo_step(Program& p);
history_result redo_step(Program& p);

// The commands' results; only quit_command also answers LEAVE_MENU.
inline constexpr int COMMAND_DONE = 1;
inline constexpr int COMMAND_NOTHING = 0;   // no placed object to work on
inline constexpr int COMMAND_ESCAPED = 27;  // escaped or refused

// ask_object_kind's results besides a kind.
inline constexpr int OBJECT_REFUSED = -1;  // no such object (message shown)
inline constexpr int OBJECT_ESCAPED = -2;

// The commands: COMMAND_DONE, COMMAND_NOTHING or COMMAND_ESCAPED.
int draw_command(Program& p);
int move_command(Program& p);
int flip_command(Program& p);
int erase_command(Program& p);
int clear_command(Program& p);
int quit_command(Program& p);

// Asks for an object by name: its kind, OBJECT_REFUSED or OBJECT_ESCAPED.
int ask_object_kind(Program& p, int verb);
// The kind the typed text names in the language (find_object_kind), if any.
std::optional<int> find_object_name(Program& p, const char* text);
int starts_with_vowel(int character);
// Lets the child pick one placed object of the kind; none on Escape. Zibo
// is moved to the picked object. verb (VERB_MOVE, VERB_ERASE or VERB_FLIP)
// says what for.
placed_object* pick_placed_object(Program& p, int kind, int verb);
// "Would you like to save this picture?": ANSWER_YES (the save has run),
// ANSWER_NO, LEAVE_MENU for Escape. save_result, if given, gets the save's
// result on Yes.
int ask_save_picture(Program& p, int* save_result = nullptr);

}  // namespace qm
