// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds' words from a small catalogue: the shown and spoken words with
// English where the catalogue has none, and a typed name's kind by the
// language's folding.
#include "core/object_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qm {
namespace {

constexpr int FARM = 0;
constexpr int COW = 7;
constexpr int TREE = 24;
constexpr int GIRL = 11;

// A catalogue of a language with words for three Farm kinds.
Catalogue words(const std::string& language) {
    Catalogue c;
    c.language = language;
    auto add = [&c](const std::string& kind, const std::string& field, const std::string& text) {
        c.entries.push_back({"object:" + kind + ":" + field + '\x04' + kind, text});
    };
    add("cow", "shown", "inek");
    add("cow", "spoken", "inek");
    add("cow", "typed", "inek");
    add("tree", "shown", "Baum");
    add("tree", "spoken", "der Baum");
    add("tree", "typed", "baum|ağaç|agac");
    add("girl", "shown", "Mädchen");
    add("girl", "spoken", "Mädchen");
    add("girl", "typed", "mädchen|maedchen|kız|straße");
    std::sort(c.entries.begin(), c.entries.end(),
              [](const catalogue_entry& a, const catalogue_entry& b) { return a.english < b.english; });
    return c;
}

TEST(ObjectWords, ShownAndSpokenWordsFallBackToEnglish) {
    const Catalogue de = words("de");
    EXPECT_STREQ(object_shown(de, FARM, TREE), "Baum");
    EXPECT_STREQ(object_spoken(de, FARM, TREE), "der Baum");
    EXPECT_STREQ(object_shown(de, FARM, 0), "barn");  // none in the catalogue
    EXPECT_STREQ(object_spoken(Catalogue{}, FARM, TREE), "tree");
}

TEST(ObjectWords, ATypedNameIsFoundByTheLanguagesFolding) {
    struct row {
        const char* language;
        const char* typed;
        std::optional<int> kind;
    };
    const row rows[] = {
        // English: the kinds' names exactly.
        {"en", "cow", COW},
        {"en", "Cow", std::nullopt},
        {"en", "inek", std::nullopt},
        {"en", "", std::nullopt},
        // Another language: its words, accents optional, any case, and
        // the English name.
        {"de", "Baum", TREE},
        {"de", "BAUM", TREE},
        {"de", "madchen", GIRL},
        {"de", "MÄDCHEN", GIRL},
        {"de", "strasse", GIRL},
        {"de", "STRASSE", GIRL},
        {"de", "tree", TREE},
        {"de", "Tree", TREE},
        {"de", "baume", std::nullopt},
        {"de", "baum|agac", std::nullopt},
        {"de", "", std::nullopt},
        // Turkish capitals: I is dotless, the dotted capital is i.
        {"tr", "INEK", COW},
        {"tr", "İNEK", COW},
        {"tr", "KIZ", GIRL},
        {"tr", "AĞAÇ", TREE},
        {"tr", "ınek", COW},
    };
    for (const row& r : rows) {
        const Catalogue c = r.language == std::string("en") ? Catalogue{} : words(r.language);
        EXPECT_EQ(find_object_kind(c, FARM, r.typed), r.kind) << r.language << " " << r.typed;
    }
}

}  // namespace
}  // namespace qm
