// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onscreen_layouts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

// The letters of a UTF-8 text, each as its own text.
std::vector<std::string> letters_of(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // Starting at 1 takes the lead byte, whatever it is, so the outer loop moves on in every
        // round. The bytes after it belong to the same letter as long as their top two bits are
        // 10: C3 B1 61 gives a text of two bytes and then one of a single byte.
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

TEST(OnscreenLayouts, ReadOneCodePointAndRefuseEverythingElse) {
    struct Case {
        std::string_view text;
        std::optional<char32_t> cp;
    };
    // The accepted texts are encoded in one, two, three and four bytes. The refused ones are
    // empty, hold more than one letter, or are not well-formed UTF-8: cut short, with a wrong
    // second byte, or with a byte that cannot start a letter.
    const Case cases[] = {
        {"a", U'a'},
        {"\u00f1", U'\u00f1'},
        {"\u0491", U'\u0491'},
        {"\u20ac", U'\u20ac'},
        {"\U0001F600", U'\U0001F600'},
        {"", std::nullopt},
        {"ab", std::nullopt},
        {"\xC3", std::nullopt},
        {"\xC3\x28", std::nullopt},
        {"\xC0\xAF", std::nullopt},          // an overlong '/'
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
        {"\xFF", std::nullopt},
        {"\x80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(single_code_point(c.text), c.cp);
    }
}

// Every language's two layouts: each key known, none twice, every letter of
// the alphabet and every extra letter there, no letter the language does
// not name, and every named key and sign English has.
TEST(OnscreenLayouts, EveryLayoutHoldsItsAlphabetAndEveryKeyEnglishHas) {
    // English is the yardstick for the others. Its ids are gathered from both of its layouts, so a
    // key that stood in just one of them would be asked of both layouts of each language.
    std::set<std::string> english_keys;
    for (const OnscreenRows which : {OnscreenRows::abc, OnscreenRows::national})
        for (std::string_view row : onscreen_rows(onscreen_language_layout("en"), which))
            for (std::string_view id : onscreen_row_ids(row)) english_keys.emplace(id);
    std::set<std::string> english_signs;
    // Only the single letters a to z are dropped. Ids of several characters and one-character
    // signs stay, since these are the keys that do not depend on an alphabet.
    for (const std::string& id : english_keys)
        if (!(id.size() == 1 && id[0] >= 'a' && id[0] <= 'z')) english_signs.insert(id);

    std::set<std::string_view> tags;
    for (const OnscreenLanguageLayout& l : ONSCREEN_LANGUAGE_LAYOUTS) {
        EXPECT_TRUE(tags.insert(l.language).second) << l.language << " twice";
        std::set<std::string> letters;
        // The alphabet and the extra letters go into one set, so a letter listed in both fails
        // just as one listed twice in the same text does.
        for (const std::string& c : letters_of(l.alphabet)) EXPECT_TRUE(letters.insert(c).second) << l.language << c;
        for (const std::string& c : letters_of(l.extra_letters))
            EXPECT_TRUE(letters.insert(c).second) << l.language << c;
        for (const OnscreenRows which : {OnscreenRows::abc, OnscreenRows::national}) {
            SCOPED_TRACE(std::string(l.language) + (which == OnscreenRows::abc ? " abc" : " national"));
            // The count starts afresh for each layout: a key may stand in both abc and national,
            // but not twice in the rows of one.
            std::map<std::string, int> seen;
            for (std::string_view row : onscreen_rows(l, which))
                for (std::string_view id : onscreen_row_ids(row)) {
                    EXPECT_TRUE(onscreen_layout_key(id).has_value()) << "no key " << id;
                    ++seen[std::string(id)];
                }
            // This loop finds keys that should not be there; the two after it find keys that are
            // missing. Together they make the layout's ids exactly the language's letters and the
            // English signs.
            for (const auto& [id, n] : seen) {
                EXPECT_EQ(n, 1) << id << " twice";
                EXPECT_TRUE(english_signs.contains(id) || letters.contains(id)) << id << " is no letter of it";
            }
            for (const std::string& c : letters) EXPECT_TRUE(seen.contains(c)) << "no key " << c;
            for (const std::string& id : english_signs) EXPECT_TRUE(seen.contains(id)) << "no key " << id;
        }
    }
    // An unknown tag gets the English layout, so comparing the tag of the layout returned shows
    // that the language has an entry of its own and did not fall back.
    for (std::string_view tag : {"es", "fr", "de", "pt_BR", "it", "nl", "pl", "tr", "uk"})
        EXPECT_EQ(onscreen_language_layout(tag).language, tag);
    EXPECT_EQ(onscreen_language_layout("xx").language, "en");
}

TEST(OnscreenLayouts, LettersGiveTheirCodePointsAndTheNationalRowsStartAsTheKeyboardDoes) {
    struct Case {
        std::string_view language, first_row_start, id;
        char32_t code;
    };
    const Case cases[] = {
        {"en", "q w e r t y", "q", U'q'},
        {"es", "q w e r t y", "\u00f1", U'\u00f1'},
        {"fr", "\u00e9 \u00e8", "\u0153", U'\u0153'},
        {"de", "q w e r t z", "\u00df", U'\u00df'},
        {"pt_BR", "q w e r t y", "\u00e7", U'\u00e7'},
        {"it", "q w e r t y", "\u00e8", U'\u00e8'},
        {"nl", "q w e r t y", "j", U'j'},
        {"pl", "q w e r t y", "\u0142", U'\u0142'},
        {"tr", "q w e r t y u \u0131", "\u0131", U'\u0131'},
        {"uk", "\u0439 \u0446 \u0443 \u043a \u0435 \u043d", "\u0491", U'\u0491'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language));
        const auto rows = onscreen_rows(onscreen_language_layout(c.language), OnscreenRows::national);
        ASSERT_FALSE(rows.empty());
        // Only the beginning of the row is compared, so keys may follow it. For German the sixth
        // key, z in place of y, is what tells it from the English row.
        EXPECT_TRUE(rows[0].starts_with(c.first_row_start)) << rows[0];
        const auto key = onscreen_layout_key(c.id);
        ASSERT_TRUE(key.has_value());
        // A letter key is known by its code point alone: the scan code is 0 even for the plain q
        // and j.
        EXPECT_EQ(key->code, c.code);
        EXPECT_EQ(key->scan, 0);
        EXPECT_EQ(key->units, 1);
    }
    // Turkish keeps the dotted i a key of its own beside the dotless one.
    EXPECT_EQ(onscreen_layout_key("i")->code, U'i');
}

}  // namespace
}  // namespace qm
