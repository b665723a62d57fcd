// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, small letters and case folding per language, and the ASCII
// spellings of letters.
#include "platform/text_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

// Takes text from UTF-8 bytes to code points, changes its case and spells it in ASCII, comparing
// the results with written-out answers. The table tests send a row through several functions that
// have to agree: decoder, length count, validity check and encoder here, later lowering with
// folding, and whole-text spelling with the one-character cell. Code points in a std::u32string
// are the form they have in common. The tests share no state, so rows can be added without regard
// to order.
TEST(TextChars, Utf8DecodesEachCharacterAndReplacesEachBadByte) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string chars;
    } cases[] = {
        {"ascii", "Cow!", U"Cow!"},
        {"two bytes", "\xc3\xa1rbol", U"\u00e1rbol"},
        {"three bytes",
         "\xe2\x80\x9e"
         "a\xe2\x80\x9c",
         U"\u201ea\u201c"},
        {"four bytes", "\xf0\x9f\x90\xae", U"\U0001F42E"},
        {"last code point", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
        {"beyond the last", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"overlong three", "\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"cut at the end", "a\xc3", U"a\uFFFD"},
        {"cut before ascii",
         "\xe2\x80"
         "x",
         U"\uFFFD\uFFFDx"},
        {"never a lead", "\xff\xfe", U"\uFFFD\uFFFD"},
        {"a NUL inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_to_chars(c.bytes), c.chars) << c.what;
        // A bad byte counts as one character, so F4 90 80 80 has length 4, the number of
        // replacements the decoder gives for it.
        EXPECT_EQ(utf8_length(c.bytes), c.chars.size()) << c.what;
        // Bad input is recognised by a replacement in the expected text. A row whose bytes spell a
        // real U+FFFD (EF BF BD) is well formed but would be taken for bad here, so it would need
        // a check of its own.
        const bool bad = c.chars.find(REPLACEMENT_CHARACTER) != std::u32string::npos;
        EXPECT_EQ(utf8_well_formed(c.bytes), !bad) << c.what;
        // Well-formed text comes back byte for byte.
        if (!bad) {
            EXPECT_EQ(chars_to_utf8(c.chars), c.bytes) << c.what;
        }
    }
    // The second argument limits the characters, not the bytes: two letters come back from the
    // first four of six bytes.
    EXPECT_EQ(utf8_to_chars("\xc3\xa1\xc3\xa9\xc3\xad", 2), U"\u00e1\u00e9");
    // The characters take 1, 2, 3 and 1 bytes, so two of them end at byte 1 + 2 = 3 and three at
    // byte 6. The bad last byte counts as a character, and asking for 9 stops at the 7 bytes there
    // are.
    for (const auto& [chars, bytes] : {std::pair{0u, 0u}, {1u, 1u}, {2u, 3u}, {3u, 6u}, {4u, 7u}, {9u, 7u}})
        EXPECT_EQ(utf8_prefix_bytes("a\xc3\xa1\xe2\x80\x9e\xff", chars), bytes) << chars;
    // Codes that are no character are written as the replacement.
    EXPECT_EQ(chars_to_utf8(std::u32string{0xD800, 0x110000, U'a'}),
              "\xef\xbf\xbd\xef\xbf\xbd"
              "a");
}

TEST(TextChars, EveryCodePointGoesThroughUtf8AndBack) {
    for (char32_t c = 0; c <= LAST_CODE_POINT; ++c) {
        // Surrogates are no characters and have no UTF-8 form of their own, so they cannot come
        // back as themselves.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes;
        utf8_append(bytes, c);
        const utf8_char back = utf8_decode(bytes, 0);
        ASSERT_EQ(back.code, c);
        ASSERT_EQ(back.length, bytes.size());
        // The length steps up at 0x80, 0x800 and 0x10000: 0x7FF still takes two bytes, 0x800 takes
        // three.
        ASSERT_EQ(bytes.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u);
    }
}

// The rules differ in the plain capital I, which becomes dotless U+0131 in Turkish and i
// elsewhere. The dotted capital U+0130 becomes a plain i under both, with no combining dot after
// it.
TEST(TextChars, SmallLettersFollowTheLanguagesRule) {
    const struct {
        std::u32string text;
        case_rule rule;
        std::u32string lower, folded;
    } cases[] = {
        {U"INEK", case_rule::turkish, U"\u0131nek", U"\u0131nek"},
        {U"INEK", case_rule::common, U"inek", U"inek"},
        {U"\u0130stanbul", case_rule::turkish, U"istanbul", U"istanbul"},
        {U"\u0130stanbul", case_rule::common, U"istanbul", U"istanbul"},
        {U"\u0131\u011f\u015f", case_rule::turkish, U"\u0131\u011f\u015f", U"\u0131\u011f\u015f"},
        {U"STRA\u00dfE", case_rule::common, U"stra\u00dfe", U"strasse"},
        {U"\u1e9e", case_rule::common, U"\u00df", U"ss"},
        {U"\u00c1RBOL \u00d1U", case_rule::common, U"\u00e1rbol \u00f1u", U"\u00e1rbol \u00f1u"},
        {U"\u0141\u00d3D\u0179 \u017b\u0104\u0106", case_rule::common, U"\u0142\u00f3d\u017a \u017c\u0105\u0107",
         U"\u0142\u00f3d\u017a \u017c\u0105\u0107"},
        {U"\u0152UF \u0178", case_rule::common, U"\u0153uf \u00ff", U"\u0153uf \u00ff"},
        {U"\u041a\u0406\u0422 \u0490\u0407\u0404", case_rule::common, U"\u043a\u0456\u0442 \u0491\u0457\u0454",
         U"\u043a\u0456\u0442 \u0491\u0457\u0454"},
        {U"\u00ab1-9?\u00bb", case_rule::common, U"\u00ab1-9?\u00bb", U"\u00ab1-9?\u00bb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lower_text(c.text, c.rule), c.lower);
        // Folding may lengthen the text where lowering does not: the sharp s stays one letter in
        // lower_text but folds to "ss", so the six letters of the STRASSE row written with it
        // become seven.
        EXPECT_EQ(fold_case(c.text, c.rule), c.folded);
    }
    const struct {
        const char* language;
        case_rule rule;
    } rules[] = {{"tr", case_rule::turkish},    {"az", case_rule::turkish},  {"tr_TR.UTF-8", case_rule::turkish},
                 {"az-AZ", case_rule::turkish}, {"en", case_rule::common},   {"", case_rule::common},
                 {"trk", case_rule::common},    {"de_DE", case_rule::common}};
    // The language code has to match as a whole, up to a separator or the end: "tr_TR.UTF-8" is
    // Turkish, "trk" is not, and an empty name gets the common rule.
    for (const auto& r : rules) EXPECT_EQ(case_rule_for(r.language), r.rule) << r.language;
}

TEST(TextChars, CapitalsAreTheSmallLettersTurnedBack) {
    EXPECT_EQ(upper_char(U'i', case_rule::turkish), U'\u0130');
    EXPECT_EQ(upper_char(U'\u0131', case_rule::turkish), U'I');
    EXPECT_EQ(upper_char(U'i', case_rule::common), U'I');
    // One character goes in and one comes out, so the sharp s becomes the capital U+1E9E and not
    // "SS".
    EXPECT_EQ(upper_char(U'\u00df', case_rule::common), U'\u1e9e');
    // Every letter of the font's alphabets goes down and back up again.
    for (const char32_t c : std::u32string(U"ABCZ\u00c1\u00c7\u00d1\u00dc\u0104\u0141\u0179\u011e\u015e\u0410\u042f"
                                           U"\u0404\u0406\u0407\u0490")) {
        // U+0130 cannot join this list: the common rule lowers it to i, and i goes up to I.
        EXPECT_EQ(upper_char(lower_char(c, case_rule::common), case_rule::common), c) << static_cast<int>(c);
        // Without this check, two functions that returned their input unchanged would pass the
        // round trip.
        EXPECT_NE(lower_char(c, case_rule::common), c) << static_cast<int>(c);
    }
}

TEST(TextChars, LettersAreSpelledInAsciiWithoutTheirAccents) {
    const struct {
        std::u32string text;
        std::string ascii;
        char first_cell;
    } cases[] = {
        {U"\u00e1rbol", "arbol", 'a'},
        {U"L\u00f6we", "Lowe", 'L'},
        {U"Stra\u00dfe", "Strasse", 'S'},
        {U"\u0142\u00f3d\u017a", "lodz", 'l'},
        {U"\u0131nek \u0130\u011f\u015f", "inek Igs", 'i'},
        {U"\u0153uf \u00e6 \u00f8", "oeuf ae o", 'o'},
        {U"\u00bfS\u00ed? \u00a1No!", "?Si? !No!", '?'},
        {U"\u00abOui\u00bb \u201eJa\u201c \u201dy\u201d", "\"Oui\" \"Ja\" \"y\"", '"'},
        {U"l\u02bca", "l'a", 'l'},
        {U"\u00c7\u00c0\u00ca\u00cb\u00ce\u00d4\u00d9\u00db\u0178", "CAEEIOUUY", 'C'},
        {U"\u00e3\u00f5\u00e2\u00ea\u00f4\u00fc", "aoaeou", 'a'},
        // A letter without a spelling is left out, or stands as a mark in a
        // cell.
        {U"\u043a\u0456\u0442", "", NO_ASCII_CELL},
        {U"a\U0001F42Eb", "ab", 'a'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold_to_ascii(c.text), c.ascii) << c.ascii;
        EXPECT_EQ(fold_utf8_to_ascii(chars_to_utf8(c.text)), c.ascii) << c.ascii;
        // A cell holds one character, so a longer spelling gives its first: U+0153 is "oe" in text
        // and 'o' in a cell.
        EXPECT_EQ(ascii_cell(c.text[0]), c.first_cell) << c.ascii;
    }
    // A table handed in (a transliteration) goes first.
    const char_spelling ukrainian[] = {{U'\u043a', "k"}, {U'\u0456', "i"}, {U'\u0442', "t"}, {U'\u00e1', "aa"}};
    // The table wins over the built-in spelling, so a-acute gives "aa" here and not "a". The space
    // is not in the table and still comes through.
    EXPECT_EQ(fold_to_ascii(U"\u043a\u0456\u0442 \u00e1", ukrainian), "kit aa");
    EXPECT_EQ(ascii_cell(U'\u0442', ukrainian), 't');
    // ASCII stays as it is, control bytes too.
    std::u32string every_ascii;
    std::string every_byte;
    // Starts at 0, so a NUL has to pass through as a character and not end the text.
    for (char32_t c = 0; c < 0x80; ++c) {
        every_ascii.push_back(c);
        every_byte.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(fold_to_ascii(every_ascii), every_byte);
}

}  // namespace
}  // namespace qm
