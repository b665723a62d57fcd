// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalogue's reader, the filling of a message's "%s" and the
// choice of a language from a locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_support.h"
#include "core/catalogue.h"
#include "platform/dos_names.h"
#include "platform/languages.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using Entries = test::CatalogueEntries;

std::string catalogue(const std::vector<test::CatalogueLanguage>& languages) { return test::catalogue_of(languages); }

const Entries FRENCH = {{"Book", "Livre"}, {"Cannot find %s", "Introuvable : %s"}, {"Picture", "Image"}};
const Entries GERMAN = {{"Book", "Buch"}, {"Picture", "Bild"}};

TEST(Catalogue, ReadsTheLanguageAskedForAndFallsBackToEnglish) {
    const std::string bytes = catalogue({{"fr", FRENCH}, {"de", GERMAN}});
    const catalogue_result fr = parse_catalogue(bytes, "fr");
    ASSERT_EQ(fr.result, catalogue_read::READ);
    EXPECT_EQ(fr.catalogue.language, "fr");
    EXPECT_STREQ(tr(fr.catalogue, "Picture"), "Image");
    EXPECT_STREQ(tr(fr.catalogue, "Cannot find %s"), "Introuvable : %s");
    // A message it does not have is the English one, the very same text.
    const char* english = "Quit";
    EXPECT_EQ(tr(fr.catalogue, english), english);
    // A prefix of an entry is no match.
    EXPECT_STREQ(tr(fr.catalogue, "Boo"), "Boo");

    const catalogue_result de = parse_catalogue(bytes, "de");
    EXPECT_STREQ(tr(de.catalogue, "Book"), "Buch");
    // An English text another language has and this one has not (its empty
    // line) stays English.
    EXPECT_EQ(de.catalogue.entries.size(), 2U);
    EXPECT_STREQ(tr(de.catalogue, "Cannot find %s"), "Cannot find %s");
    EXPECT_EQ(parse_catalogue(bytes, "it").result, catalogue_read::NO_SUCH_LANGUAGE);
    EXPECT_EQ(catalogue_languages(bytes), (std::vector<std::string>{"fr", "de"}));
    EXPECT_STREQ(tr(Catalogue{}, "Book"), "Book");
}

TEST(Catalogue, RefusesAFileThatIsNotWholeOrOutOfItsBounds) {
    const std::string good = catalogue({{"fr", FRENCH}});
    const std::string english = test::catalogue_english({"Book", "Picture"});
    const std::string french = test::catalogue_lines("fr", {"Livre", "Image"});
    const auto file = [](const std::string& body) { return test::catalogue_file(body); };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another version", "QUILLMERE CATALOGUE 1\n" + english + french + "END\n"},
        {"no end", "QUILLMERE CATALOGUE 2\n" + english + french},
        {"bytes after the end", good + "x"},
        {"cut in a language", good.substr(0, good.size() - 8)},
        {"no English texts", file(french)},
        {"a language short of a line", file(english + test::catalogue_lines("fr", {"Livre"}))},
        {"a language a line over", file(english + test::catalogue_lines("fr", {"Livre", "Image", "x"}))},
        {"an English count beyond its texts", file("ENGLISH 3\nBook\nPicture\n" + french)},
        {"an English count beyond the bound", file("ENGLISH 5000\n")},
        {"an English count that is no number", file("ENGLISH +2\nBook\nPicture\n" + french)},
        {"unsorted", file(test::catalogue_english({"Picture", "Book"}) + french)},
        {"an English text twice", file(test::catalogue_english({"Book", "Book"}) + french)},
        {"an empty English text", file(test::catalogue_english({"", "Book"}) + french)},
        {"a language twice", file(english + french + french)},
        {"a language code of other letters", file(english + test::catalogue_lines("f/r", {"Livre", "Image"}))},
        {"a language head with more", file(english + test::catalogue_lines("fr 2", {"Livre", "Image"}))},
        {"a text beyond the bound", catalogue({{"fr", {{"Book", std::string(CATALOGUE_MAX_TEXT + 1, 'x')}}}})},
        {"an English text beyond the bound", file(test::catalogue_english({std::string(CATALOGUE_MAX_TEXT + 1, 'B')}))},
        {"a file beyond the bound", good + std::string(CATALOGUE_MAX_BYTES, '\n')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_catalogue(c.bytes, "fr").result, catalogue_read::NOT_A_CATALOGUE) << c.what;
        EXPECT_TRUE(catalogue_languages(c.bytes).empty()) << c.what;
    }
    // A damaged block of another language spoils the whole file.
    EXPECT_EQ(parse_catalogue(file(english + french + test::catalogue_lines("de", {"Buch"})), "fr").result,
              catalogue_read::NOT_A_CATALOGUE);
    // Lines that look like the file's own heads are a language's texts
    // where its lines stand.
    const catalogue_result heads =
        parse_catalogue(file(english + test::catalogue_lines("fr", {"END", "LANGUAGE de"})), "fr");
    ASSERT_EQ(heads.result, catalogue_read::READ);
    EXPECT_STREQ(tr(heads.catalogue, "Picture"), "LANGUAGE de");
}

TEST(Catalogue, LeavesOutATranslationThatCannotStandForItsEnglish) {
    const struct {
        const char* english;
        std::string translated;
        bool fits;
    } cases[] = {
        {"Cannot find %s", "Introuvable : %s", true},
        {"Cannot find %s", "Introuvable", false},                    // its name lost
        {"Cannot find %s", "%s introuvable %s", false},              // a name more
        {"Cannot find %s", "Introuvable : %d", false},               // another conversion
        {"Cannot find %s", "Introuvable : %n%s", false},             // one that writes
        {"Cannot find %s", "100%% introuvable : %s", true},          // a per cent sign
        {"Cannot find %s", "Introuvable : %s %", false},             // a lone '%' at the end
        {"%s, by %s", "%s, von %s", true},                           // two names
        {"Picture", "", false},                                      // nothing
        {"Picture", "Bild\nzwei", false},                            // a control character
        {"Picture", "Bild\tzwei", false},                            // one a line holds
        {"Picture", "\xc3", false},                                  // cut UTF-8
        {"Picture", "\xc0\xaf", false},                              // an overlong form
        {"Picture", "\xed\xa0\x80", false},                          // a surrogate
        {"Picture", "\xc2\x85", false},                              // a C1 control
        {"Picture", "\xc3\xa1rbol \xd0\xba\xd1\x96\xd1\x82", true},  // á, Cyrillic
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translation_fits(c.english, c.translated), c.fits) << c.english << " -> " << c.translated;
        // (A file's line cannot hold a new line: that is a file cut wrong.)
        if (c.translated.find('\n') != std::string::npos) continue;
        const catalogue_result read = parse_catalogue(catalogue({{"fr", {{c.english, c.translated}}}}), "fr");
        ASSERT_EQ(read.result, catalogue_read::READ) << c.translated;
        EXPECT_EQ(std::string(tr(read.catalogue, c.english)), c.fits ? c.translated : c.english) << c.translated;
    }
}

TEST(Catalogue, FillsANameInOnePass) {
    const struct {
        const char* message;
        std::vector<std::string> names;
        const char* filled;
    } cases[] = {
        {"Cannot find %s", {"A:COW.fmp"}, "Cannot find A:COW.fmp"},
        {"%s exists. Overwrite?", {"cow"}, "cow exists. Overwrite?"},
        {"Sorry, Zibo cannot draw a %s", {"%s"}, "Sorry, Zibo cannot draw a %s"},  // a name is put in as it is
        {"%s, by %s", {"%s title", "Ann"}, "%s title, by Ann"},
        {"%s, by %s", {"Title"}, "Title, by %s"},  // no more names: the rest as it stands
        {"100%% %s", {"x"}, "100% x"},
        {"no name", {"x"}, "no name"},
        {"ends in %", {"x"}, "ends in %"},
    };
    for (const auto& c : cases) {
        std::string got;
        if (c.names.size() == 1) got = with_name(c.message, c.names[0]);
        else got = with_names(c.message, {c.names[0], c.names[1]});
        EXPECT_EQ(got, c.filled) << c.message;
    }
}

TEST(Languages, ALocaleChoosesItsLanguageWhereThereIsARow) {
    const struct {
        const char* locale;
        const char* code;  // nullptr: none, English stays
    } cases[] = {
        {"fr_FR.UTF-8", "fr"},    {"de_AT@euro", "de"}, {"pt_BR.UTF-8", "pt_BR"}, {"pt-BR", "pt_BR"},
        {"pt_PT.UTF-8", "pt_BR"},  // the language's only row
        {"pt", "pt_BR"},          {"uk", "uk"},         {"tr_TR", "tr"},          {"en_GB.UTF-8", "en"},
        {"C", nullptr},           {"C.UTF-8", nullptr}, {"POSIX", nullptr},       {"", nullptr},
        {"ja_JP.UTF-8", nullptr}, {"frx", nullptr},
    };
    for (const auto& c : cases) {
        const language_row* row = language_of_locale(c.locale);
        EXPECT_EQ(std::string(row ? row->code : ""), std::string(c.code ? c.code : "")) << c.locale;
    }
}

// What tools/catalogue.py compiled is read whole by the program: every
// language it holds has a row, and every translation it holds is kept.
TEST(Catalogue, TheProgramDisksCatalogueReadsWhole) {
    const std::string bytes = test::slurp(fs::path(QUILLMERE_SOURCE_DIR) / "data" / CATALOGUE_FILE);
    ASSERT_EQ(parse_catalogue(bytes, "-").result, catalogue_read::NO_SUCH_LANGUAGE);
    const std::vector<std::string> codes = catalogue_languages(bytes);
    EXPECT_FALSE(codes.empty());
    for (const std::string& code : codes) {
        EXPECT_NE(language_named(code), nullptr) << code;
        const catalogue_result read = parse_catalogue(bytes, code);
        ASSERT_EQ(read.result, catalogue_read::READ) << code;
        // The language's lines that are not empty, each kept.
        const std::string head = "\nLANGUAGE " + code + "\n";
        const std::size_t from = bytes.find(head);
        ASSERT_NE(from, std::string::npos) << code;
        const std::size_t start = from + head.size();
        const std::size_t end = std::min(bytes.find("\nLANGUAGE ", start - 1), bytes.find("\nEND\n", start - 1));
        std::size_t given = 0;
        std::size_t line_start = start;
        for (std::size_t at = start; at <= end; ++at) {
            if (bytes[at] != '\n') continue;
            given += at > line_start ? 1 : 0;
            line_start = at + 1;
        }
        EXPECT_EQ(read.catalogue.entries.size(), given) << code << ": an entry was left out";
    }
}

// The language read also chooses how typed letters are made small: the
// Turkish way for Turkish (with or without its catalogue), the common way
// again for English.
TEST(Catalogue, TheLanguageReadSetsTheTypedLettersCaseRule) {
    test::Machine m;
    m.platform.set_program_dir((fs::path(QUILLMERE_SOURCE_DIR) / "data").string());
    EXPECT_EQ(load_catalogue(m.program, "tr"), catalogue_read::READ);
    EXPECT_EQ(m.program.ui.text_case, case_rule::turkish);
    load_catalogue(m.program, "en");
    EXPECT_EQ(m.program.ui.text_case, case_rule::common);
    load_catalogue(m.program, "de");
    EXPECT_EQ(m.program.ui.text_case, case_rule::common);
}

// A language's own spellings of its letters for file names come from its
// catalogue: Ukrainian's transliteration, whole pairs only (one letter
// beyond ASCII, at most four small ASCII letters), and none for a
// language that folds its accents the built-in way.
TEST(Catalogue, ALanguagesLetterSpellingsMakeItsFileNames) {
    test::Machine m;
    m.platform.set_program_dir((fs::path(QUILLMERE_SOURCE_DIR) / "data").string());
    ASSERT_EQ(load_catalogue(m.program, "uk"), catalogue_read::READ);
    EXPECT_EQ(dos_spelling("\xd1\x89\xd1\x83\xd0\xba\xd0\xb0", m.program.ui.name_spellings), "shchuka");  // щука
    EXPECT_EQ(dos_spelling("\xd0\x87\xd0\xb6\xd0\xb0\xd0\xba", m.program.ui.name_spellings), "izhak");    // Їжак
    ASSERT_EQ(load_catalogue(m.program, "es"), catalogue_read::READ);
    EXPECT_TRUE(m.program.ui.name_spellings.empty());
    EXPECT_EQ(dos_spelling("\xc3\xa1rbol", m.program.ui.name_spellings), "arbol");  // árbol

    const test::TempDir disk("disk");
    const std::string pairs = "\xd0\xb6:zh x:y \xd0\xb6\xd0\xb6:z \xd0\xb4:D \xd0\xb5:eeeee :a \xd1\x88:sh \xd1\x8c:";
    disk.file("messages.cat", catalogue({{"uk", {{LETTER_SPELLINGS, pairs}}}}));
    m.platform.set_program_dir(disk.path.string());
    ASSERT_EQ(load_catalogue(m.program, "uk"), catalogue_read::READ);
    ASSERT_EQ(m.program.ui.name_spellings.size(), 3U);
    EXPECT_EQ(dos_spelling("\xd0\xb6\xd1\x88\xd1\x8c\xd0\xb4", m.program.ui.name_spellings), "zhsh");  // жшьд
    load_catalogue(m.program, "en");
    EXPECT_TRUE(m.program.ui.name_spellings.empty());
}

}  // namespace
}  // namespace qm
