// SPDX-License-Identifier: GPL-3.0-or-later
// Books through the real program: made from saved pictures, saved, loaded
// in a new run, viewed, printed to a raw printer file and saved to another
// drive.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

void put_word(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// A Farm picture of cows (kind 7) in a row at depth 20, and its caption.
std::string farm_picture(int background, int cows, const std::string& caption) {
    std::string out = "Farm";
    put_word(out, background);
    put_word(out, cows);
    for (int i = 0; i < cows; ++i)
        for (int w : {7, 80 + 60 * i, 80, 20, 0}) put_word(out, w);
    put_word(out, static_cast<int>(caption.size()));
    out += caption;
    out += '\0';
    return out;
}

struct Disks {
    fs::path a = work_dir() / "a", b = work_dir() / "b";
    Disks() {
        for (const fs::path& d : {a, b}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        std::ofstream(a / "one.fmp", std::ios::binary) << farm_picture(1, 1, "One cow");
        std::ofstream(a / "two.fmp", std::ios::binary) << farm_picture(0, 2, "Two cows");
        std::ofstream(a / "three.fmp", std::ios::binary) << farm_picture(1, 3, "");
    }
    // The pictures of drive A: in the order its directory lists them.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(a))
            if (e.path().extension() == ".fmp") names.push_back(e.path().stem().string());
        return names;
    }
};

struct Outcome {
    RunResult result;
    std::string dump, printed;
    std::vector<std::string> sounds;
};

Outcome run_with(const Disks& d, const std::string& keys) {
    const fs::path dir = work_dir();
    for (const char* f : {"screen.bin", "printer.bin", "sounds.txt"}) fs::remove(dir / f);
    Outcome o;
    o.result = run_program("--drive A=" + d.a.string() + " --drive B=" + d.b.string() + " --screen-dump " +
                               (dir / "screen.bin").string() + " --printer " + (dir / "printer.bin").string() +
                               " --sound-log " + (dir / "sounds.txt").string() + " 1",
                           keys);
    o.dump = slurp(dir / "screen.bin");
    o.printed = slurp(dir / "printer.bin");
    std::ifstream log(dir / "sounds.txt");
    for (std::string line; std::getline(log, line);) o.sounds.push_back(line);
    return o;
}

int count_of(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Main menu "Book", then "Load an old book" from drive A: (the one book).
const std::string LOAD = "Space Enter Enter \"a\" Enter ";

// Every picture of drive A: added in the order listed ("edit", "add",
// Return, Right, Return, Left, Down, Return, Escape, leave the edit menu), a
// title and an author, then "save" to drive A: as "farm".
const std::string MAKE =
    "Space Enter \"s\" Enter \"a\" "
    "\"e\" Enter \"a\" Enter Enter Right Enter Left Down Enter Esc "
    "\"t\" Enter \"My Farm\" Enter \"Ann\" Enter Esc ";
const std::string SAVE_A = "\"s\" Enter \"a\" Enter Enter \"farm\" Enter Space ";

TEST(EndToEndBook, ABookMadeSavedAndLoadedInANewRunIsTheSameBook) {
    Disks d;
    Outcome made = run_with(d, MAKE + SAVE_A + "Wait:1");
    EXPECT_EQ(made.result.status, 0);
    EXPECT_TRUE(made.sounds.empty());
    const std::vector<std::string> names = d.listed();
    ASSERT_EQ(names.size(), 3u);
    // Title 7 (padded), author 3 (padded), three pages in the order added.
    std::string expected;
    put_word(expected, 7);
    expected += std::string("My Farm") + '\0';
    put_word(expected, 3);
    expected += std::string("Ann") + '\0';
    put_word(expected, 3);
    for (std::string name : names) {
        put_word(expected, 0);
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        name.resize(8, ' ');
        expected += name;
    }
    EXPECT_EQ(slurp(d.a / "farm.fmb"), expected);

    // A new run loads it to the same book screen, under the same command menu.
    Outcome loaded = run_with(d, LOAD + "Wait:1");
    EXPECT_EQ(loaded.result.status, 0);
    EXPECT_EQ(loaded.dump, made.dump);

    // Leaving right after the load asks nothing: the run ends in the book menu.
    Outcome left = run_with(d, LOAD + "Esc Wait:1");
    EXPECT_EQ(dump_pixel(left.dump, 100, 100), 0);  // no book screen
    EXPECT_NE(left.dump, loaded.dump);
}

TEST(EndToEndBook, ViewingGoesThroughThePagesAndComesBackToTheBookScreen) {
    Disks d;
    run_with(d, MAKE + SAVE_A + "Wait:1");
    const Outcome loaded = run_with(d, LOAD + "Wait:1");
    // Space skips each page; the book screen comes back.
    Outcome viewed = run_with(d, LOAD + "\"v\" Enter Space Space Space Space Wait:1");
    EXPECT_EQ(viewed.dump, loaded.dump);
    // Escape on the title page does not stop the viewing: the second Escape,
    // during a page, does, and the book stays open. (Had the first stopped
    // it, the second would have left the book.)
    viewed = run_with(d, LOAD + "\"v\" Enter Esc Wait:20 Esc Wait:1");
    EXPECT_EQ(viewed.dump, loaded.dump);
    EXPECT_TRUE(viewed.sounds.empty());
}

TEST(EndToEndBook, PrintingABookOfTwoPagesWithATitleSendsThreeDumps) {
    Disks d;
    run_with(d, MAKE + SAVE_A + "Wait:1");
    // "edit", "delete" the first page, leave; "print", "print book".
    const std::string two_pages = LOAD + "\"e\" Enter \"d\" Enter Enter Esc \"p\" Enter Enter ";
    Outcome printed = run_with(d, two_pages + "Space Wait:1");
    ASSERT_FALSE(printed.printed.empty());
    // One dump of the editor's "print screen" has the same length.
    const Outcome one = run_with(d, "Enter \"s\" Enter \"p\" Enter Enter Space Wait:1");
    ASSERT_FALSE(one.printed.empty());
    EXPECT_EQ(printed.printed.size(), 3 * one.printed.size());
    const std::string start = one.printed.substr(0, 8);
    int starts = 0;
    for (std::size_t at = printed.printed.find(start); at != std::string::npos;
         at = printed.printed.find(start, at + 1))
        ++starts;
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(printed.sounds.empty());

    // The title page takes the first key typed ahead (an Escape there does
    // nothing); the next one beeps before page 1, and printing goes on.
    Outcome beeped = run_with(d, two_pages + "Space Space Space Wait:1");
    EXPECT_EQ(count_of(beeped.sounds, "bell"), 1);
    EXPECT_EQ(beeped.printed, printed.printed);
    Outcome title_escape = run_with(d, two_pages + "Space Esc Wait:1");
    EXPECT_EQ(title_escape.printed, printed.printed);
    // Escape after it stops before page 1: the title page alone.
    Outcome stopped = run_with(d, two_pages + "Space Space Esc Wait:1");
    EXPECT_EQ(stopped.printed.size(), one.printed.size());
    // Escape at the ready prompt prints nothing.
    Outcome escaped = run_with(d, two_pages + "Esc Wait:1");
    EXPECT_TRUE(escaped.printed.empty());

    // On the virtual printer: one job, a sheet for each dump.
    const fs::path out = work_dir() / "book-printouts";
    fs::remove_all(out);
    const RunResult virtual_run =
        run_program("--drive A=" + d.a.string() + " --printouts " + out.string() + " 1", two_pages + "Space Wait:1");
    EXPECT_EQ(virtual_run.status, 0);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(out)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"printout-001-page-1.png", "printout-001-page-2.png",
                                               "printout-001-page-3.png", "printout-001.pdf"}));
}

TEST(EndToEndBook, SavedToDriveBTheBookLooksForItsPicturesThere) {
    Disks d;
    run_with(d, MAKE + SAVE_A + "Wait:1");
    // Drive B: holds pictures of the same names that look different.
    for (const char* name : {"one", "two", "three"})
        std::ofstream(d.b / (std::string(name) + ".fmp"), std::ios::binary) << farm_picture(0, 1, "On drive B");
    const std::string print = "\"p\" Enter Enter Space Wait:1";
    const Outcome from_a = run_with(d, LOAD + print);
    // Loaded from drive A:, saved to drive B:, printed.
    const Outcome saved_to_b = run_with(d, LOAD + "\"s\" Enter \"b\" Enter Enter \"farm\" Enter Space " + print);
    ASSERT_TRUE(fs::exists(d.b / "farm.fmb"));
    EXPECT_EQ(slurp(d.b / "farm.fmb"), slurp(d.a / "farm.fmb"));
    // The same as the book loaded from drive B: in the first place.
    const Outcome from_b = run_with(d, "Space Enter Enter \"b\" Enter " + print);
    ASSERT_FALSE(from_b.printed.empty());
    EXPECT_EQ(saved_to_b.printed, from_b.printed);
    EXPECT_NE(saved_to_b.printed, from_a.printed);
}

}  // namespace
}  // namespace qm::e2e
