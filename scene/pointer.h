// SPDX-License-Identifier: GPL-3.0-or-later
// Zibo, the pointer: steering it to the place and depth of an object, the
// bounds that keep the object inside the picture area, the speed menu and
// the key step of the object picker.
#pragma once

#include "core/keyboard.h"

namespace qm {

struct Program;

// Zibo's half-size by depth / 10, nearest first.
inline constexpr int POINTER_MARGIN[5] = {19, 16, 12, 9, 6};

// pointer_key results.
inline constexpr int POINTER_PLACE = 2;
inline constexpr int POINTER_MOVED = 1;
inline constexpr int POINTER_NOTHING = -1;
inline constexpr int POINTER_SPEED = 10;
inline constexpr int POINTER_CANCEL = -2;

// place_with_pointer's answer besides LEAVE_MENU.
inline constexpr int PLACE_CHOSEN = 1;
// Steers Zibo until Return (PLACE_CHOSEN: x, y and depth hold the place) or
// Escape (LEAVE_MENU). The pointer state keeps its last values either way.
int place_with_pointer(Program& p, int kind, int& x, int& y, int& depth);
// Waits for one key or tap and applies it to the pointer.
int pointer_key(Program& p, int kind, int& x, int& y, int& depth, int step);
// A tap while Zibo is steered: on Zibo it places (POINTER_PLACE), in the
// picture area it moves Zibo there within the bounds the arrows keep
// (POINTER_MOVED), below it does nothing (POINTER_NOTHING).
int pointer_tap(Program& p, int kind, int& x, int& y, int depth, screen_point at);
// Keeps the kind's image inside the picture area and Zibo's top-left inside
// the screen.
void clamp_pointer(const Program& p, int kind, int& x, int& y, int depth);
// Zibo for the depth centred on (x, y), by exclusive-or: a second call with
// the same arguments removes it.
void draw_pointer(Program& p, int x, int y, int depth);
// choose_speed's answer besides LEAVE_MENU.
inline constexpr int SPEED_CHOSEN = 1;
// The speed menu: SPEED_CHOSEN when a speed was chosen, LEAVE_MENU on Escape.
int choose_speed(Program& p);
// pick_key results.
inline constexpr int PICK_TAKE = 2;
inline constexpr int PICK_NEXT = 1;
inline constexpr int PICK_NOTHING = -1;
inline constexpr int PICK_CANCEL = -2;
inline constexpr int PICK_TAPPED = 3;

// One key of the picker: PICK_TAKE (Enter), PICK_NEXT (space), PICK_CANCEL
// (Escape) or PICK_NOTHING; with `tap`, a tap too: PICK_TAPPED with its
// place there, and the panel's "next" (space) and "this one" (Enter).
int pick_key(Program& p, screen_point* tap = nullptr);

}  // namespace qm
