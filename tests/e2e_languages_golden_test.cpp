// SPDX-License-Identifier: GPL-3.0-or-later
// Every language of the table through the real program and the program
// disk's own catalogue: the main menu, the object prompt, the refusal of a
// name that is no object's and a caption in the language's own letters, each
// screen compared with its golden PNG; and the words said on those walks
// and a book's view (its title page: the title, "by", the author), line for
// line, with their golden text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book_support.h"
#include "e2e_support.h"
#include "golden_support.h"
#include "platform/languages.h"

namespace qm::e2e {
namespace {

// A caption of each language's own letters (English: the program's own).
struct caption_row {
    const char* code;
    const char* caption;
};
constexpr caption_row CAPTIONS[] = {
    {"en", "A big cow eats!"},
    {"es", "¿Dónde está el niño? ¡Sí!"},
    {"fr", "Où est l'élève ? Ça va, Noël."},
    {"de", "Die Kühe grüßen den Bären."},
    {"pt_BR", "Ação, coração e maçã à noite."},
    {"it", "Perché è così? Più caffè."},
    {"nl", "Één café, twee ruïnes."},
    {"pl", "Żółta łódź, gęś i ćma."},
    {"tr", "Ağaçta ılık şeker, İnek öğün."},
    {"uk", "Їжак і ґава: є щастя!"},
};

const char* caption_of(const std::string& code) {
    for (const caption_row& row : CAPTIONS)
        if (code == row.code) return row.caption;
    return "";
}

void write_file(const fs::path& path, const test::Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const fs::path FIXTURES = fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "fixtures" / "languages";

// Compares bytes with a golden file (written anew with
// QUILLMERE_WRITE_FIXTURES set).
void expect_golden(const std::string& got, const std::string& name) {
    const fs::path golden = FIXTURES / name;
    if (test::writing_fixtures()) {
        fs::create_directories(FIXTURES);
        std::ofstream(golden, std::ios::binary) << got;
    }
    if (got != test::slurp(golden)) {
        const fs::path made = test::failed_output(golden);
        std::ofstream(made, std::ios::binary) << got;
        ADD_FAILURE() << name << " differs from " << golden << ": what the run made is in " << made;
    }
}

// The screens and the words said, by their keys (Farm; the menus walked with Space, which
// every language's menus take alike).
struct screen_walk {
    const char* name;
    std::string keys;
    // Its last screen is compared (the book's view runs on through its
    // pages to its menu: its words are compared, its screen is not).
    bool screen = true;
};

std::vector<screen_walk> walks(const std::string& code) {
    const std::string editor = "Enter Space Enter ";
    return {
        {"main-menu", ""},
        {"object-prompt", editor + "Enter"},
        {"refusal", editor + R"(Enter "cwo" Enter)"},
        {"refused-and-caption",
         editor + "Enter \"cwo\" Enter Space Space Space Space Space Enter \"" + caption_of(code) + "\" Esc"},
        {"book-view", R"(Space Enter Enter "a" Enter Space Enter)", false},
    };
}

TEST(EndToEndLanguages, EachLanguagesScreensAndWordsAreItsOwn) {
    const fs::path dir = work_dir();
    for (const language_row& row : LANGUAGE_TABLE) {
        const std::string code = row.code;
        SCOPED_TRACE(code);
        std::string said;
        for (const screen_walk& w : walks(code)) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            write_file(dir / "book.fmb", test::book_bytes("My Farm", "Ann", {{0, "ONE"}}));
            write_file(dir / "one.fmp", test::farm_picture(1, "One cow", 1));
            const fs::path out = dir / "screen.png";
            const RunResult r = run_program("--language " + code + " --speech --sound-log " +
                                                (dir / "sounds.txt").string() + " --screen-out " + out.string() + " 1",
                                            w.keys);
            ASSERT_EQ(r.status, 0) << w.name << "\n" << r.err;
            if (w.screen) expect_golden(test::slurp(out), code + "-" + w.name + ".png");
            std::ifstream in(dir / "sounds.txt");
            said += std::string("-- ") + w.name + "\n";
            for (std::string line; std::getline(in, line);)
                if (line.rfind("say ", 0) == 0 || line.rfind("voice ", 0) == 0) said += line + "\n";
        }
        expect_golden(said, code + "-said.txt");
    }
}

}  // namespace
}  // namespace qm::e2e
