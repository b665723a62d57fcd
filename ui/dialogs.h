// SPDX-License-Identifier: GPL-3.0-or-later
// The message, the yes/no question, the text entry and the drive question,
// all in the command area.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/keyboard.h"

namespace qm {

struct Program;

// wait 0: the text on line 3, at once. wait 1: the text on line 2,
// "(Press any key to continue)" on line 3, and the first key code read (a
// tap on those words is Enter).
int show_message(Program& p, const char* text, int wait);
// show_message of a message (already in the language shown) with its "%s"
// filled by name.
int show_with_name(Program& p, const char* message, const char* name, int wait = 1);
// ask_yes_no's answers besides LEAVE_MENU for Escape.
inline constexpr int ANSWER_YES = 1;
inline constexpr int ANSWER_NO = 0;
// ask_drive's answers besides the drive number 1-4.
inline constexpr int DRIVE_ESCAPED = 5;
inline constexpr int DRIVE_NOT_A_DRIVE = 6;

// ANSWER_YES, ANSWER_NO, LEAVE_MENU for Escape.
int ask_yes_no(Program& p);
// The text a tap points at (a name in a list), or nullptr.
using tapped_text = const char* (*)(const Program& p, screen_point at);
// The text a pick of the panel's tile `tile` types; empty: the pick does
// nothing.
using picked_text = std::function<std::string(Program& p, int tile)>;
// Whether typing on from the letters typed so far (UTF-8) can give what
// the panel's tile `tile` stands for.
using typed_begins = std::function<bool(const Program& p, int tile, std::string_view typed)>;
// A text entry's question in the picture panel and what its tiles type.
// For panel_question::object_name the tiles that typing on can give, as
// begins says, are outlined (none without it).
struct text_panel {
    panel_state panel;
    picked_text pick;
    typed_begins begins;
};
// Reads up to n characters, any the font draws, on line 2 from column 30
// into buffer as UTF-8 (utf8_capacity(n) bytes; ASCII alone takes n + 1):
// the count typed (before trailing blanks were dropped), or LEAVE_MENU.
// While p.ui.fold_to_lower is 1 capitals are stored as small letters, by
// the rule of p.ui.text_case.
// With tap_text, a tap on a text it names types that text in place of what
// was typed, and Enter; with panel, a pick of a tile does so with the text
// its pick gives.
int ask_text(Program& p, char* buffer, int n, tapped_text tap_text = nullptr, const text_panel* panel = nullptr);
// Reads a key whole (an extended key with its scan code), or a tap on the
// text drawn at (x, y), which counts as Enter: the key's code.
int read_whole_key_or_tap_on(Program& p, const char* text, int x, int y);
// 1-4 for drive A-D (text gets "A:" .. "D:"), DRIVE_ESCAPED for Escape,
// DRIVE_NOT_A_DRIVE for any other key. A tap on a drive's letter in the
// question is that letter.
int ask_drive(Program& p, char* text);

// What the save dialogue of the picture editor and of the book differ in.
struct save_question {
    // "picture" or "book": what "name it for me" names it after when its
    // base gives nothing (never shown).
    const char* what;
    // The questions, in English (each is looked up in the catalogue):
    // "What do you wish to name the picture?", "Enter a new picture name".
    const char* ask_name;
    const char* ask_new_name;
    int name_max;             // characters of a typed name
    void (*clear)(Program&);  // how the command area is cleared
    std::string (*path_of)(const Program&, const char* name);
    // What the panel's "name it for me" names it after (an object's name, a
    // title); an empty text or none: after `what`.
    std::string (*name_base)(const Program&) = nullptr;
};
// The name "name it for me" gives on the chosen drive: the base made a DOS
// name (what q names when nothing of it is left), then the base with 2, 3 ...
// in its last places, the first that no entry of the drive has and that
// fits name_max; empty when none is free.
std::string free_name(Program& p, const save_question& q);
// The save dialogue: the drive (p.ui.drive_text gets it), "Put the disk in
// the disk drive" until RETURN, then a name into name (name_max + 1 bytes),
// asked again while it is empty or names a file the user will not have
// overwritten. SAVE_NAME_CHOSEN with path set to the file's path,
// LEAVE_MENU after Escape. The panel shows the drives, "ready", then "name
// it for me" (free_name typed, said aloud, and Enter).
inline constexpr int SAVE_NAME_CHOSEN = 1;
int ask_save_name(Program& p, const save_question& q, char* name, std::string& path);
// After a save a shared drive refused (another machine saved under the
// name, or changed the file, since it was looked at): the name's question
// again from the start, about what the drive holds now ("farm exists.
// Overwrite?" when it holds the name), then a new name as ask_save_name
// asks for one.
int ask_save_name_again(Program& p, const save_question& q, char* name, std::string& path);
// How many times a save is asked about again before it fails.
inline constexpr int SAVE_ASKED_AGAIN_MAX = 8;

}  // namespace qm
