// SPDX-License-Identifier: GPL-3.0-or-later
// Text as characters: UTF-8 read and written with every byte bounded and
// every bad byte replaced, small letters and case folding for a language's
// rule (Turkish and Azeri keep dotted and dotless i apart), and each
// letter's spelling in ASCII with its accents left off, for the ASCII forms
// the files keep and for DOS names. No host library is used: the tables are
// written from Python's unicodedata by tools/make_char_tables.py.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// What a bad byte of UTF-8 is read as.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
inline constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
// The most bytes one character takes in UTF-8.
inline constexpr int UTF8_MAX_BYTES = 4;
// Bytes a buffer needs for `chars` characters of UTF-8 and its NUL.
constexpr std::size_t utf8_capacity(int chars) {
    return static_cast<std::size_t>(chars < 0 ? 0 : chars) * UTF8_MAX_BYTES + 1;
}

// One character read from UTF-8: its code point and how many bytes it took
// (at least one; a bad or cut sequence gives REPLACEMENT_CHARACTER for its
// first byte alone, so that reading goes on at the next).
struct utf8_char {
    char32_t code = 0;
    std::size_t length = 1;
};
// The character that starts at `at` (before the end of text).
utf8_char utf8_decode(std::string_view text, std::size_t at);
// The characters of a UTF-8 text, at most max_chars of them.
std::u32string utf8_to_chars(std::string_view text, std::size_t max_chars = std::u32string::npos);
// Writes one character as UTF-8; a code that is no character (a surrogate,
// beyond LAST_CODE_POINT) is written as REPLACEMENT_CHARACTER.
void utf8_append(std::string& out, char32_t code);
std::string chars_to_utf8(std::u32string_view text);
// Whether the bytes are UTF-8 with no bad, cut or overlong sequence.
bool utf8_well_formed(std::string_view text);
// How many characters the UTF-8 text holds.
std::size_t utf8_length(std::string_view text);
// How many bytes the first `chars` characters of the UTF-8 text take (all
// of it when it is shorter).
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t chars);
// Whether every byte is ASCII (below 128).
bool all_ascii(std::string_view text);
bool all_ascii(std::u32string_view text);

// How a language makes small letters and folds case.
enum class case_rule : std::uint8_t {
    common,   // I <-> i
    turkish,  // I <-> dotless i, dotted capital I <-> i (Turkish, Azeri)
};
// The rule of a language named by its code ("tr", "az", "tr_TR", "az-AZ":
// turkish; anything else common).
case_rule case_rule_for(std::string_view language);
// The small letter of c (c itself when it has none).
char32_t lower_char(char32_t c, case_rule rule);
// The capital of c (c itself when it has none).
char32_t upper_char(char32_t c, case_rule rule);
std::u32string lower_text(std::u32string_view text, case_rule rule);
// The form two spellings are compared in: small letters, with the letters
// whose fold is longer spelled out (German sharp s as "ss").
std::u32string fold_case(std::u32string_view text, case_rule rule);

// A letter's ASCII spelling that a table brings (a transliteration, such
// as the catalogue's for Ukrainian); it goes before the built-in spellings.
struct char_spelling {
    char32_t code;
    const char* ascii;
};
// The ASCII spelling of c: c itself below 128, else from `extra`, else the
// built-in table (accents left off: a with acute -> "a", sharp s -> "ss",
// l with stroke -> "l", the quote marks -> '"' or '\''); none for a
// character with no spelling.
std::optional<std::string_view> ascii_spelling(char32_t c, std::span<const char_spelling> extra = {});
// The text spelled in ASCII; a character with no spelling is left out.
std::string fold_to_ascii(std::u32string_view text, std::span<const char_spelling> extra = {});
// The same for a UTF-8 text.
std::string fold_utf8_to_ascii(std::string_view text, std::span<const char_spelling> extra = {});
// One ASCII byte standing for c in a grid of cells: the first letter of its
// spelling, or NO_ASCII_CELL when it has none.
inline constexpr char NO_ASCII_CELL = '?';
char ascii_cell(char32_t c, std::span<const char_spelling> extra = {});

}  // namespace qm
