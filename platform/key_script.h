// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: recorded input for the headless front end.
//
// Whitespace-separated tokens, each one of:
//   "text"        its characters (UTF-8) typed in turn, each as its code
//                 point (\" and \\ inside)
//   Enter Esc Space Backspace Tab Up Down Left Right PgUp PgDn Home End
//   Ins Del F1 ... F10   one key
//   #NNN          the raw code byte NNN
//   any of these followed by *K   repeated K times
//   Wait:N        no further key arrives until N seconds of the program's
//                 clock have passed
//   Tap:X,Y       a tap (a click, a finger) at (X, Y) of the 320 x 200
//                 screen
//   Pick:K        a tap on tile K (0 up) of the picture panel's question
//   Pick:NAME     a tap on the panel's tile whose name or id is NAME (in
//                 any case; an id spells a blank as "_"), looked up when
//                 the pick is played: Pick:cow, Pick:this_one, Pick:draw;
//                 a pick of no tile does nothing
//   --            a comment to the end of the line
//   Close Term Hide   the host asks the program to end: the window closed
//                 (someone can answer), the session ended (SIGTERM, SIGHUP:
//                 nobody can), the page hidden (keep the work, go on)
//
// A script is kept as its text, as written, and its tokens are read from
// it one at a time as they are played: what it takes in memory is its
// text, whatever its tokens and counts. A script that would play more than
// MAX_SCRIPT_ITEMS keys and waits, or wait more than
// MAX_SCRIPT_WAIT_SECONDS in all, is refused; so is a file of more than
// MAX_SCRIPT_BYTES, or one that is not a regular file (a folder, a pipe, a
// device such as /dev/zero).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The close requests a script can make.
inline constexpr int SCRIPT_CLOSE_WINDOW = 1;
inline constexpr int SCRIPT_CLOSE_SESSION = 2;
inline constexpr int SCRIPT_CLOSE_HIDDEN = 3;

inline constexpr std::uint64_t MAX_SCRIPT_ITEMS = 100'000'000;
inline constexpr std::uint64_t MAX_SCRIPT_WAIT_SECONDS = 1'000'000'000;
inline constexpr std::uint64_t MAX_SCRIPT_BYTES = 16u << 20;

struct ScriptItem {
    // Codes one key puts in the buffer: one code, or 0 and a scan code.
    std::array<char32_t, 2> codes{};
    int code_count = 0;
    // For a wait (no codes): milliseconds of the program's clock.
    std::int64_t wait_ms = 0;
    // A tap (no codes) at (tap_x, tap_y) of the screen.
    bool tap = false;
    int tap_x = 0, tap_y = 0;
    // A pick (no codes): of tile pick_tile, or, when pick_name is not
    // empty, of the tile of that name or id.
    bool pick = false;
    std::uint32_t pick_tile = 0;
    std::string pick_name;
    // For a close request (no codes): SCRIPT_CLOSE_WINDOW, _SESSION or
    // _HIDDEN; 0 for everything else.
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

    // What one token is. A new token shape is a new kind here, a row in
    // the word table of key_script.cpp (or a branch of read_token for one
    // that is not a word), and its item in peek.
    enum class Kind : std::uint8_t { text, byte, extended, wait, tap, close, pick };
    struct Token {
        Kind kind = Kind::byte;
        // A byte: its code; an extended key: its scan code.
        std::uint8_t code = 0;
        // Played this many times.
        std::uint32_t repeat = 1;
        // Typed text: its characters, escapes still in, from text_at up to
        // text_end in the script's text, and how many keys they type; a
        // pick by name: the name there.
        std::size_t text_at = 0, text_end = 0;
        std::uint64_t text_keys = 0;
        std::uint32_t wait_seconds = 0;
        // A tap: its place on the screen.
        std::uint16_t tap_x = 0, tap_y = 0;
        // A pick: its tile, or by name (text_at, text_end).
        std::uint32_t pick_tile = 0;
        bool pick_named = false;
        // Keys, waits and taps the token plays in all.
        std::uint64_t items() const { return (kind == Kind::text ? text_keys : 1) * repeat; }
    };
    // Reads the token that starts at or after `at` (past blanks and
    // comments) and moves `at` past it. False at the end of the text, or on
    // a bad token with a message in error.
    static bool read_token(std::string_view text, std::size_t& at, Token& token, std::string& error);
    // Where the next token begins: `at` past blanks and comments.
    static std::size_t skip_blanks(std::string_view text, std::size_t at);

private:
    friend bool parse_key_script_text(std::string&& text, KeyScript& out, std::string& error);
    // Makes the next token that plays anything the current one.
    void next_token();

    std::string text_;
    // Where playing stands: the token, its round and, in a text, the place
    // of the next character; next_ is where the token after it begins.
    Token token_;
    bool playing_ = false;
    std::size_t next_ = 0;
    std::uint32_t round_ = 0;
    std::size_t char_at_ = 0;
    std::uint64_t left_ = 0;
};

// Parses a script; false with a message in error on a bad token or a
// script beyond the limits (out is then empty).
bool parse_key_script(std::string_view text, KeyScript& out, std::string& error);
// The same for a text the script takes over (no copy of it is made).
bool parse_key_script_text(std::string&& text, KeyScript& out, std::string& error);
// Reads and parses the script in the file at path; false with a message in
// error when it is not a regular file, is longer than MAX_SCRIPT_BYTES,
// cannot be read or does not parse.
bool read_key_script_file(const std::string& path, KeyScript& out, std::string& error);

}  // namespace qm
