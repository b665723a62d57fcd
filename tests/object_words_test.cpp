// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds' words from a small catalogue: the shown and spoken words with
// English where the catalogue has none, and a typed name's kind by the
// language's folding; and, with the program disk's catalogue, the kinds
// the letters typed so far can still become.
#include "core/object_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scene_state.h"
#include "test_support.h"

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

TEST(ObjectWords, TheKindsOutlinedAreThoseTheLettersTypedCanStillBecome) {
    const std::string bytes = test::slurp(std::filesystem::path(QUILLMERE_SOURCE_DIR) / "data" / CATALOGUE_FILE);
    constexpr int SAFARI = 1;
    constexpr int STREET = 2;
    struct row {
        const char* language;
        int set;
        const char* typed;
        std::vector<std::string> kinds;  // English names, in the set's order
    };
    const row rows[] = {
        // English as it was: the name in small letters, whatever the case
        // typed; nothing typed, or a blank after the name, outlines nothing.
        {"en", FARM, "c", {"car", "cat", "chicken", "cloud", "cow"}},
        {"en", FARM, "Co", {"cow"}},
        {"en", FARM, "", {}},
        {"en", FARM, "cow ", {}},
        // Spanish: a spelling typed with or without its accent, the English
        // name too; the name whole with a blank after it still counts.
        {"es", FARM, "árb", {"tree"}},
        {"es", FARM, "arb", {"tree"}},
        {"es", FARM, "ÁRBOL", {"tree"}},
        {"es", FARM, "ni", {"boy", "girl"}},
        {"es", FARM, "nino", {"boy"}},
        {"es", FARM, "niña", {"girl"}},
        {"es", FARM, "tre", {"tree"}},
        {"es", FARM, "vaca ", {"cow"}},
        {"es", FARM, "vacas", {}},
        // Turkish: I is dotless, the dotted capital is i, and the dotless
        // i may be typed as i.
        {"tr", FARM, "I", {"cow"}},
        {"tr", FARM, "İn", {"cow"}},
        {"tr", FARM, "kı", {"girl"}},
        {"tr", FARM, "ki", {"girl"}},
        {"tr", FARM, "KI", {"girl"}},
        // A name of two words is typed whole: its second word alone is none.
        {"tr", SAFARI, "su a", {"hippo"}},
        {"tr", SAFARI, "aygırı", {}},
        // An English name that is another kind's word is that kind's.
        {"tr", STREET, "bank", {"bank", "bench"}},
        // German: ö, oe or o.
        {"de", SAFARI, "lö", {"lion"}},
        {"de", SAFARI, "loe", {"lion"}},
        {"de", SAFARI, "low", {"lion"}},
        {"de", SAFARI, "l", {"leopard", "lion", "llama"}},
        {"de", SAFARI, "straus", {"ostrich"}},
    };
    for (const row& r : rows) {
        const Catalogue words =
            r.language == std::string("en") ? Catalogue{} : parse_catalogue(bytes, r.language).catalogue;
        std::vector<std::string> outlined;
        for (int kind = 0; kind < OBJECTS_PER_SET; ++kind)
            if (object_name_begins(words, r.set, kind, r.typed)) outlined.emplace_back(object_names[r.set][kind]);
        EXPECT_EQ(outlined, r.kinds) << r.language << " " << r.typed;
        // Each kind outlined is one that the name typed on to a spelling of
        // it gives; here, where the letters typed are a whole name, that name's.
        if (const std::optional<int> kind = find_object_kind(words, r.set, r.typed)) {
            EXPECT_TRUE(object_name_begins(words, r.set, *kind, r.typed)) << r.language << " " << r.typed;
        }
    }
}

}  // namespace
}  // namespace qm
