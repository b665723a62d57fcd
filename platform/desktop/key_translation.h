// SPDX-License-Identifier: GPL-3.0-or-later
// From SDL's key events to the codes a PC keyboard puts in the BIOS
// keyboard buffer, a character as its code point. No SDL call is made here: the translation is a function of
// the event and the program's Num Lock flag, and can be tested on its own.
//
// Printable characters come from SDL's text events, so that the host's
// layout, Shift and Caps Lock give the character the child sees on the key.
// Every other key comes from its key-down event. The keypad is read from its
// key-down event too, because the program's Num Lock flag (not the host's)
// decides whether it types digits or moves the cursor; the text event the host
// may send with a keypad key is then dropped, but only when it is the very
// next event and is that key's own character, so that no later key is lost.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <vector>

namespace qm {

// What a key does besides (or instead of) giving code bytes.
enum class KeyAction {
    none,
    toggle_display,   // Alt+Enter: full screen <-> window; the program gets no key
    toggle_num_lock,  // Num Lock: flips the program's Num Lock flag
};

struct KeyDown {
    SDL_Keycode key = SDLK_UNKNOWN;
    std::uint16_t mod = KMOD_NONE;
    bool repeat = false;  // sent by the host's key repeat
};

struct KeyResult {
    std::vector<char32_t> codes;  // 0, 1 or 2 codes (0 then a scan code)
    KeyAction action = KeyAction::none;
    // The printable character the host may send as a text event right
    // after this key, which the key's codes already stand for; 0 for none.
    char paired_text = 0;
};

// One key-down event. num_lock is the program's Num Lock flag.
KeyResult translate_key(const KeyDown& key, bool num_lock);

// One text event (UTF-8): the code points of its printable characters;
// control characters and bad bytes are dropped.
std::vector<char32_t> translate_text(const char* text);

// Pairs key-down and text events in the order the host sends them.
class KeyTranslator {
public:
    KeyResult key_down(const KeyDown& key, bool num_lock);
    std::vector<char32_t> text(const char* text);

private:
    char pending_text_ = 0;
};

}  // namespace qm
