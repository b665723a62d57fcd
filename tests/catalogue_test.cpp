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

// (Unsorted where a case needs it.)
std::string block(const std::string& code, const Entries& entries) {
    return test::catalogue_block(code, entries, false);
}

std::string catalogue(const std::string& blocks) { return test::catalogue_file(blocks); }

const Entries FRENCH = {{"Book", "Livre"}, {"Cannot find %s", "Introuvable : %s"}, {"Picture", "Image"}};
const Entries GERMAN = {{"Book", "Buch"}, {"Picture", "Bild"}};

TEST(Catalogue, ReadsTheLanguageAskedForAndFallsBackToEnglish) {
    const std::string bytes = catalogue(block("fr", FRENCH) + block("de", GERMAN));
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

    EXPECT_STREQ(tr(parse_catalogue(bytes, "de").catalogue, "Book"), "Buch");
    EXPECT_EQ(parse_catalogue(bytes, "it").result, catalogue_read::NO_SUCH_LANGUAGE);
    EXPECT_EQ(catalogue_languages(bytes), (std::vector<std::string>{"fr", "de"}));
    EXPECT_STREQ(tr(Catalogue{}, "Book"), "Book");
}

TEST(Catalogue, RefusesAFileThatIsNotWholeOrOutOfItsBounds) {
    const std::string good = catalogue(block("fr", FRENCH));
    const std::string head = "QUILLMERE CATALOGUE 1\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another version", "QUILLMERE CATALOGUE 2\n" + block("fr", FRENCH) + "END\n"},
        {"no end", head + block("fr", FRENCH)},
        {"bytes after the end", good + "x"},
        {"cut in an entry", good.substr(0, good.size() / 2)},
        {"a count beyond its entries", head + "LANGUAGE fr 4\n" + block("fr", FRENCH).substr(14) + "END\n"},
        {"a count beyond the bound", head + "LANGUAGE fr 5000\nEND\n"},
        {"unsorted", catalogue(block("fr", {{"Picture", "Image"}, {"Book", "Livre"}}))},
        {"an entry twice", catalogue(block("fr", {{"Book", "Livre"}, {"Book", "Livre"}}))},
        {"a language twice", catalogue(block("fr", FRENCH) + block("fr", FRENCH))},
        {"a language code of other letters", catalogue(block("f/r", FRENCH))},
        {"an empty English text", catalogue(block("fr", {{"", "Livre"}}))},
        {"an entry not ended by a new line", head + "LANGUAGE fr 1\n4 5\nBookLivreXEND\n"},
        {"a length that is no number", head + "LANGUAGE fr 1\n4 +5\nBookLivre\nEND\n"},
        {"a text beyond the bound", catalogue(block("fr", {{"Book", std::string(CATALOGUE_MAX_TEXT + 1, 'x')}}))},
        {"a file beyond the bound", catalogue(block("fr", FRENCH) + std::string(CATALOGUE_MAX_BYTES, '\n'))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_catalogue(c.bytes, "fr").result, catalogue_read::NOT_A_CATALOGUE) << c.what;
        EXPECT_TRUE(catalogue_languages(c.bytes).empty()) << c.what;
    }
    // A damaged block of another language spoils the whole file.
    EXPECT_EQ(parse_catalogue(catalogue(block("fr", FRENCH) + "LANGUAGE de 1\n9 1\nx\n"), "fr").result,
              catalogue_read::NOT_A_CATALOGUE);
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
        {"Picture", "\xc3", false},                                  // cut UTF-8
        {"Picture", "\xc0\xaf", false},                              // an overlong form
        {"Picture", "\xed\xa0\x80", false},                          // a surrogate
        {"Picture", "\xc2\x85", false},                              // a C1 control
        {"Picture", "\xc3\xa1rbol \xd0\xba\xd1\x96\xd1\x82", true},  // á, Cyrillic
    };
    for (const auto& c : cases) {
        EXPECT_EQ(translation_fits(c.english, c.translated), c.fits) << c.english << " -> " << c.translated;
        const catalogue_result read = parse_catalogue(catalogue(block("fr", {{c.english, c.translated}})), "fr");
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
// language it holds has a row, and not one entry is left out.
TEST(Catalogue, TheProgramDisksCatalogueReadsWhole) {
    const std::string bytes = test::slurp(fs::path(QUILLMERE_SOURCE_DIR) / "data" / CATALOGUE_FILE);
    ASSERT_EQ(parse_catalogue(bytes, "-").result, catalogue_read::NO_SUCH_LANGUAGE);
    for (const std::string& code : catalogue_languages(bytes)) {
        EXPECT_NE(language_named(code), nullptr) << code;
        const catalogue_result read = parse_catalogue(bytes, code);
        ASSERT_EQ(read.result, catalogue_read::READ) << code;
        const std::string head = "LANGUAGE " + code + " " + std::to_string(read.catalogue.entries.size()) + "\n";
        EXPECT_NE(bytes.find(head), std::string::npos) << code << ": an entry was left out";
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
    disk.file("messages.cat", catalogue(block("uk", {{LETTER_SPELLINGS, pairs}})));
    m.platform.set_program_dir(disk.path.string());
    ASSERT_EQ(load_catalogue(m.program, "uk"), catalogue_read::READ);
    ASSERT_EQ(m.program.ui.name_spellings.size(), 3U);
    EXPECT_EQ(dos_spelling("\xd0\xb6\xd1\x88\xd1\x8c\xd0\xb4", m.program.ui.name_spellings), "zhsh");  // жшьд
    load_catalogue(m.program, "en");
    EXPECT_TRUE(m.program.ui.name_spellings.empty());
}

}  // namespace
}  // namespace qm
