// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud through the real program: the headless sound log's "say"
// and "hush" lines, word for word and in order, for a walk through the
// menus, a picture with a right and a wrong name, a caption and a save, and
// a book viewed with its captions.
#include <gtest/gtest.h>

#include "book_support.h"
#include "e2e_support.h"

namespace qm::e2e {
namespace {

// One headless run's outcome. Both lists keep the log's order, and lines is a subset of sounds, so
// a test can compare the speech alone or filter sounds to get the rest.
struct Spoken {
    RunResult result;
    std::vector<std::string> lines;   // the log's say and hush lines
    std::vector<std::string> sounds;  // every line of the log
};

// Runs the keys with a sound log in the test's folder and sorts the log's lines afterwards. The
// options go through run_program, which splits its arguments at blanks, so no single option may
// hold one.
Spoken run_spoken(const std::string& options, const std::string& keys) {
    const fs::path log = work_dir() / "sounds.txt";
    // A test may run the program several times with the same log path. Without this, a run that
    // wrote no log would be judged by the previous run's lines; with it, both lists stay empty.
    fs::remove(log);
    Spoken s;
    s.result = run_program(options + " --sound-log " + log.string() + " 1", keys);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        s.sounds.push_back(line);
        // rfind with position 0 can match only at the start of the line, so this is a prefix test,
        // while "hush" has to be the whole line.
        if (line.rfind("say ", 0) == 0 || line == "hush") s.lines.push_back(line);
    }
    return s;
}

// Writes into the folder that run_program gives the program as drives A: and B:, so a file must be
// written before the run that is to load it.
void write_file(const std::string& name, const test::Bytes& bytes) {
    std::ofstream(work_dir() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using Lines = std::vector<std::string>;

// Three Spaces from Picture go to Book, Quit and round to Picture again. Enter opens the picture
// menu, the first Esc goes back and the second ends the run without a word.
TEST(EndToEndSpeech, TheMainMenuIsReadOutThenEachRowTheHighlightLandsOn) {
    const Spoken s = run_spoken("--speech", "Space Space Space Enter Esc Esc");
    EXPECT_EQ(s.result.status, 0);
    // The whole list is compared, so an extra "hush" or a repeated menu fails the test just as a
    // missing line does.
    EXPECT_EQ(s.lines, (Lines{
                           "say Picture, Book, Quit",
                           "say Book",
                           "say Quit",
                           "say Picture",
                           "say Load an old picture, Start a new picture, Return to Main Menu",
                           // Back in the main menu: its rows were read once already.
                           "say Picture",
                       }));
}

// In the save step "a" answers the drive question without Enter. The Enter after it confirms the
// disk, the next one gives the empty name, and only then is "cow" typed.
TEST(EndToEndSpeech, APictureWithARightAndAWrongNameACaptionAndASave) {
    const Spoken s = run_spoken("--speech", R"(Enter Space Enter
        Enter "cow" Enter Enter
        Enter "cwo" Enter Space
        "w" Enter "A big cow" Enter "eats" Esc
        "s" Enter "a" Enter Enter "cow" Enter Space)");
    EXPECT_EQ(s.result.status, 0);
    EXPECT_TRUE(fs::exists(work_dir() / "cow.fmp"));
    EXPECT_EQ(s.lines, (Lines{
                           "say Picture, Book, Quit",
                           "say Load an old picture, Start a new picture, Return to Main Menu",
                           "say Start a new picture",
                           "say draw, move, flip, erase, write, save, clear, print, quit",
                           "say Which object do you want to draw?",
                           "say cow. Put Zibo at the place for the cow",
                           "say draw",
                           "say Which object do you want to draw?",
                           "say Sorry, Zibo cannot draw a c w o. Press any key to continue",
                           "say draw",
                           "say write",
                           "say Press ESC key when you are done writing...",
                           "say A big cow",
                           "say eats. draw",
                           "say save",
                           "say Put the data disk in disk drive. Which drive is it in - A, B, C, or D?",
                           "say Put the disk in the disk drive. Press RETURN when ready, ESC to exit",
                           "say What do you wish to name the picture?",
                           // An empty name is asked again.
                           "say Enter a new picture name",
                           "say Screen saved in cow. Press any key to continue",
                           "say draw",
                       }));
}

// The book has four pages to show: the title and three pictures. The second has no caption, so
// only three "say" and "hush" pairs are expected, and the run of blanks in "Three   cows" is
// spoken as one.
TEST(EndToEndSpeech, ABookReadsItsTitlePageAndEachCaptionWhileThePageIsShownAndItsPagesWhenHighlighted) {
    write_file("one.fmp", test::farm_picture(1, "One cow", 1));
    write_file("two.fmp", test::farm_picture(0, "", 1));
    write_file("three.fmp", test::farm_picture(1, "Three   cows", 1));
    write_file("farm.fmb", test::book_bytes("My Farm", "Ann", {{0, "ONE"}, {0, "TWO"}, {0, "THREE"}}));
    const Lines heard{
        "say Picture, Book, Quit",
        "say Book",
        "say Load an old book, Start a new book, Return to Main Menu",
        "say Put the data disk in disk drive. Which drive is it in - A, B, C, or D?",
        "say Use arrow keys to highlight your choice... Press return key to select. FARM",
        "say edit, view, print, save, quit",
        "say view",
        // Each page's words end with the page; a page without a caption
        // says nothing.
        "say My Farm. by Ann",
        "hush",
        "say One cow",
        "hush",
        "say Three cows",
        "hush",
        "say edit",
    };
    // The page list of "delete" says the page the highlight is on.
    const Spoken edited = run_spoken("--speech", R"(Space Enter Enter "a" Enter "e" Enter "d" Enter Down Esc Esc)");
    // The first six lines, up to the book menu's rows, are the same as in heard, so the comparison
    // starts at "say edit". The two Esc keys leave the page list and then the edit menu, and each
    // menu returned to says its first row.
    EXPECT_EQ(Lines(edited.lines.begin() + 6, edited.lines.end()),
              (Lines{"say edit", "say add, insert, delete, clear, title, quit", "say delete",
                     std::string("say Use UP and DOWN arrow keys to highlight your choice. ") +
                         "Press return key to select, ESC to quit. 1 ONE",
                     "say 2 TWO", "say add", "say edit"}));

    // Space moves to Book, two Enters choose to load an old book, "a" names the drive, Enter takes
    // FARM, and "v" with Enter starts the viewing.
    const std::string view = R"(Space Enter Enter "a" Enter "v" Enter)";
    // Each page in its time, then each skipped at once by a key: the same
    // words, each page's stopped.
    for (const std::string& keys : {view + " Wait:60", view + " Space Space Space Space Wait:1"}) {
        const Spoken s = run_spoken("--speech", keys);
        EXPECT_EQ(s.result.status, 0);
        EXPECT_EQ(s.lines, heard) << keys;
    }
}

// Names scrolled in are said again when they come back, as PgUp shows, unlike a menu's rows. The
// run uses the program disk as built, so the keys leave the printer list with Esc and choose
// nothing; a test that does choose a printer needs a disk copy of its own.
TEST(EndToEndSpeech, TheNamesScrolledInAndTheHighlightedPrinterAreSaid) {
    const Spoken s = run_spoken("--speech --printer " + (work_dir() / "printer.bin").string(),
                                R"(PgDn PgDn PgUp Enter Space Enter "p" Enter "s" Enter Down Esc)");
    EXPECT_EQ(s.lines, (Lines{
                           "say Picture, Book, Quit",
                           "say cat, chicken, cloud, cow",
                           "say dog, farmer, fence, girl",
                           "say cat, chicken, cloud, cow",
                           "say Load an old picture, Start a new picture, Return to Main Menu",
                           "say Start a new picture",
                           "say draw, move, flip, erase, write, save, clear, print, quit",
                           "say print",
                           "say print screen, select printer, quit",
                           "say select printer",
                           std::string("say UP, DOWN arrows to find printer. ENTER key to select printer. ") +
                               "Default is: Epson RX-80, FX-80. Epson MX-80-Graftrax",
                           "say Epson MX-100",
                           "say print screen",
                       }));
}

TEST(EndToEndSpeech, AHeldSpaceSaysEachRowOnceAndNothingPilesUp) {
    const Spoken s = run_spoken("--speech", "Space*30 Esc");
    // One line for the menu and one for each of the 30 Spaces; Esc adds none. The exact count also
    // rules out any "hush" between the rows, and stopping here keeps the loop from comparing
    // shifted lines.
    ASSERT_EQ(s.lines.size(), 31u);
    const Lines rows{"say Book", "say Quit", "say Picture"};
    for (std::size_t i = 1; i < s.lines.size(); ++i) EXPECT_EQ(s.lines[i], rows[(i - 1) % 3]) << i;
}

TEST(EndToEndSpeech, OffUnlessAskedForHeadlessAndLettersOnlyWhenAsked) {
    const std::string keys = R"(Enter Space Enter Enter "moon" Enter)";
    EXPECT_TRUE(run_spoken("", keys).lines.empty());
    // The later of two opposite options wins, so this run is as silent as the one without either.
    EXPECT_TRUE(run_spoken("--speech --no-speech", keys).lines.empty());
    // Each letter typed is said, the same letter twice too.
    const Spoken s = run_spoken("--speech --speak-letters", keys);
    // Only the end matters here: four letters and the answer to the finished word. The menus read
    // before them are covered by the tests above.
    const Lines tail(s.lines.end() - 5, s.lines.end());
    EXPECT_EQ(tail, (Lines{"say m", "say o", "say o", "say n", "say moon. Put Zibo at the place for the moon"}));
    // Speech adds nothing to the other sounds.
    Lines others;
    for (const std::string& line : s.sounds)
        if (line.rfind("say ", 0) != 0 && line != "hush") others.push_back(line);
    // A second run with the same keys but no speech gives the expected sounds, so both content and
    // order must match. It replaces the log file, but s already holds its own copy of the lines.
    EXPECT_EQ(others, run_spoken("", keys).sounds);
}

}  // namespace
}  // namespace qm::e2e
