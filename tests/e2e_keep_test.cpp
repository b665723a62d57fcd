// SPDX-License-Identifier: GPL-3.0-or-later
// No way out of the program loses a picture or a book: the close requests
// of a key script (Close: the window closed, someone can answer; Term: the
// session ended, nobody can; Hide: the page hidden) through the real
// program, the recovery files they leave and those files loaded again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// "Picture", "Start a new picture", "draw" a cow where Zibo stands.
const std::string DRAW = R"(Enter "s" Enter Enter "cow" Enter Enter )";
// "Book", "Start a new book" on drive A:, every picture added, a title.
const std::string MAKE_BOOK = R"(Space Enter "s" Enter "a" "e" Enter "a" Enter Enter Esc Esc )"
                              R"("t" Enter "Kept" Enter "Ann" Enter Esc )";

// A run that starts with a recovery file on a drive first says so: the key
// that takes the notice away.
const std::string NOTICE_SEEN = "Space ";

// The editor's "save" as "after", on drive A:.
const std::string SAVE_AFTER = R"("s" Enter "a" Enter Enter "after" Enter Space)";

struct Played {
    RunResult result;
    std::string dump;
};

// A run on drive A: = `a` (made afresh unless kept), its screen dumped.
Played play(const fs::path& a, const std::string& keys, const std::string& more = "") {
    const fs::path dump = work_dir() / "screen.bin";
    fs::remove(dump);
    Played r;
    r.result = run_program("--drive A=" + a.string() + " --screen-dump " + dump.string() + " " + more + " 1", keys);
    r.dump = slurp(dump);
    return r;
}

fs::path fresh_drive(const std::string& name) {
    fs::path a = work_dir() / name;
    fs::remove_all(a);
    fs::create_directories(a);
    return a;
}

std::set<std::string> files_of(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The picture area (rows 0-154) of a screen dump.
std::string picture_area(const std::string& dump) {
    std::string rows;
    for (int y = 0; y < 155 && !dump.empty(); ++y) rows += dump.substr(static_cast<std::size_t>(row_offset(y)), 80);
    return rows;
}

TEST(EndToEndKeep, EachWayOutKeepsOrAsksAsTheTableSays) {
    struct Case {
        const char* what;
        std::string keys;
        std::set<std::string> files;  // on drive A: afterwards
    };
    const Case cases[] = {
        {"the session ends while a picture is unsaved", DRAW + "Term", {"kept0001.fmp"}},
        {"the window is closed twice: nobody answers", DRAW + "Close Close", {"kept0001.fmp"}},
        {"the window is closed and the answer is no", DRAW + R"(Close "n" Enter)", {}},
        {"the window is closed and the picture saved",
         DRAW + R"(Close Enter "a" Enter Enter "mine" Enter Space)",
         {"mine.fmp"}},
        {"Escape at the question goes on; a later save keeps it",
         DRAW + R"(Close Esc "s" Enter "a" Enter Enter "later" Enter Space Close)",
         {"later.fmp"}},
        // Had the run gone on, the keys after the close would save "after".
        {"nothing unsaved: the window closes at once", "Close " + DRAW + SAVE_AFTER, {}},
        {"a saved picture closes at once",
         DRAW + R"("s" Enter "a" Enter Enter "cow" Enter Space Close )" + SAVE_AFTER,
         {"cow.fmp"}},
        {"a hidden page keeps the work and goes on", DRAW + "Hide Esc", {"kept0001.fmp"}},
        {"the session ends while a book is unsaved", MAKE_BOOK + "Term", {"cow.fmp", "kept0001.fmb"}},
        {"the window is closed with a book: its question, no", MAKE_BOOK + R"(Close "n" Enter)", {"cow.fmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = fresh_drive("a");
        // The books are made of a saved picture.
        if (c.keys.rfind(MAKE_BOOK, 0) == 0) play(a, DRAW + R"("s" Enter "a" Enter Enter "cow" Enter Space Esc Esc)");
        const Played r = play(a, c.keys + " Wait:1 Esc Esc Esc Esc Esc");
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        EXPECT_EQ(files_of(a), c.files);
        const bool kept = c.files.count("kept0001.fmp") + c.files.count("kept0001.fmb") > 0;
        EXPECT_EQ(r.result.err.find("is kept as A:KEPT0001") != std::string::npos, kept) << r.result.err;
    }
}

TEST(EndToEndKeep, ARecoveredPictureAndBookLoadInANewRun) {
    const fs::path a = fresh_drive("a");
    const Played closed = play(a, DRAW + "Term");
    ASSERT_TRUE(fs::exists(a / "kept0001.fmp")) << closed.result.err;
    // "Load an old picture" from A: lists the recovery file; it is the only one.
    const Played loaded = play(a, NOTICE_SEEN + R"(Enter "l" Enter "a" Enter Enter)");
    EXPECT_EQ(picture_area(loaded.dump), picture_area(closed.dump));
    // The loaded picture is unchanged: a close asks nothing and keeps nothing.
    play(a, NOTICE_SEEN + R"(Enter "l" Enter "a" Enter Enter Close)");
    EXPECT_EQ(files_of(a), std::set<std::string>{"kept0001.fmp"});

    // Saved under a name of its own, the work is no longer kept twice.
    play(a, NOTICE_SEEN + R"(Enter "l" Enter "a" Enter "s" Enter "a" Enter Enter "cow" Enter Space Esc Esc)");
    EXPECT_EQ(files_of(a), std::set<std::string>{"cow.fmp"});
    const Played book = play(a, MAKE_BOOK + "Term");
    ASSERT_TRUE(fs::exists(a / "kept0001.fmb")) << book.result.err;
    // "Book", "Load an old book": the recovered book, with its page.
    const Played reopened = play(a, NOTICE_SEEN + R"(Space Enter Enter "a" Enter Enter)");
    EXPECT_EQ(reopened.dump, book.dump);
}

// The command lines (rows 175-199) of a screen dump.
std::string command_lines(const std::string& dump) {
    std::string rows;
    for (int y = 175; y < 200 && !dump.empty(); ++y) rows += dump.substr(static_cast<std::size_t>(row_offset(y)), 80);
    return rows;
}

TEST(EndToEndKeep, AtStartKeptWorkOnADriveInUseIsToldOnceOnScreenAndAloud) {
    enum class thing { file, folder };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, thing>> made;  // "A/kept0001.fmp": drive letter, name
        const char* told;                                 // said first, or nothing
    };
    const Case cases[] = {
        {"nothing kept", {{"A/cow.fmp", thing::file}}, nullptr},
        {"a kept picture on A:", {{"A/kept0001.fmp", thing::file}}, "There is kept work on drive A:"},
        {"a kept book on C:", {{"C/KEPT0042.FMB", thing::file}}, "There is kept work on drive C:"},
        {"kept work on A: and D:",
         {{"A/kept0001.fmp", thing::file}, {"D/kept0003.fmb", thing::file}},
         "There is kept work on A: D:"},
        {"another set's recovery file", {{"A/kept0001.sfp", thing::file}}, nullptr},
        {"a folder under a recovery name", {{"A/KEPT0001.FMP", thing::folder}}, nullptr},
    };
    const std::string keys = "Space Enter Esc Space Space";
    const fs::path sounds = work_dir() / "sounds.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<char, fs::path> drives;
        for (char d : {'A', 'B', 'C', 'D'}) drives[d] = fresh_drive(std::string("start-") + d);
        for (const auto& [where, kind] : c.made) {
            const fs::path path = drives[where[0]] / where.substr(2);
            if (kind == thing::file) std::ofstream(path) << "kept";
            else fs::create_directory(path);
        }
        std::string options = "--speech --sound-log " + sounds.string();
        for (char d : {'B', 'C', 'D'}) options += std::string(" --drive ") + d + "=" + drives[d].string();
        const Played r = play(drives['A'], keys, options);
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        std::vector<std::string> said;
        std::ifstream log(sounds);
        for (std::string line; std::getline(log, line);)
            if (line.rfind("say ", 0) == 0) said.push_back(line);
        ASSERT_FALSE(said.empty());
        const std::string notice = c.told ? std::string("say ") + c.told + " Press any key to continue" : "";
        // Said once, first; the main menu after it, and again after the
        // picture menu, without the notice.
        EXPECT_EQ(said[0] == notice, c.told != nullptr) << said[0];
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [](const std::string& l) { return l.find("kept work") != std::string::npos; }),
                  c.told ? 1 : 0);
        // On the command lines while it waits for its key; gone with it.
        const Played up = play(drives['A'], "", options);
        const Played gone = play(drives['A'], c.told ? "Space" : "", options);
        const Played none = play(fresh_drive("empty"), "", "");
        EXPECT_EQ(command_lines(up.dump) != command_lines(none.dump), c.told != nullptr);
        EXPECT_TRUE(gone.dump == none.dump);
    }
    // A drive whose folder is not there: no warning waits for a key, and
    // the folder is not made by the look.
    const fs::path missing = work_dir() / "no-such-drive";
    fs::remove_all(missing);
    const Played r = play(missing, "Esc", "--drive D=" + fresh_drive("start-D").string());
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_FALSE(fs::exists(missing));
}

TEST(EndToEndKeep, ARecoveryFileNeverReplacesAFileAndARunKeepsToItsOwn) {
    const fs::path a = fresh_drive("a");
    std::ofstream(a / "kept0001.fmp") << "someone's";
    std::ofstream(a / "KEPT0002.FMP") << "another's";
    // Hidden twice with a change between: the run's one recovery file is
    // brought up to date; the session's end writes it once more.
    const Played r = play(a, NOTICE_SEEN + DRAW + "Hide " + R"(Enter "pig" Enter Enter Hide Term)");
    EXPECT_EQ(files_of(a), (std::set<std::string>{"kept0001.fmp", "KEPT0002.FMP", "kept0003.fmp"}));
    EXPECT_EQ(slurp(a / "kept0001.fmp"), "someone's");
    EXPECT_EQ(slurp(a / "KEPT0002.FMP"), "another's");
    // The pig is in it: a cow alone is shorter.
    const Played cow = play(fresh_drive("b"), DRAW + "Term", "");
    EXPECT_GT(slurp(a / "kept0003.fmp").size(), slurp(work_dir() / "b/kept0001.fmp").size()) << cow.result.err;
}

TEST(EndToEndKeep, ADriveThatCannotTakeItGivesWayToTheNext) {
    // Drive A: is a folder that is not there (a stick pulled out): no
    // warning waits for a key nobody will press; B: takes the picture.
    const fs::path b = fresh_drive("b");
    const Played r = play(work_dir() / "no-such-drive", DRAW + "Term", "--drive B=" + b.string());
    EXPECT_EQ(r.result.status, 0);
    EXPECT_TRUE(fs::exists(b / "kept0001.fmp")) << r.result.err;
    EXPECT_NE(r.result.err.find("B:KEPT0001.fmp (" + b.string() + "/kept0001.fmp)"), std::string::npos) << r.result.err;
}

TEST(EndToEndKeep, ANameTakenByAnythingButAFileIsPassedOverOnTheSameDrive) {
    // A folder, a dangling link or a FIFO under the first recovery name:
    // the work is KEPT0002 on drive A:, the thing in the way untouched.
    enum class in_the_way { folder, dangling_link, fifo };
    struct Case {
        const char* what;
        in_the_way thing;
        const char* taken;  // its name
        std::string keys;
        const char* kept;
    };
    const Case cases[] = {
        {"a folder", in_the_way::folder, "KEPT0001.FMP", DRAW + "Term", "kept0002.fmp"},
        {"a dangling link", in_the_way::dangling_link, "KEPT0001.FMP", DRAW + "Term", "kept0002.fmp"},
        {"a FIFO", in_the_way::fifo, "KEPT0001.FMP", DRAW + "Term", "kept0002.fmp"},
        {"a FIFO in the way of a book", in_the_way::fifo, "kept0001.fmb", MAKE_BOOK + "Term", "kept0002.fmb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = fresh_drive("a");
        if (c.keys.rfind(MAKE_BOOK, 0) == 0) play(a, DRAW + R"("s" Enter "a" Enter Enter "cow" Enter Space Esc Esc)");
        const fs::path on_b = work_dir() / ("kept0001" + fs::path(c.kept).extension().string());
        fs::remove(on_b);
        const fs::path taken = a / c.taken;
        switch (c.thing) {
        case in_the_way::folder: fs::create_directory(taken); break;
        case in_the_way::dangling_link: fs::create_symlink("nowhere", taken); break;
        case in_the_way::fifo: ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0); break;
        }
        std::set<std::string> before = files_of(a);
        const Played r = play(a, c.keys);
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        before.insert(c.kept);
        EXPECT_EQ(files_of(a), before) << r.result.err;
        EXPECT_NE(r.result.err.find(std::string("(") + a.string() + "/" + c.kept + ")"), std::string::npos)
            << r.result.err;
        // The thing in the way is as it was; the link still points nowhere.
        const fs::file_status status = fs::symlink_status(taken);
        switch (c.thing) {
        case in_the_way::folder: EXPECT_TRUE(fs::is_directory(status) && fs::is_empty(taken)); break;
        case in_the_way::dangling_link:
            EXPECT_TRUE(fs::is_symlink(status));
            EXPECT_FALSE(fs::exists(a / "nowhere"));
            break;
        case in_the_way::fifo: EXPECT_EQ(status.type(), fs::file_type::fifo); break;
        }
        // Nothing went to drive B: (the test's own folder).
        EXPECT_FALSE(fs::exists(on_b)) << r.result.err;
    }
}

std::vector<std::uint8_t> words(const std::vector<int>& values) {
    std::vector<std::uint8_t> out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The longest picture a file holds: 618 cows and a caption of nine, 6200
// bytes.
std::vector<std::uint8_t> longest_picture() {
    std::vector<std::uint8_t> out{'F', 'a', 'r', 'm'};
    std::vector<int> w{1, 618};
    for (int i = 0; i < 618; ++i) w.insert(w.end(), {7, 100, 50, i % 50, 0});
    w.push_back(9);
    const std::vector<std::uint8_t> head = words(w);
    out.insert(out.end(), head.begin(), head.end());
    for (char c : std::string("nine char")) out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
    return out;
}

// The longest book a file holds: 704 pages, no title or author.
std::vector<std::uint8_t> longest_book() {
    std::vector<std::uint8_t> out = words({0, 0, 704});
    for (int i = 0; i < 704; ++i) {
        const std::vector<std::uint8_t> reserved = words({0});
        out.insert(out.end(), reserved.begin(), reserved.end());
        for (char c : std::string("COW     ")) out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

TEST(EndToEndKeep, WorkTooLongForAFileIsUnsavedWork) {
    // "Picture", "Load an old picture" (the longest one), "draw" one cow
    // more: the picture no longer fits a file.
    const std::string LONG_PICTURE = R"(Enter "l" Enter "a" Enter Enter "cow" Enter Enter )";
    // "Book", "Load an old book" (the longest one), "edit", "add" a page.
    const std::string LONG_BOOK = R"(Space Enter Enter "a" Enter Enter "e" Enter "a" Enter Enter Esc Esc )";
    struct Case {
        const char* what;
        std::string keys;
        const char* told;  // on standard error
    };
    const Case cases[] = {
        {"the session ends: the picture cannot be kept, and that is said", LONG_PICTURE + "Term",
         "the unsaved picture could not be kept: it is too long for a picture file"},
        {"the window is closed: the question is up when the session ends", LONG_PICTURE + "Close Wait:1 Term",
         "the unsaved picture could not be kept: it is too long for a picture file"},
        {"the session ends: the book cannot be kept", LONG_BOOK + "Term",
         "the unsaved book could not be kept: it is too long for a book file"},
        {"the window is closed with the book: asked", LONG_BOOK + "Close Wait:1 Term",
         "the unsaved book could not be kept: it is too long for a book file"},
        {"a page hidden twice and the session's end: said once", LONG_PICTURE + "Hide Wait:1 Hide Wait:1 Term",
         "the unsaved picture could not be kept: it is too long for a picture file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path a = fresh_drive("a");
        const bool book = c.keys.rfind(LONG_BOOK, 0) == 0;
        write_bytes(a / "long.fmp", longest_picture());
        if (book) write_bytes(a / "long.fmb", longest_book());
        const std::set<std::string> before = files_of(a);
        const Played r = play(a, c.keys);
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        const std::size_t told = r.result.err.find(c.told);
        EXPECT_NE(told, std::string::npos) << r.result.err;
        EXPECT_EQ(r.result.err.find(c.told, told + 1), std::string::npos) << r.result.err;
        EXPECT_EQ(files_of(a), before);
    }
    // The window's close asks (the question is on the screen when the keys
    // run out), and Escape there goes back to the work, the screen as it was.
    for (const std::string& keys : {LONG_PICTURE, LONG_BOOK}) {
        const fs::path a = fresh_drive("a");
        write_bytes(a / "long.fmp", longest_picture());
        write_bytes(a / "long.fmb", longest_book());
        const Played worked = play(a, keys);
        EXPECT_FALSE(play(a, keys + "Close").dump == worked.dump) << keys;
        const Played escaped = play(a, keys + "Close Esc");
        EXPECT_TRUE(escaped.dump == worked.dump) << keys;
    }
}

TEST(EndToEndKeep, AYesWhoseSaveDidNotHappenGoesBackToTheWork) {
    // Yes, then Escape at the drive or at the name: the work again, the
    // screen as it was, and the work still kept when the session ends.
    struct Case {
        std::string work, answer;
        const char* kept;
    };
    const Case cases[] = {
        {DRAW, "Enter Esc", "kept0001.fmp"},
        {DRAW, R"(Enter "a" Enter Enter Esc)", "kept0001.fmp"},
        {MAKE_BOOK, R"(Enter "a" Enter Esc)", "kept0001.fmb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work + "Close " + c.answer);
        const fs::path a = fresh_drive("a");
        if (c.work == MAKE_BOOK) play(a, DRAW + R"("s" Enter "a" Enter Enter "cow" Enter Space Esc Esc)");
        const std::set<std::string> before = files_of(a);
        const Played worked = play(a, c.work);
        const Played back = play(a, c.work + "Close " + c.answer);
        EXPECT_TRUE(back.dump == worked.dump);
        const Played ended = play(a, c.work + "Close " + c.answer + " Wait:1 Term");
        std::set<std::string> after = before;
        after.insert(c.kept);
        EXPECT_EQ(files_of(a), after) << ended.result.err;
    }
}

TEST(EndToEndKeep, UnderTheQuitLockTheWindowsCloseRingsAndTheRunGoesOn) {
    const fs::path a = fresh_drive("a");
    const fs::path sounds = work_dir() / "sounds.txt";
    // Nothing is unsaved, so a close that was served would end the run at
    // once; refused, it rings, and the keys after it save a picture.
    const Played r = play(a, "Close " + DRAW + SAVE_AFTER, "--no-quit --sound-log " + sounds.string());
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(files_of(a), std::set<std::string>{"after.fmp"});
    EXPECT_NE(slurp(sounds).find("bell"), std::string::npos);
    // The session's end is no window close: it still keeps the work and ends.
    const fs::path b = fresh_drive("b");
    const Played ended = play(b, DRAW + "Term " + SAVE_AFTER, "--no-quit");
    EXPECT_EQ(files_of(b), std::set<std::string>{"kept0001.fmp"}) << ended.result.err;
}

}  // namespace
}  // namespace qm::e2e
