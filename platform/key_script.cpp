// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/host_file.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

using Token = KeyScript::Token;
using Kind = KeyScript::Kind;

// The keys with a code byte of their own; the extended keys are in the
// scan-code table.
struct NamedKey {
    const char* name;
    std::uint8_t code;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"Enter", 13}, {"Esc", 27}, {"Space", 32}, {"Backspace", 8}, {"Tab", 9},
};

bool parse_count(std::string_view s, long& value) {
    // Nine digits at most, so the largest value, 999999999, fits a 32-bit long and the later casts
    // to std::uint32_t lose nothing. A sign is not a digit, so no result is negative; 0 is
    // accepted.
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// std::isspace is undefined for a negative char, which a UTF-8 byte above 127 can be, hence the
// cast.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The words that are not names of keys, by how they start: the rest of the
// word after the start makes the token.
struct WordForm {
    std::string_view start;
    // Gets the word without its start and fills in the token; on false, read_token reports problem
    // followed by the whole word.
    bool (*make)(std::string_view rest, Token& token);
    const char* problem;
};

bool make_wait(std::string_view rest, Token& token) {
    long seconds = 0;
    if (!parse_count(rest, seconds)) return false;
    token.kind = Kind::wait;
    token.wait_seconds = static_cast<std::uint32_t>(seconds);
    return true;
}

bool make_code(std::string_view rest, Token& token) {
    long value = 0;
    if (!parse_count(rest, value) || value > 255) return false;
    // A raw 0 is a byte of its own, not an extended key.
    token.kind = Kind::byte;
    token.code = static_cast<std::uint8_t>(value);
    return true;
}

// Tap:X,Y with X 0-319 and Y 0-199.
bool make_tap(std::string_view place, Token& token) {
    const std::size_t comma = place.find(',');
    long x = 0, y = 0;
    // The npos test must come first, as npos + 1 would wrap to 0. A second comma lands in the Y
    // part, where parse_count refuses it.
    if (comma == std::string_view::npos || !parse_count(place.substr(0, comma), x) ||
        !parse_count(place.substr(comma + 1), y) || x >= Platform::TAP_WIDTH || y >= Platform::TAP_HEIGHT)
        return false;
    token.kind = Kind::tap;
    token.tap_x = static_cast<std::uint16_t>(x);
    token.tap_y = static_cast<std::uint16_t>(y);
    return true;
}

// Pick:K with K a number, or Pick:NAME (its place in the text is set by
// read_token).
bool make_pick(std::string_view rest, Token& token) {
    if (rest.empty()) return false;
    token.kind = Kind::pick;
    long tile = 0;
    // A number is tried first, so a word of one to nine digits is always a tile number. Ten digits
    // are too many for parse_count and are taken as a name.
    if (parse_count(rest, tile)) token.pick_tile = static_cast<std::uint32_t>(tile);
    else if (std::all_of(rest.begin(), rest.end(), [](char c) { return c > ' ' && c != '"'; })) token.pick_named = true;
    else return false;
    return true;
}

// Close, Term and Hide: the host asks the program to end (the word is the
// whole token).
template <int REQUEST>
bool make_close(std::string_view rest, Token& token) {
    // Refuses a longer word such as "Closed", which also begins with "Close".
    if (!rest.empty()) return false;
    token.kind = Kind::close;
    token.code = static_cast<std::uint8_t>(REQUEST);
    return true;
}

// The first row whose start fits decides: if its make refuses the word, the names of keys are not
// tried. A new key name must therefore not begin with any of these starts.
constexpr WordForm WORD_FORMS[] = {
    {"Wait:", make_wait, "bad wait in key script: "},
    {"#", make_code, "bad key code in key script: "},
    {"Tap:", make_tap, "bad tap in key script: "},
    {"Pick:", make_pick, "bad pick in key script: "},
    {"Close", make_close<SCRIPT_CLOSE_WINDOW>, "unknown key in key script: "},
    {"Term", make_close<SCRIPT_CLOSE_SESSION>, "unknown key in key script: "},
    {"Hide", make_close<SCRIPT_CLOSE_HIDDEN>, "unknown key in key script: "},
};

bool make_named(std::string_view word, Token& token) {
    for (const auto& k : NAMED_KEYS)
        if (word == k.name) {
            token.kind = Kind::byte;
            token.code = k.code;
            return true;
        }
    for (const auto& k : EXTENDED_KEYS)
        if (word == k.name) {
            token.kind = Kind::extended;
            token.code = k.scan;
            return true;
        }
    return false;
}

// The character of a text at `at` (an escape gives the character after
// it), read as UTF-8, and how many bytes of the script it takes.
char32_t text_char(std::string_view text, std::size_t at, std::size_t& width) {
    // A backslash as the very last byte has nothing to escape and stands for itself. The caller
    // makes sure that `at` is inside the text.
    const std::size_t escape = text[at] == '\\' && at + 1 < text.size() ? 1 : 0;
    const utf8_char c = utf8_decode(text, at + escape);
    // Callers step by this width, so it counts the backslash too: \" takes 2 bytes, a plain
    // two-byte letter 2, the same letter escaped 3.
    width = escape + c.length;
    return c.code;
}

}  // namespace

std::size_t KeyScript::skip_blanks(std::string_view text, std::size_t at) {
    const std::size_t n = text.size();
    for (;;) {
        while (at < n && is_blank(text[at])) ++at;
        // With `at` at the end, compare sees an empty piece and the loop returns. A comment stops
        // at its newline, which the next round skips as a blank.
        if (text.compare(at, 2, "--") != 0) return at;
        while (at < n && text[at] != '\n') ++at;
    }
}

bool KeyScript::read_token(std::string_view text, std::size_t& at, Token& token, std::string& error) {
    const std::size_t n = text.size();
    // `at` moves past the blanks at once, but past the token only on success; after a bad token it
    // stays at that token's start.
    std::size_t i = at = skip_blanks(text, at);
    // error is left untouched here, which is how the caller tells the end of the script from a bad
    // token.
    if (i >= n) return false;
    token = Token{};
    if (text[i] == '"') {
        token.kind = Kind::text;
        token.text_at = ++i;
        bool closed = false;
        while (i < n) {
            if (text[i] == '"') {
                ++i;
                closed = true;
                break;
            }
            std::size_t width = 0;
            // Stepping by whole characters carries the loop over an escaped quote, so only a bare
            // one closes the text.
            text_char(text, i, width);
            i += width;
            ++token.text_keys;
        }
        if (!closed) {
            error = "unterminated text in key script";
            return false;
        }
        // i is already past the closing quote, so this is the quote's own place. For "a\"b" at the
        // start of a script: text_at 1, text_end 5, text_keys 3.
        token.text_end = i - 1;
    } else {
        const std::size_t start = i;
        while (i < n && !is_blank(text[i]) && text[i] != '*') ++i;
        const std::string_view word = text.substr(start, i - start);
        bool made = false;
        for (const WordForm& form : WORD_FORMS)
            if (word.rfind(form.start, 0) == 0) {
                if (!form.make(word.substr(form.start.size()), token)) {
                    error = form.problem + std::string(word);
                    return false;
                }
                made = true;
                if (token.kind == Kind::pick && token.pick_named) {
                    // Kept as offsets into the whole script, not as a view, so they still hold
                    // after the string has been moved into the KeyScript.
                    token.text_at = start + form.start.size();
                    token.text_end = i;
                }
                break;
            }
        if (!made && !make_named(word, token)) {
            error = "unknown key in key script: " + std::string(word);
            return false;
        }
    }
    // The star must touch its token: in "Enter *3" the "*3" is read as a token of its own and
    // refused as an unknown key. A count of 0 is accepted and plays nothing.
    if (i < n && text[i] == '*') {
        const std::size_t start = ++i;
        while (i < n && !is_blank(text[i])) ++i;
        long repeat = 0;
        if (!parse_count(text.substr(start, i - start), repeat)) {
            error = "bad repeat count in key script";
            return false;
        }
        token.repeat = static_cast<std::uint32_t>(repeat);
    }
    at = i;
    return true;
}

void KeyScript::next_token() {
    std::string unused;
    round_ = 0;
    // Tokens without items ("" or Enter*0) are passed over, so the current token always has
    // something to play; pop relies on that. The message can be dropped because
    // parse_key_script_text has read every token once before playing starts.
    while ((playing_ = read_token(text_, next_, token_, unused)))
        if (token_.items() > 0) break;
    char_at_ = token_.text_at;
}

bool KeyScript::peek(ScriptItem& item) const {
    if (!playing_) return false;
    // Starts from an empty item, so nothing of the caller's last one remains.
    item = ScriptItem{};
    std::size_t width = 0;
    switch (token_.kind) {
    case Kind::text:
        item.codes[0] = text_char(text_, char_at_, width);
        item.code_count = 1;
        break;
    case Kind::byte:
        item.codes[0] = token_.code;
        item.code_count = 1;
        break;
    case Kind::extended:
        // code_count tells this from a raw #0, which gives a single 0.
        item.codes = {0, token_.code};
        item.code_count = 2;
        break;
    // Widened before multiplying: 999999999 seconds in milliseconds do not fit 32 bits.
    case Kind::wait: item.wait_ms = static_cast<std::int64_t>(token_.wait_seconds) * 1000; break;
    case Kind::tap:
        item.tap = true;
        item.tap_x = token_.tap_x;
        item.tap_y = token_.tap_y;
        break;
    case Kind::close: item.close = token_.code; break;
    case Kind::pick:
        item.pick = true;
        item.pick_tile = token_.pick_tile;
        if (token_.pick_named) item.pick_name = text_.substr(token_.text_at, token_.text_end - token_.text_at);
        break;
    }
    return true;
}

void KeyScript::pop() {
    if (!playing_) return;
    // left_ began as the sum of all items, so it reaches 0 just as the last token is used up.
    --left_;
    if (token_.kind == Kind::text) {
        std::size_t width = 0;
        text_char(text_, char_at_, width);
        char_at_ += width;
        if (char_at_ < token_.text_end) return;
        // Back to the first character for the next round: "ab"*2 gives a, b, a, b over four pops.
        char_at_ = token_.text_at;
    }
    if (++round_ < token_.repeat) return;
    next_token();
}

bool parse_key_script(std::string_view text, KeyScript& out, std::string& error) {
    return parse_key_script_text(std::string(text), out, error);
}

// Reads the whole script once to check it and add up its items, keeping no tokens; playing then
// reads the text again from the start.
bool parse_key_script_text(std::string&& owned, KeyScript& out, std::string& error) {
    const std::string_view text = owned;
    out = KeyScript{};
    auto fail = [&](std::string message) {
        out = KeyScript{};
        error = std::move(message);
        return false;
    };
    if (text.size() > MAX_SCRIPT_BYTES)
        return fail("key script too long (at most " + std::to_string(MAX_SCRIPT_BYTES) + " bytes)");
    std::uint64_t items = 0, wait_seconds = 0;
    std::size_t at = 0;
    Token token;
    for (;;) {
        // read_token moves `at`, so the old place is kept to find the token's start for the
        // messages, which quote at most 40 bytes of it.
        const std::size_t before = at;
        std::string problem;
        if (!KeyScript::read_token(text, at, token, problem)) {
            if (!problem.empty()) return fail(problem);
            break;
        }
        const std::size_t token_start = KeyScript::skip_blanks(text, before);
        const std::string_view written = text.substr(token_start, std::min<std::size_t>(at - token_start, 40));
        const std::uint64_t count = token.items();
        // items never exceeds the limit, so the subtraction cannot wrap. Nor can count: at most
        // 16777216 characters times 999999999 stays far below the 64-bit limit.
        if (count > MAX_SCRIPT_ITEMS - items)
            return fail("repeat count too large in key script: " + std::string(written) + " (a script plays at most " +
                        std::to_string(MAX_SCRIPT_ITEMS) + " keys)");
        if (token.kind == KeyScript::Kind::wait) {
            // The limit is on the product: Wait:10*100000000 is exactly 1000000000 seconds and
            // passes, Wait:11*100000000 is refused.
            const std::uint64_t seconds =
                static_cast<std::uint64_t>(token.wait_seconds) * static_cast<std::uint64_t>(token.repeat);
            if (seconds > MAX_SCRIPT_WAIT_SECONDS - wait_seconds)
                return fail("waits too long in key script: " + std::string(written) + " (at most " +
                            std::to_string(MAX_SCRIPT_WAIT_SECONDS) + " seconds in all)");
            wait_seconds += seconds;
        }
        items += count;
    }
    // The text must be in place before next_token reads from it, and the view `text` must not be
    // used after this move. A script with nothing to play still succeeds, with peek false from the
    // start.
    out.text_ = std::move(owned);
    out.left_ = items;
    out.next_token();
    return true;
}

bool read_key_script_file(const std::string& path, KeyScript& out, std::string& error) {
    // Emptied first, so a file that cannot be read does not leave an earlier script in out.
    out = KeyScript{};
    HostFile file = read_host_file(path, static_cast<std::size_t>(MAX_SCRIPT_BYTES));
    switch (file.result) {
    case host_read::read: return parse_key_script_text(std::move(file.text), out, error);
    case host_read::missing: error = "cannot read key script " + path + " (" + std::strerror(ENOENT) + ")"; break;
    case host_read::folder: error = "the key script " + path + " is a folder"; break;
    case host_read::not_a_file: error = "the key script " + path + " is not a regular file"; break;
    case host_read::too_big:
        error = "the key script " + path + " is longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
        break;
    case host_read::unreadable:
        error = "cannot read key script " + path + " (" + std::strerror(file.error) + ")";
        break;
    }
    return false;
}

}  // namespace qm
