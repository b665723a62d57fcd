// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end's key translation: host key events in, the PC
// keyboard's code bytes out.
#include "platform/desktop/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using Codes = std::vector<char32_t>;

// One row is a single key-down and what translate_key must return for it. Empty codes together
// with no action mean the key-down types nothing by itself: for "a" or space the character comes
// from the text event instead, so a code here would type it twice.
struct KeyCase {
    const char* what;
    SDL_Keycode key;
    // The host's modifier bits, its own Num Lock (KMOD_NUM) among them. Rows set that bit against
    // num_lock on purpose: keypad 8 with KMOD_NUM but num_lock false must give 0, 72, and without
    // KMOD_NUM but num_lock true it must give '8'.
    std::uint16_t mod;
    // True for the events a host sends while a key is held. Held Up still gives 0, 72, but held
    // Alt+Enter and held Num Lock give no action, or the display or the flag would flip back and
    // forth until release.
    bool repeat;
    bool num_lock;  // the program's flag
    // Compared in order and in full: an extended key takes two elements, 0 and then its scan code.
    Codes codes;
    KeyAction action;
};

TEST(KeyTranslation, EachKeyGivesThePcCodes) {
    const KeyAction none = KeyAction::none;
    const std::vector<KeyCase> cases = {
        // Printable keys come as text events, whatever the shift state.
        {"a", SDLK_a, KMOD_NONE, false, false, {}, none},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, false, false, {}, none},
        {"Caps Lock a", SDLK_a, KMOD_CAPS, false, false, {}, none},
        {"digit 7", SDLK_7, KMOD_NONE, false, false, {}, none},
        {"space", SDLK_SPACE, KMOD_NONE, false, false, {}, none},
        {"Enter", SDLK_RETURN, KMOD_NONE, false, false, {13}, none},
        {"keypad Enter, Num Lock off", SDLK_KP_ENTER, KMOD_NONE, false, false, {13}, none},
        {"keypad Enter, Num Lock on", SDLK_KP_ENTER, KMOD_NUM, false, true, {13}, none},
        {"Escape", SDLK_ESCAPE, KMOD_NONE, false, false, {27}, none},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, false, false, {8}, none},
        {"Tab", SDLK_TAB, KMOD_NONE, false, false, {9}, none},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, false, false, {3}, none},
        {"Ctrl+Z", SDLK_z, KMOD_RCTRL, false, false, {26}, none},
        // Extended keys: 0, then the scan code.
        {"F1", SDLK_F1, KMOD_NONE, false, false, {0, 59}, none},
        {"F10", SDLK_F10, KMOD_NONE, false, false, {0, 68}, none},
        {"Up", SDLK_UP, KMOD_NONE, false, false, {0, 72}, none},
        {"Down", SDLK_DOWN, KMOD_NONE, false, false, {0, 80}, none},
        {"Left", SDLK_LEFT, KMOD_NONE, false, false, {0, 75}, none},
        {"Right", SDLK_RIGHT, KMOD_NONE, false, false, {0, 77}, none},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, false, false, {0, 73}, none},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, false, false, {0, 81}, none},
        {"Home", SDLK_HOME, KMOD_NONE, false, false, {0, 71}, none},
        {"End", SDLK_END, KMOD_NONE, false, false, {0, 79}, none},
        {"Ins", SDLK_INSERT, KMOD_NONE, false, false, {0, 82}, none},
        {"Del", SDLK_DELETE, KMOD_NONE, false, false, {0, 83}, none},
        {"Shift+Up is still Up", SDLK_UP, KMOD_LSHIFT, false, false, {0, 72}, none},
        {"held Up repeats", SDLK_UP, KMOD_NONE, true, false, {0, 72}, none},
        {"F11 is not a PC key", SDLK_F11, KMOD_NONE, false, false, {}, none},
        // The keypad follows the program's Num Lock, not the host's.
        {"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NUM, false, false, {0, 72}, none},
        {"keypad 8, Num Lock on", SDLK_KP_8, KMOD_NONE, false, true, {'8'}, none},
        {"keypad 4, Num Lock off", SDLK_KP_4, KMOD_NONE, false, false, {0, 75}, none},
        {"keypad 9, Num Lock off", SDLK_KP_9, KMOD_NONE, false, false, {0, 73}, none},
        {"keypad 3, Num Lock off", SDLK_KP_3, KMOD_NONE, false, false, {0, 81}, none},
        {"keypad 0, Num Lock off", SDLK_KP_0, KMOD_NONE, false, false, {0, 82}, none},
        {"keypad point, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, false, false, {0, 83}, none},
        {"keypad point, Num Lock on", SDLK_KP_PERIOD, KMOD_NONE, false, true, {'.'}, none},
        {"keypad 5, Num Lock off", SDLK_KP_5, KMOD_NONE, false, false, {}, none},
        {"keypad 5, Num Lock on", SDLK_KP_5, KMOD_NONE, false, true, {'5'}, none},
        {"Shift+keypad 2, Num Lock on", SDLK_KP_2, KMOD_LSHIFT, false, true, {0, 80}, none},
        {"Shift+keypad 2, Num Lock off", SDLK_KP_2, KMOD_LSHIFT, false, false, {'2'}, none},
        {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, false, false, {'+'}, none},
        {"keypad minus", SDLK_KP_MINUS, KMOD_NONE, false, true, {'-'}, none},
        {"keypad times", SDLK_KP_MULTIPLY, KMOD_NONE, false, false, {'*'}, none},
        {"keypad divide", SDLK_KP_DIVIDE, KMOD_NONE, false, false, {'/'}, none},
        // Keys for the front end itself.
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, false, false, {}, KeyAction::toggle_display},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, false, true, {}, KeyAction::toggle_display},
        {"held Alt+Enter switches once", SDLK_RETURN, KMOD_LALT, true, false, {}, none},
        {"Num Lock", SDLK_NUMLOCKCLEAR, KMOD_NONE, false, false, {}, KeyAction::toggle_num_lock},
        {"held Num Lock", SDLK_NUMLOCKCLEAR, KMOD_NUM, true, false, {}, none},
    };
    // translate_key gets all it needs as arguments, so rows do not depend on their order. What
    // carries over from one event to the next is tested through KeyTranslator below.
    for (const auto& c : cases) {
        const KeyResult r = translate_key({c.key, c.mod, c.repeat}, c.num_lock);
        // Checked for the toggles as well: Alt+Enter must give no 13 besides its action, or
        // switching the display would also press Enter in the program.
        EXPECT_EQ(r.codes, c.codes) << c.what;
        EXPECT_EQ(r.action, c.action) << c.what;
    }
}

// The input is UTF-8 and the result whole code points: the four bytes c4 b1 c4 b0 give two codes,
// 0x131 and 0x130. A bad byte is dropped without taking its neighbour along, so ff followed by "b"
// still gives 'b'.
TEST(KeyTranslation, TextGivesItsPrintableCharactersAsCodePoints) {
    const struct {
        // The literal for ff and "b" is written in two pieces because a hex escape takes every hex
        // digit after it, and b is one.
        const char* text;
        Codes codes;
    } cases[] = {
        {"a", {'a'}},
        {"A", {'A'}},
        {"~ ", {'~', ' '}},
        // Letters beyond ASCII come whole, one code point each.
        {"\xc3\xa9", {0xE9}},
        {"\xc4\xb1\xc4\xb0", {0x131, 0x130}},
        {"\xd1\x97\xc2\xbf", {0x457, 0xBF}},
        {"\xf0\x9f\x90\xae", {0x1F42E}},
        // Control characters (DEL, the C1 controls) and bad bytes type nothing.
        {"\x7f", {}},
        {"\xc2\x85", {}},
        {"\xc3", {}},
        {"\xff"
         "b",
         {'b'}},
        {"\xed\xa0\x80", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(translate_text(c.text), c.codes) << c.text;
}

// Events as the host sends them: a key-down, and for a key that types
// something, its text event right after.
struct Event {
    SDL_Keycode key;  // SDLK_UNKNOWN: a text event
    std::uint16_t mod;
    // Null for a key-down. play() tells the two kinds of event apart by this pointer, not by key.
    const char* text;
};

Event down(SDL_Keycode key, std::uint16_t mod = KMOD_NONE) { return {key, mod, nullptr}; }
Event text(const char* t) { return {SDLK_UNKNOWN, KMOD_NONE, t}; }

// Feeds a whole sequence to one translator and joins the codes. The state between events matters:
// with Num Lock on, keypad 1 gives '1' at its key-down, and the text "1" after it must then give
// nothing, while the text "x" after the next key-down gives 'x'.
Codes play(const std::vector<Event>& events, bool num_lock) {
    // A new translator for each sequence, so a text still awaited at the end of one case cannot
    // swallow input in the next.
    KeyTranslator t;
    Codes out;
    for (const auto& e : events) {
        // Only the codes are kept. The action of Alt+Enter is dropped here, so its sequence checks
        // just that the letters around it survive.
        Codes got = e.text ? t.text(e.text) : t.key_down({e.key, e.mod, false}, num_lock).codes;
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

// A character is doubled if a key-down and its text both count, and lost if the skipping of a text
// outlasts its key. Keypad 4 without a text, then 4 on the main row, shows the second: the first
// key-down gives '4', the next gives nothing, and its text "4" must still pass, which makes '4',
// '4'.
TEST(KeyTranslation, NoKeyIsLostOrDoubledAcrossTextEvents) {
    struct SequenceCase {
        const char* what;
        std::vector<Event> events;
        // The program's flag, the same for the whole sequence, whatever KMOD_NUM says in the
        // events.
        bool num_lock;
        Codes codes;
    };
    // A text is skipped even where its key-down gave no code: keypad 5 with Num Lock off types
    // nothing, and its "5" must not appear either. After Ctrl+C gives 3, the host's "c" is
    // skipped, but the "c" of the next plain press counts.
    const std::vector<SequenceCase> cases = {
        {"keypad Enter between letters",
         {down(SDLK_a), text("a"), down(SDLK_KP_ENTER), down(SDLK_b), text("b"), down(SDLK_c), text("c")},
         false,
         {'a', 13, 'b', 'c'}},
        {"Alt+Enter while typing",
         {down(SDLK_c), text("c"), down(SDLK_RETURN, KMOD_LALT), down(SDLK_o), text("o"), down(SDLK_w), text("w")},
         false,
         {'c', 'o', 'w'}},
        {"keypad digit with its text, Num Lock on",
         {down(SDLK_KP_1, KMOD_NUM), text("1"), down(SDLK_x), text("x")},
         true,
         {'1', 'x'}},
        {"keypad digit with its text, Num Lock off",
         {down(SDLK_KP_1, KMOD_NUM), text("1"), down(SDLK_x), text("x")},
         false,
         {0, 79, 'x'}},
        {"keypad digit without text, then the same digit on the main row",
         {down(SDLK_KP_4), down(SDLK_4), text("4")},
         true,
         {'4', '4'}},
        {"keypad 5 without Num Lock gives nothing and takes nothing",
         {down(SDLK_KP_5, KMOD_NUM), text("5"), down(SDLK_y), text("y")},
         false,
         {'y'}},
        {"Ctrl+C and a host that also sends its letter",
         {down(SDLK_c, KMOD_LCTRL), text("c"), down(SDLK_c), text("c")},
         false,
         {3, 'c'}},
        {"shifted letters and punctuation as the host typed them",
         {down(SDLK_a, KMOD_LSHIFT), text("A"), down(SDLK_1, KMOD_LSHIFT), text("!")},
         false,
         {'A', '!'}},
        {"arrows between letters",
         {down(SDLK_a), text("a"), down(SDLK_LEFT), down(SDLK_b), text("b")},
         false,
         {'a', 0, 75, 'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.events, c.num_lock), c.codes) << c.what;
}

TEST(KeyTranslation, HostKeyRepeatTypesTheKeyAgain) {
    KeyTranslator t;
    Codes out;
    for (int i = 0; i < 3; ++i) {
        // The first round is the press, the later two are repeats. The key-down's codes are
        // collected too, so a 'z' given there would show up as an extra one beside the text's.
        const KeyResult r = t.key_down({SDLK_z, KMOD_NONE, i > 0}, false);
        out.insert(out.end(), r.codes.begin(), r.codes.end());
        const Codes typed = t.text("z");
        out.insert(out.end(), typed.begin(), typed.end());
    }
    // The parentheses keep the macro from taking the commas inside the braces as separators of its
    // arguments.
    EXPECT_EQ(out, (Codes{'z', 'z', 'z'}));
}

}  // namespace
}  // namespace qm
