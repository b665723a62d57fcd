// SPDX-License-Identifier: GPL-3.0-or-later
// The objects' names in the class's language through the real program and
// the program disk's catalogue: a typed name found by the language's
// spellings (accents optional, the language's case rules) or by its English
// name and said in the language's spoken word, a wrong word refused, the
// names scrolled in the list said, and a picture saved in one language the
// same file, with the same objects, in another.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

using Lines = std::vector<std::string>;

// The say lines of a run in a language, on set (1 Farm, 3 Main Street).
Lines said_in(const std::string& language, const std::string& set, const std::string& keys) {
    const fs::path log = work_dir() / "sounds.txt";
    fs::remove(log);
    const RunResult r =
        run_program("--language " + language + " --speech --sound-log " + log.string() + " " + set, keys);
    EXPECT_EQ(r.status, 0) << r.err;
    Lines lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("say ", 0) == 0) lines.push_back(line);
    return lines;
}

// Picture, Start a new picture, draw: the object question.
const std::string ASKED = "Enter Space Enter Enter ";

struct typed_row {
    const char* language;
    const char* set;
    const char* typed;
    // What is said after Enter: the refusal, or the kind's spoken word and
    // the place prompt (whose rest the row may leave off).
    const char* said;
};
const typed_row TYPED[] = {
    {"en", "1", "cow", "say cow"},
    {"en", "1", "vaca", "say Sorry, Zibo cannot draw a v a c a. Press any key to continue"},
    {"es", "1", "vaca", "say vaca"},
    {"es", "1", "árbol", "say árbol"},
    {"es", "1", "arbol", "say árbol"},
    {"es", "1", "ARBOL", "say árbol"},
    {"es", "1", "nina", "say niña"},
    {"es", "1", "cow", "say vaca"},
    {"es", "1", "vacas", "say Lo siento, Zibo no sabe dibujar: v a c a s. Pulsa una tecla para seguir"},
    {"es", "3", "policia", "say coche de policía. Lleva a Zibo a su sitio: coche de policía"},
    {"de", "1", "mädchen", "say Mädchen"},
    {"de", "1", "maedchen", "say Mädchen"},
    {"de", "1", "madchen", "say Mädchen"},
    {"de", "1", "KUH", "say Kuh"},
    {"de", "1", "girl", "say Mädchen"},
    {"de", "1", "kuhe", "say Zibo kann das leider nicht malen: k u h e. Drück eine Taste, dann geht es weiter"},
    {"de", "3", "lkw", "say Lastwagen. Bring Zibo an den Platz für: Lastwagen"},
    {"tr", "1", "kız", "say kız"},
    {"tr", "1", "kiz", "say kız"},
    {"tr", "1", "KIZ", "say kız"},
    {"tr", "1", "İNEK", "say inek"},
    {"tr", "1", "INEK", "say inek"},
    {"tr", "1", "agac", "say ağaç"},
    {"tr", "1", "inekk", "say Üzgünüm, Zibo bunu çizemiyor: i n e k k. Devam etmek için bir tuşa bas"},
    {"tr", "3", "isik", "say trafik ışığı"},
    {"uk", "1", "корова", "say корова"},
    {"uk", "1", "КОРОВА", "say корова"},
    {"uk", "1", "пес", "say собака"},
    {"uk", "1", "cow", "say корова"},
    {"uk", "3", "поліція", "say поліцейська машина"},
};

TEST(EndToEndObjectWords, ATypedNameIsFoundByTheLanguagesSpellingsAndItsSpokenWordSaid) {
    for (const typed_row& row : TYPED) {
        SCOPED_TRACE(std::string(row.language) + " " + row.typed);
        const Lines lines = said_in(row.language, row.set, ASKED + "\"" + row.typed + "\" Enter");
        ASSERT_FALSE(lines.empty());
        const std::string& last = lines.back();
        EXPECT_TRUE(last == row.said || last.starts_with(std::string(row.said) + ". ")) << last;
    }
}

// A tap on the name list, a pick of the panel's tile and the messages that
// name a kind: the language's shown word, found as typed.
struct asked_row {
    const char* what;
    const char* language;
    const char* set;
    std::string keys;
    const char* said;
};
TEST(EndToEndObjectWords, ATapAPickAndTheMessagesUseTheShownWord) {
    const asked_row rows[] = {
        {"a tap on the list's first name", "es", "1", ASKED + "Tap:260,158", "say granero"},
        {"a pick of the tree's tile", "es", "1", ASKED + "Pick:24", "say árbol"},
        {"a pick of the police car's tile", "es", "3", ASKED + "Pick:21", "say coche de policía"},
        {"one of two cows picked", "es", "1",
         ASKED + R"("vaca" Enter Enter Enter "vaca" Enter Enter "m" Enter "vaca" Enter)",
         "say vaca. Elige cuál quieres mover: vaca"},
        {"none to move", "de", "1", ASKED + R"("kuh" Enter Enter Space Enter "baum" Enter)",
         "say Zibo findet das leider nicht: Baum"},
        {"one of two cows picked, in English", "en", "1",
         ASKED + R"("cow" Enter Enter Enter "cow" Enter Enter "m" Enter "cow" Enter)",
         "say cow. Pick the cow that you want to move"},
    };
    for (const asked_row& row : rows) {
        SCOPED_TRACE(row.what);
        const Lines lines = said_in(row.language, row.set, row.keys + " Wait:1");
        ASSERT_FALSE(lines.empty());
        const std::string& last = lines.back();
        EXPECT_TRUE(last == row.said || last.starts_with(std::string(row.said) + ". ")) << last;
    }
}

// "Name it for me" after the first object: its shown word spelled as a DOS
// name.
TEST(EndToEndObjectWords, NameItForMeNamesThePictureAfterTheShownWord) {
    const struct {
        const char* language;
        const char* typed;
        const char* save_key;
        const char* file;
    } rows[] = {
        {"en", "tree", "s", "tree.fmp"},
        {"es", "arbol", "g", "arbol.fmp"},
        {"de", "maedchen", "a", "madchen.fmp"},
        {"tr", "agac", "k", "agac.fmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        const fs::path file = work_dir() / row.file;
        fs::remove(file);
        said_in(
            row.language, "1",
            ASKED + "\"" + row.typed + "\" Enter Enter \"" + row.save_key + "\" Enter \"a\" Enter Pick:name_it Wait:1");
        EXPECT_TRUE(fs::exists(file)) << file;
    }
}

// PgDn, PgDn, PgUp on the main menu: the four names shown each time said.
struct scrolled_row {
    const char* language;
    Lines said;
};
TEST(EndToEndObjectWords, TheNamesScrolledInTheListAreSaidInTheLanguage) {
    const scrolled_row rows[] = {
        {"en", {"say cat, chicken, cloud, cow", "say dog, farmer, fence, girl", "say cat, chicken, cloud, cow"}},
        {"es", {"say gato, gallina, nube, vaca", "say perro, granjero, valla, niña", "say gato, gallina, nube, vaca"}},
        {"uk",
         {"say кіт, курка, хмара, корова", "say собака, фермер, паркан, дівчинка", "say кіт, курка, хмара, корова"}},
    };
    for (const scrolled_row& row : rows) {
        SCOPED_TRACE(row.language);
        Lines lines = said_in(row.language, "1", "PgDn PgDn PgUp Wait:1");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(Lines(lines.end() - 3, lines.end()), row.said);
    }
}

// A cow drawn where Zibo stands and the picture saved on drive A as
// "granja", by each language's menu letters.
struct saving_row {
    const char* language;
    const char* cow;
    const char* save_key;
};
std::string saved_picture(const saving_row& row) {
    const fs::path file = work_dir() / "granja.fmp";
    fs::remove(file);
    said_in(
        row.language, "1",
        ASKED + "\"" + row.cow + "\" Enter Enter \"" + row.save_key + "\" Enter \"a\" Enter \"granja\" Enter Wait:1");
    return fs::exists(file) ? slurp(file) : "<none>";
}

TEST(EndToEndObjectWords, APictureSavedInOneLanguageHoldsTheSameObjectsInAnother) {
    const std::string english = saved_picture({"en", "cow", "s"});
    ASSERT_NE(english, "<none>");
    // The kinds are stored by number: the same bytes whatever the language.
    EXPECT_EQ(saved_picture({"es", "vaca", "g"}), english);
    EXPECT_EQ(saved_picture({"de", "kuh", "a"}), english);
    // Loaded in English, its object is a cow: moving one finds it and
    // says its name.
    const Lines lines = said_in("en", "1", R"(Enter "l" Enter "a" Enter "m" Enter "cow" Enter Wait:1)");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "say cow. Put Zibo at the place for the cow");
}

}  // namespace
}  // namespace qm::e2e
