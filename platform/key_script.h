// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: recorded input for the headless front end.
//
// Whitespace-separated tokens, each one of:
//   "text"        its characters typed in turn (\" and \\ inside)
//   Enter Esc Space Backspace Tab Up Down Left Right PgUp PgDn Home End
//   Ins Del F1 ... F10   one key
//   #NNN          the raw code byte NNN
//   any of these followed by *K   repeated K times
//   Wait:N        no further key arrives until N seconds of the program's
//                 clock have passed
//   --            a comment to the end of the line
//   Close Term Hide   the host asks the program to end: the window closed
//                 (someone can answer), the session ended (SIGTERM, SIGHUP:
//                 nobody can), the page hidden (keep the work, go on)
//
// A script is kept as its tokens, each once with its repeat count, and
// played one key at a time: what it takes in memory follows the length of
// its text, not the number of keys it plays. A script that would play more
// than MAX_SCRIPT_ITEMS keys and waits, or wait more than
// MAX_SCRIPT_WAIT_SECONDS in all, is refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr std::uint64_t MAX_SCRIPT_ITEMS = 100'000'000;
inline constexpr std::uint64_t MAX_SCRIPT_WAIT_SECONDS = 1'000'000'000;
// The close requests a script can make.
inline constexpr int SCRIPT_CLOSE_WINDOW = 1;
inline constexpr int SCRIPT_CLOSE_SESSION = 2;
inline constexpr int SCRIPT_CLOSE_HIDDEN = 3;

struct ScriptItem {
    // Codes one key puts in the buffer: one byte, or 0 and a scan code.
    std::array<std::uint8_t, 2> codes{};
    int code_count = 0;
    // For a wait (no codes): milliseconds of the program's clock.
    std::int64_t wait_ms = 0;
    // For a close request (no codes): SCRIPT_CLOSE_WINDOW, _SESSION or
    // _HIDDEN; 0 for keys and waits.
    int close = 0;
};

class KeyScript {
public:
    // The key or wait to play now; false when the script is used up.
    bool peek(ScriptItem& item) const;
    // Goes on to the next key or wait.
    void pop();
    // Keys and waits still to play.
    std::uint64_t left() const { return left_; }

private:
    friend bool parse_key_script(std::string_view text, KeyScript& out, std::string& error);
    enum class Kind : std::uint8_t { text, key, wait, close };
    struct Token {
        Kind kind = Kind::key;
        // A key: its code, and for an extended key (code 0) its scan code.
        std::uint8_t code = 0, scan = 0;
        // Played this many times (at least once).
        std::uint32_t repeat = 1;
        // Typed text: its characters in text_; a wait: its seconds.
        std::uint32_t text_at = 0, text_length = 0, wait_seconds = 0;
    };
    std::vector<Token> tokens_;
    std::string text_;
    // Where playing stands: the token, its round and, in a text, the
    // character.
    std::size_t token_ = 0;
    std::uint32_t round_ = 0, char_ = 0;
    std::uint64_t left_ = 0;
};

// Parses a script; false with a message in error on a bad token or a
// script beyond the limits (out is then empty).
bool parse_key_script(std::string_view text, KeyScript& out, std::string& error);

}  // namespace qm
