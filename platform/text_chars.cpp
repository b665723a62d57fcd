// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_chars.h"

#include <algorithm>
#include <array>

namespace qm {

namespace {

// Declared before the tables are included, since their rows use it. LOWER_PAIRS must be sorted by
// upper for the search in lower_char.
struct char_pair {
    char32_t upper, lower;
};
// folded ends with a null character, as fold_case appends it by pointer alone.
struct char_fold {
    char32_t code;
    const char32_t* folded;
};

#include "platform/text_char_tables.inc"

constexpr char32_t CAPITAL_I = U'I';
constexpr char32_t SMALL_I = U'i';
// The dotted and dotless i are handled in code, ahead of the table, because their pairing with the
// ASCII letters depends on the language.
constexpr char32_t DOTTED_CAPITAL_I = 0x0130;
constexpr char32_t DOTLESS_SMALL_I = 0x0131;

// Every ASCII byte in order, for a spelling that is the byte itself.
constexpr std::array<char, 128> ASCII_BYTES = [] {
    std::array<char, 128> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    return bytes;
}();

// True for 0x80 to 0xBF, the bytes whose top two bits are 10.
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// A binary search shared by tables of different row types; key says which member to compare. The
// rows must be in ascending order of that member, or entries are missed without any sign.
template <typename Row>
const Row* find_row(std::span<const Row> rows, char32_t code, char32_t Row::*key) {
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), code, [key](const Row& row, char32_t c) { return row.*key < c; });
    return it != rows.end() && (*it).*key == code ? &*it : nullptr;
}

}  // namespace

// at must be below text.size(), as the first byte is read unchecked. The length returned is never
// 0, so loops that add it always move on. A bad sequence uses up one byte only, and decoding
// resumes at the very next one.
utf8_char utf8_decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return {first, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 are left out because they could only start a two-byte form of an ASCII
    // character.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1Fu;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0Fu;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07u;
        least = 0x10000;
    } else {
        return {REPLACEMENT_CHARACTER, 1};
    }
    // Compares what is left of the text, so the bytes read below are all inside it.
    if (text.size() - at < length) return {REPLACEMENT_CHARACTER, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(byte(i))) return {REPLACEMENT_CHARACTER, 1};
        // Each further byte adds six bits: for C3 A9 the first leaves 3, and 3 << 6 | 0x29 is
        // 0xE9.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Refuses characters written longer than needed (E0 80 AF would give 0x2F, below the least
    // 0x800) and surrogates, which UTF-8 does not allow.
    if (code < least || code > LAST_CODE_POINT || (code >= 0xD800 && code <= 0xDFFF)) return {REPLACEMENT_CHARACTER, 1};
    return {code, length};
}

std::u32string utf8_to_chars(std::string_view text, std::size_t max_chars) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size() && out.size() < max_chars;) {
        const utf8_char c = utf8_decode(text, at);
        out.push_back(c.code);
        at += c.length;
    }
    return out;
}

void utf8_append(std::string& out, char32_t code) {
    // Surrogates and values past the last code point are replaced, since they have no valid UTF-8
    // form.
    if (code > LAST_CODE_POINT || (code >= 0xD800 && code <= 0xDFFF)) code = REPLACEMENT_CHARACTER;
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // 0x20AC takes this branch: 0x20AC >> 12 is 2, giving E2, and the next two groups of six
        // bits, 0x02 and 0x2C, give 82 and AC.
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

std::string chars_to_utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) utf8_append(out, c);
    return out;
}

bool utf8_well_formed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = utf8_decode(text, at);
        // A replacement character written out is three bytes; one byte
        // read as it is a bad one.
        if (c.code == REPLACEMENT_CHARACTER && c.length == 1) return false;
        at += c.length;
    }
    return true;
}

// Counts each bad byte as one character, as utf8_to_chars does, so the two agree.
std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) at += utf8_decode(text, at).length;
    return count;
}

// The result always falls between characters: 2 characters of "a", U+00E9, "b" are 1 + 2 = 3
// bytes. A shorter text gives its full size.
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t chars) {
    std::size_t at = 0;
    for (; chars > 0 && at < text.size(); --chars) at += utf8_decode(text, at).length;
    return at;
}

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool all_ascii(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; });
}

case_rule case_rule_for(std::string_view language) {
    // Cuts off the country and encoding: "tr_TR.UTF-8" gives "tr". With no separator the whole
    // text is the code. The comparison is exact, so "TR" gets the common rule.
    const std::string_view code = language.substr(0, language.find_first_of("_-.@"));
    return code == "tr" || code == "az" ? case_rule::turkish : case_rule::common;
}

char32_t lower_char(char32_t c, case_rule rule) {
    // Must come before the ASCII branch, which would turn the capital into a dotted i.
    if (rule == case_rule::turkish && c == CAPITAL_I) return DOTLESS_SMALL_I;
    if (c == DOTTED_CAPITAL_I) return SMALL_I;
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    const char_pair* row = find_row<char_pair>(LOWER_PAIRS, c, &char_pair::upper);
    return row ? row->lower : c;
}

// Not always the reverse of lower_char: under the common rule U+0130 goes to "i", and that comes
// back as a plain "I".
char32_t upper_char(char32_t c, case_rule rule) {
    if (rule == case_rule::turkish && c == SMALL_I) return DOTTED_CAPITAL_I;
    if (c == DOTLESS_SMALL_I) return CAPITAL_I;
    if (c < 0x80) return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
    // The pairs are sorted by capital; a small letter is looked for in
    // turn. The table is short and this runs once a key.
    for (const char_pair& row : LOWER_PAIRS)
        if (row.lower == c) return row.upper;
    return c;
}

// One character in, one out, so positions in the result match those in the text.
std::u32string lower_text(std::u32string_view text, case_rule rule) {
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t c : text) out.push_back(lower_char(c, rule));
    return out;
}

// Unlike lower_text this may lengthen the text, so positions in the result need not match the
// original. The long folds are looked up first and apply under either rule.
std::u32string fold_case(std::u32string_view text, case_rule rule) {
    std::u32string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        const char_fold* row = find_row<char_fold>(LONG_FOLDS, c, &char_fold::code);
        if (row) out += row->folded;
        else out.push_back(lower_char(c, rule));
    }
    return out;
}

// The caller's extra spellings win over the built-in table but cannot change an ASCII character.
// No value means no spelling is known, which differs from an empty spelling. The view points into
// a table or into extra's strings, so it must not outlive those.
std::optional<std::string_view> ascii_spelling(char32_t c, std::span<const char_spelling> extra) {
    if (c < 0x80) return std::string_view(&ASCII_BYTES[c], 1);
    // Searched in turn, so extra need not be sorted; a row with a null ascii is passed over and
    // the table is asked instead.
    for (const char_spelling& s : extra)
        if (s.code == c && s.ascii) return std::string_view(s.ascii);
    const char_spelling* row = find_row<char_spelling>(ASCII_SPELLINGS, c, &char_spelling::code);
    if (row) return std::string_view(row->ascii);
    return std::nullopt;
}

// A character without a spelling is dropped, and one may become several, so lengths can differ.
std::string fold_to_ascii(std::u32string_view text, std::span<const char_spelling> extra) {
    std::string out;
    for (const char32_t c : text)
        if (const auto spelled = ascii_spelling(c, extra)) out += *spelled;
    return out;
}

// Decodes as it goes, without building a UTF-32 copy; a bad byte is looked up as the replacement
// character.
std::string fold_utf8_to_ascii(std::string_view text, std::span<const char_spelling> extra) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = utf8_decode(text, at);
        if (const auto spelled = ascii_spelling(c.code, extra)) out += *spelled;
        at += c.length;
    }
    return out;
}

char ascii_cell(char32_t c, std::span<const char_spelling> extra) {
    const auto spelled = ascii_spelling(c, extra);
    // A cell holds one character, so a spelling "ae" gives 'a'. The test for empty comes before
    // the [0], which would otherwise read past the view.
    return spelled && !spelled->empty() ? (*spelled)[0] : NO_ASCII_CELL;
}

}  // namespace qm
