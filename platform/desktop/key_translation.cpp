// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/key_translation.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/scan_codes.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

// Turns key-down and text events into keyboard codes without giving a character twice.
// translate_key tries its cases in order, and the first match decides the codes, the action and
// the character the host may echo. KeyTranslator keeps that echo from one key-down to the next
// text event, where text() either swallows it or passes the text to translate_text. Events must
// therefore arrive in the host's order.
constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t ESCAPE = 27;
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::uint8_t TAB = 9;

struct ExtendedKey {
    SDL_Keycode key;
    std::uint8_t scan;
};

constexpr ExtendedKey EXTENDED[] = {
    {SDLK_UP, scan::UP},       {SDLK_DOWN, scan::DOWN},     {SDLK_LEFT, scan::LEFT}, {SDLK_RIGHT, scan::RIGHT},
    {SDLK_PAGEUP, scan::PGUP}, {SDLK_PAGEDOWN, scan::PGDN}, {SDLK_HOME, scan::HOME}, {SDLK_END, scan::END},
    {SDLK_INSERT, scan::INS},  {SDLK_DELETE, scan::DEL},    {SDLK_F1, scan::F1},     {SDLK_F2, scan::F2},
    {SDLK_F3, scan::F3},       {SDLK_F4, scan::F4},         {SDLK_F5, scan::F5},     {SDLK_F6, scan::F6},
    {SDLK_F7, scan::F7},       {SDLK_F8, scan::F8},         {SDLK_F9, scan::F9},     {SDLK_F10, scan::F10},
};

// The number pad: its digit with Num Lock on, its cursor key with Num Lock
// off (scan_codes.h's NUMBER_PAD). The 5 in the middle moves nothing and
// gives no key then.
struct PadKey {
    SDL_Keycode key;
    char digit;
};

constexpr PadKey PAD[] = {
    {SDLK_KP_7, '7'}, {SDLK_KP_8, '8'}, {SDLK_KP_9, '9'}, {SDLK_KP_4, '4'}, {SDLK_KP_5, '5'},      {SDLK_KP_6, '6'},
    {SDLK_KP_1, '1'}, {SDLK_KP_2, '2'}, {SDLK_KP_3, '3'}, {SDLK_KP_0, '0'}, {SDLK_KP_PERIOD, '.'},
};

// Keypad keys that type the same character whatever the locks.
struct PadSign {
    SDL_Keycode key;
    char sign;
};

constexpr PadSign PAD_SIGNS[] = {
    {SDLK_KP_PLUS, '+'},
    {SDLK_KP_MINUS, '-'},
    {SDLK_KP_MULTIPLY, '*'},
    {SDLK_KP_DIVIDE, '/'},
};

KeyResult code(std::uint8_t c, char paired = 0) {
    KeyResult r;
    r.codes = {c};
    r.paired_text = paired;
    return r;
}

// The leading 0 tells a scan code from a character with the same value.
KeyResult extended(std::uint8_t s, char paired = 0) {
    KeyResult r;
    r.codes = {0, s};
    r.paired_text = paired;
    return r;
}

}  // namespace

KeyResult translate_key(const KeyDown& k, bool num_lock) {
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;

    // Tested before the plain Enter below, which would otherwise match. A repeat still returns
    // here, with no action, so holding the keys down never types an Enter.
    if ((k.key == SDLK_RETURN || k.key == SDLK_KP_ENTER) && alt) {
        // Held down, the key repeats; the display switches once.
        KeyResult r;
        if (!k.repeat) r.action = KeyAction::toggle_display;
        return r;
    }
    if (k.key == SDLK_NUMLOCKCLEAR) {
        KeyResult r;
        if (!k.repeat) r.action = KeyAction::toggle_num_lock;
        return r;
    }
    for (const auto& e : EXTENDED)
        if (e.key == k.key) return extended(e.scan);
    // With num_lock on, keypad 7 gives '7', and with Shift its cursor key; with num_lock off the
    // two swap.
    for (const auto& p : PAD)
        if (p.key == k.key) {
            // Shift turns the keypad the other way, as on the PC.
            if (num_lock != shift) return code(static_cast<std::uint8_t>(p.digit), p.digit);
            const std::uint8_t scan = number_pad_scan(p.digit);
            // The key gives no codes here, but its digit is still paired, so a host with its own
            // Num Lock on cannot type a 5 through the text event.
            if (scan == 0) {
                KeyResult r;
                r.paired_text = p.digit;
                return r;
            }
            // The digit is paired for a cursor key too, since the host's Num Lock may differ from
            // the program's.
            return extended(scan, p.digit);
        }
    for (const auto& s : PAD_SIGNS)
        if (s.key == k.key) return code(static_cast<std::uint8_t>(s.sign), s.sign);
    switch (k.key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return code(ENTER);
    case SDLK_ESCAPE: return code(ESCAPE);
    case SDLK_BACKSPACE: return code(BACKSPACE);
    case SDLK_TAB: return code(TAB);
    default: break;
    }
    // Ctrl+A gives 1, Ctrl+C 3 and Ctrl+Z 26. The paired letter is the lower-case key code,
    // whatever Shift is doing.
    if (ctrl && k.key >= SDLK_a && k.key <= SDLK_z)
        return code(static_cast<std::uint8_t>(k.key - SDLK_a + 1), static_cast<char>(k.key));
    // Printable keys arrive as text; the rest give the program nothing.
    return {};
}

std::vector<char32_t> translate_text(const char* text) {
    std::vector<char32_t> codes;
    const std::string_view bytes(text);
    // The loop ends only because the decoder's length moves it on, so that length must be at least
    // 1 for bad bytes too.
    for (std::size_t at = 0; at < bytes.size();) {
        const utf8_char c = utf8_decode(bytes, at);
        at += c.length;
        // Covers both control ranges, 0 to 31 and 127 to 159; 160 and above pass.
        const bool control = c.code < 32 || (c.code >= 127 && c.code < 160);
        if (!control && c.code != REPLACEMENT_CHARACTER) codes.push_back(c.code);
    }
    return codes;
}

KeyResult KeyTranslator::key_down(const KeyDown& key, bool num_lock) {
    KeyResult r = translate_key(key, num_lock);
    // Set on every key-down, also to 0, so an echo that never came cannot swallow a later key's
    // text.
    pending_text_ = r.paired_text;
    return r;
}

std::vector<char32_t> KeyTranslator::text(const char* text) {
    const char pending = pending_text_;
    // Cleared before the test, so one key-down drops one text event at most: after a keypad 7, a
    // first "7" is dropped and a second is kept.
    pending_text_ = 0;
    // Case is ignored because a Ctrl letter is paired in lower case while the host may send a
    // capital. Longer text is never an echo and passes whole.
    if (pending != 0 && std::strlen(text) == 1 &&
        std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(static_cast<unsigned char>(pending)))
        return {};
    return translate_text(text);
}

}  // namespace qm
