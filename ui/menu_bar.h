// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar behind every menu of the program.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/panel.h"

#include "core/keyboard.h"

namespace qm {

struct Program;

// A row's handler. Picture-menu and book-menu handlers use first_call (1 on
// the call that follows the choice, 0 on every repeat); the others ignore it.
using menu_handler = int (*)(Program& p, int first_call);

struct menu_row {
    menu_handler handler;  // may be empty where the caller only needs the index
    const char* label;
    int x;
    int y;
};

// A tile of a menu's panel besides its rows, standing for one of the menu's
// own keys (other_keys): a pick of it is that key typed.
struct menu_key_tile {
    const char* id;
    const char* name;  // the word said for it
    int key;
};

// What a handler or a round of a menu gives when it has run and the menu
// goes on (LEAVE_MENU leaves the menu).
inline constexpr int ROW_DONE = 1;

// menu_bar's answer to Escape (Enter on the last row gives LEAVE_MENU).
inline constexpr int MENU_ESCAPED = 27;

// A menu's own keys besides its rows: true when it took the key (a key it
// does not take rings the bell).
using menu_key_handler = bool (*)(Program& p, int key);

// The highlighted row's index on Enter (0 .. count - 2), LEAVE_MENU for Enter
// on the last row, MENU_ESCAPED for Escape. A tap on a row's word is the
// highlight moved there and Enter. Any other key that is no letter goes to
// other_keys, if given, with the menu kept as it is.
// The picture panel shows a tile for each row, the highlighted one marked,
// then the key_tiles; a pick of a row's tile is the tap on its word, a pick
// of a key tile its key.
int menu_bar(Program& p, const menu_row* table, int count, menu_key_handler other_keys = nullptr,
             std::span<const menu_key_tile> key_tiles = {});

// A tile of the panel standing for a word: the name said for it, its id,
// and the picture the program disk has for the id (none: the word alone).
panel_tile word_tile(const Program& p, std::string name, std::string id);

// The row whose word a tap lands on, if any.
std::optional<int> menu_row_at(const menu_row* table, int count, screen_point at);

// F1 in every key loop: switches the background between blue and black.
void toggle_background(Program& p);
// The extended keys every key loop shares: PgUp and PgDn scroll the object
// names, F1 switches the background. True when scan was one of them.
bool shared_extended_key(Program& p, int scan);

// Returns LEAVE_MENU and does nothing else.
int leave_menu_handler(Program& p, int first_call);

}  // namespace qm
