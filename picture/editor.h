// The picture editor: its command round and object commands.
#pragma once

namespace qm {

struct Program;
struct placed_object;

// The verbs of the object commands, by verb number.
inline constexpr int VERB_DRAW = 0;
inline constexpr int VERB_MOVE = 1;
inline constexpr int VERB_ERASE = 2;
inline constexpr int VERB_FLIP = 3;
extern const char* const command_verbs[4];

// "Start a new picture": with first_call 1 an empty picture first; then one
// editor round.
int start_new_picture(Program& p, int first_call);
// One command of the editor: LEAVE_MENU when the editor is to be left.
int editor_round(Program& p);

// The commands: 1 done, 0 nothing to work on, 27 escaped or refused; only
// quit_command answers LEAVE_MENU.
int draw_command(Program& p);
int move_command(Program& p);
int flip_command(Program& p);
int erase_command(Program& p);
int clear_command(Program& p);
int quit_command(Program& p);

// Asks for an object by name: its kind, -1 refused (message shown), -2
// escaped.
int ask_object_kind(Program& p, int verb);
// The kind whose name is exactly the text, or -1.
int find_object_name(Program& p, const char* text);
int starts_with_vowel(int character);
// Lets the child pick one placed object of the kind; none on Escape. Zibo
// is moved to the picked object.
placed_object* pick_placed_object(Program& p, int kind, const char* verb);
// "Would you like to save this picture?": 1 Yes (the save has run), 0 No,
// -2 Escape. save_result, if given, gets the save's result on Yes.
int ask_save_picture(Program& p, int* save_result = nullptr);

}  // namespace qm
