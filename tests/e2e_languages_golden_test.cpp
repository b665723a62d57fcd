// SPDX-License-Identifier: GPL-3.0-or-later
// Every language of the table through the real program and the program
// disk's own catalogue: the main menu, the object prompt, the refusal of a
// name that is no object's, a caption in the language's own letters while
// it is typed and once it is done, and a book's title page with a title and
// an author in those letters, each screen compared with its golden PNG; and
// the words said on those walks and a book's view (its title page: the
// title, "by", the author), line for line, with their golden text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book_support.h"
#include "core/book_state.h"
#include "core/text_trailer.h"
#include "e2e_support.h"
#include "golden_support.h"
#include "platform/languages.h"

namespace qm::e2e {
namespace {

// A caption of each language's own letters (English: the program's own),
// and a book's title and author in them, the longest the book file keeps
// where the letters allow.
struct caption_row {
    const char* code;
    const char* caption;
    const char* title;
    const char* author;
};
constexpr caption_row CAPTIONS[] = {
    {"en", "A big cow eats!", "The Farm at Night", "Ann Smith"},
    {"es", "¿Dónde está el niño? ¡Sí!", "El señor búho y la cigüeña", "Íñigo Muñoz"},
    {"fr", "Où est l'élève ? Ça va, Noël.", "Le cœur de l'âne à Noël", "Zoé Lefèvre"},
    {"de", "Die Kühe grüßen den Bären.", "Größere Äpfel für Öhrchen", "Jürgen Weiß"},
    {"pt_BR", "Ação, coração e maçã à noite.", "O pião e a canção do galã", "João Conceição"},
    {"it", "Perché è così? Più caffè.", "La città più bella è là", "Niccolò Pellè"},
    {"nl", "Één café, twee ruïnes.", "Het ei van de kieviet: één!", "Anaïs van Dijk"},
    {"pl", "Żółta łódź, gęś i ćma.", "Źrebię i żółw śpią w łące", "Łucja Ślązak"},
    {"tr", "Ağaçta ılık şeker, İnek öğün.", "Işıklı çiftlikte güzel iğde", "Ömer Şahin"},
    {"uk", "Їжак і ґава: є щастя!", "Їжачок і ґудзик у лісі", "Євгенія Щербак"},
};

const caption_row& row_of(const std::string& code) {
    for (const caption_row& row : CAPTIONS)
        if (code == row.code) return row;
    return CAPTIONS[0];
}

const char* caption_of(const std::string& code) { return row_of(code).caption; }

// A book of one page whose title and author are the language's: their
// ASCII forms in the fields, their letters in the text trailer.
test::Bytes book_in_letters(const std::string& code) {
    const caption_row& row = row_of(code);
    test::Bytes bytes =
        test::book_bytes(ascii_form(row.title, BOOK_TITLE_MAX), ascii_form(row.author, BOOK_AUTHOR_MAX), {{0, "ONE"}});
    const trailer_field fields[] = {{TRAILER_TITLE, row.title}, {TRAILER_AUTHOR, row.author}};
    const std::vector<std::uint8_t> trailer = build_text_trailer(fields);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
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
    // Its book's title and author are the language's own letters.
    bool lettered_book = false;
};

std::vector<screen_walk> walks(const std::string& code) {
    const std::string editor = "Enter Space Enter ";
    return {
        {"main-menu", ""},
        {"object-prompt", editor + "Enter"},
        {"refusal", editor + R"(Enter "cwo" Enter)"},
        {"refused-and-caption",
         editor + "Enter \"cwo\" Enter Space Space Space Space Space Enter \"" + caption_of(code) + "\" Esc"},
        // The caption's own screen while it is being typed: the script's
        // end stops the run at the next key.
        {"caption-typing",
         editor + "Enter \"cwo\" Enter Space Space Space Space Space Enter \"" + caption_of(code) + "\""},
        {"book-view", R"(Space Enter Enter "a" Enter Space Enter)", false},
        // The session's end while the title page is up stops the view there.
        {"title-page", R"(Space Enter Enter "a" Enter Space Enter Term)", true, true},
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
            write_file(dir / "book.fmb",
                       w.lettered_book ? book_in_letters(code) : test::book_bytes("My Farm", "Ann", {{0, "ONE"}}));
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
