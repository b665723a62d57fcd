// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard, timing and sound: the services through which the program talks
// to the keyboard, the clock and the speaker.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/scan_codes.h"

namespace qm {

struct Program;

inline constexpr double TICKS_PER_SECOND = 18.2;
inline constexpr int TONE_UNIT_LOOPS = 2801;

// Key codes read_key gives.
inline constexpr int KEY_EXTENDED = 0;  // an extended key: its scan code follows
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_CTRL_Y = 25;
inline constexpr int KEY_CTRL_Z = 26;
inline constexpr int KEY_ESCAPE = 27;

// Scan codes of the extended keys the program reacts to.
inline constexpr int KEY_F1 = scan::F1;
inline constexpr int KEY_HOME = scan::HOME;
inline constexpr int KEY_UP = scan::UP;
inline constexpr int KEY_PGUP = scan::PGUP;
inline constexpr int KEY_LEFT = scan::LEFT;
inline constexpr int KEY_RIGHT = scan::RIGHT;
inline constexpr int KEY_END = scan::END;
inline constexpr int KEY_DOWN = scan::DOWN;
inline constexpr int KEY_PGDN = scan::PGDN;
inline constexpr int KEY_INS = scan::INS;
inline constexpr int KEY_DEL = scan::DEL;

// Waits for a key: its code, a character's Unicode code point (the ASCII
// codes and control keys unchanged, at most Platform::LAST_KEY_CODE);
// extended keys give 0, then the scan code.
int read_key(Program& p);

// A point of the 320 x 200 screen: where a tap (a click, a finger) landed;
// or, from read_key_or_pick, the tile of the panel that was picked (x and y
// then off the screen, so that no word is found there).
struct screen_point {
    int x = 0, y = 0;
    int tile = NO_TILE;
    static constexpr int NO_TILE = -1;
};
// The answers of the key reads that are no key lie above every code point.
inline constexpr int FIRST_NON_KEY = static_cast<int>(Platform::LAST_KEY_CODE) + 1;
// read_key_or_tap's answer for a tap.
inline constexpr int KEY_TAP = FIRST_NON_KEY;
// For the key loops that can point at what they show: waits for a key or a
// tap; the key's code as read_key gives it, or KEY_TAP with the tap's place
// in `at`. Every other read drops the taps before its key unseen.
int read_key_or_tap(Program& p, screen_point& at);
// A key loop's question for the picture panel (platform/panel.h), kept
// across its reads: the loop calls changed() after changing `panel`, and a
// read sets it on the platform only then or when something else was shown
// meanwhile, so that a key costs no copy or comparison of the pictures.
struct panel_asked {
    panel_state panel;
    std::uint64_t shown = 0;  // the platform's panel_serial() once set; 0 none
    void changed() { shown = 0; }
};
// read_key_or_tap for a key loop that asks the question `asked`: the panel
// becomes it for the wait, and a pick of one of its tiles comes as KEY_TAP
// with at.tile its index (x and y off the screen). A pick of no tile of it
// is dropped without a sound. Every other key read shows the panel with no
// question.
int read_key_or_pick(Program& p, screen_point& at, panel_asked& asked);
// Reads one key, an extended key whole, so its scan code is not left behind
// to be taken as a key of its own: the key's code (KEY_EXTENDED for an
// extended key).
int read_whole_key(Program& p);
// 1 when a key is waiting, else 0; nothing is removed.
int key_waiting(Program& p);
// key_waiting for a loop that keeps a time of its own: gives an empty
// buffer up to timeout_ms for a key, and answers as soon as one comes.
int key_waiting_within(Program& p, int timeout_ms);
// Drops every key already typed.
void flush_keys(Program& p);
// Clock ticks since midnight, raised by a day when midnight has passed
// since the previous reading.
std::int32_t clock_ticks(Program& p);
// Waits the seconds or until a key, which it reads whole (an extended key
// with its scan code): WAIT_OVER, or LEAVE_MENU when that key was Escape.
inline constexpr int WAIT_OVER = 1;
int wait_seconds(Program& p, int seconds);
// wait_seconds for one of a run of timed screens, counted from `start` (a
// clock_ticks reading taken before the screen was drawn) rather than from
// now. `start` becomes the next screen's: where this wait's time ran out,
// or the moment a key ended it, so the time spent drawing and reading
// between the waits never adds up over the run. A wait that begins more
// than a second after its start (a message between the screens waited for
// a key) counts from now.
int wait_seconds_from(Program& p, std::int32_t& start, int seconds);
void bell(Program& p);
// Sounds frequency_hz for duration units of about 10 ms.
void tone(Program& p, int frequency_hz, int duration_units);
void set_num_lock(Program& p, int on);

}  // namespace qm
