// SPDX-License-Identifier: GPL-3.0-or-later
// The language through the real program: the words said (the headless
// sound log's "say" lines) in the language a catalogue of the test's own
// program disk gives, the language chosen by the option, the setting and
// the locale, and English kept where the catalogue cannot give it.
#include <gtest/gtest.h>

#include <fstream>

#include "catalogue_support.h"
#include "e2e_support.h"

namespace qm::e2e {
namespace {

using Lines = std::vector<std::string>;

// A few of the messages in two languages, enough for a walk to the object
// prompt and its refusal.
const test::CatalogueEntries FRENCH = {
    {"Picture", "Image"},
    {"Book", "Livre"},
    {"Quit", "Quitter"},
    {"Load an old picture", "Ouvrir une image"},
    {"Start a new picture", "Commencer une image"},
    {"Return to Main Menu", "Retour au menu"},
    {"draw", "dessiner"},
    {"Which object do you want to draw?", "Quel objet veux-tu dessiner ?"},
    {"Sorry, Zibo cannot draw a %s", "Zibo ne sait pas dessiner : %s"},
    {"Sorry, Zibo cannot draw an %s", "Zibo ne sait pas dessiner : %s"},
    {"Press any key to continue", "Appuie sur une touche"},
};
const test::CatalogueEntries GERMAN = {
    {"Picture", "Bild"},
    {"Book", "Buch"},
    {"Quit", "Ende"},
};

fs::path disk_with(const std::string& tag, const std::string& catalogue) {
    fs::path disk = own_program_disk(tag);
    std::ofstream(disk / "messages.cat", std::ios::binary) << catalogue;
    return disk;
}

fs::path two_languages() { return disk_with("two-languages", test::catalogue_of({{"fr", FRENCH}, {"de", GERMAN}})); }

// The say and voice lines of a headless run on the disk, with the
// environment's variables set.
Lines heard(const fs::path& disk, const std::string& options, const std::string& keys,
            const std::vector<std::string>& set = {}) {
    const fs::path dir = work_dir();
    const fs::path log = dir / "sounds.txt";
    fs::remove(log);
    std::ofstream(dir / "keys.txt") << keys;
    const RunResult r = spawn_program(
        split_args("--headless --speech --keys " + (dir / "keys.txt").string() + " --program-dir " + disk.string() +
                   " --drive A=" + dir.string() + " --sound-log " + log.string() + " " + options + " 1"),
        // A test's own locale stands alone.
        set.empty() ? std::vector<std::string>{} : std::vector<std::string>{"LC_MESSAGES"}, set);
    EXPECT_EQ(r.status, 0) << r.err;
    Lines lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("say ", 0) == 0 || line.rfind("voice ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(EndToEndLanguage, APictureIsStartedAndANameRefusedInTheCataloguesWords) {
    // Picture, Start a new picture, draw; "cwo" is no object's name.
    EXPECT_EQ(heard(two_languages(), "--language fr", R"(Enter Space Enter Enter "cwo" Enter Space)"),
              (Lines{
                  "voice fr",
                  "say Image, Livre, Quitter",
                  "say Ouvrir une image, Commencer une image, Retour au menu",
                  "say Commencer une image",
                  // The words the catalogue lacks stay English.
                  "say dessiner, move, flip, erase, write, save, clear, print, quit",
                  "say Quel objet veux-tu dessiner ?",
                  // The name the child typed, spelled, in the sentence's place for it.
                  "say Zibo ne sait pas dessiner : c w o. Appuie sur une touche",
                  "say dessiner",
              }));
}

TEST(EndToEndLanguage, TheOptionTheSettingOrTheLocaleChoosesWhereTheCatalogueHasIt) {
    const fs::path disk = two_languages();
    const std::string english = "say Picture, Book, Quit";
    const std::string french = "say Image, Livre, Quitter";
    const std::string german = "say Bild, Buch, Ende";
    const struct {
        const char* what;
        std::string options;
        std::vector<std::string> set;
        std::string first_said;
    } cases[] = {
        {"nothing asks: English", "", {}, english},
        {"the option", "--language de", {}, german},
        {"LANG", "", {"LANG=fr_FR.UTF-8"}, french},
        {"LC_MESSAGES before LANG", "", {"LANG=fr_FR.UTF-8", "LC_MESSAGES=de_DE.UTF-8"}, german},
        {"LC_ALL before both", "", {"LANG=fr_FR.UTF-8", "LC_MESSAGES=fr_FR", "LC_ALL=de_AT"}, german},
        {"an empty LC_ALL is not set", "", {"LC_ALL=", "LC_MESSAGES=fr_FR"}, french},
        {"the option before the locale", "--language fr", {"LC_ALL=de_DE"}, french},
        {"English asked for in a French locale", "--language en", {"LANG=fr_FR.UTF-8"}, english},
        {"a locale the table lacks", "", {"LANG=ja_JP.UTF-8"}, english},
        {"the C locale", "", {"LC_ALL=C"}, english},
        {"a language of the table the catalogue lacks", "--language it", {}, english},
    };
    for (const auto& c : cases) {
        const Lines lines = heard(disk, c.options, "Esc", c.set);
        const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 's'; });
        ASSERT_NE(said, lines.end()) << c.what;
        EXPECT_EQ(*said, c.first_said) << c.what;
        // The voice is told the language the words are in, and only that.
        const bool english_words = c.first_said == english;
        EXPECT_EQ(lines.front().rfind("voice ", 0) == 0, !english_words) << c.what;
    }
}

TEST(EndToEndLanguage, TheSettingsFileChoosesTheLanguage) {
    const fs::path disk = two_languages();
    std::ofstream(machine_settings_file()) << "language = de\n";
    const Lines lines = heard(disk, "", "Esc");
    fs::remove(machine_settings_file());
    EXPECT_EQ(lines, (Lines{"voice de", "say Bild, Buch, Ende"}));
}

TEST(EndToEndLanguage, ACatalogueThatCannotBeReadLeavesEnglish) {
    const std::string good = test::catalogue_of({{"fr", FRENCH}});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 10)},
        {"not a catalogue", "Image\n"},
        {"empty", ""},
        {"beyond its bound", good + std::string((1 << 20) + 1, '\n')},
    };
    for (const auto& c : cases) {
        const Lines lines = heard(disk_with("damaged", c.bytes), "--language fr", "Esc");
        EXPECT_EQ(lines, (Lines{"say Picture, Book, Quit"})) << c.what;
    }
    const fs::path none = own_program_disk("none");
    fs::remove(none / "messages.cat");
    EXPECT_EQ(heard(none, "--language fr", "Esc"), (Lines{"say Picture, Book, Quit"}));
}

}  // namespace
}  // namespace qm::e2e
