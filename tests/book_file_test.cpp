// SPDX-License-Identifier: GPL-3.0-or-later
// Book files, and saving, loading and leaving a book.
#include <gtest/gtest.h>

#include <filesystem>

#include "book/book.h"
#include "book/book_file.h"
#include "book/page_editor.h"
#include "book_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::book_bytes;
using test::BookMachine;
using test::Bytes;

// Copies the text and its closing NUL without looking at the field's size, so a caller must pass
// text that fits: the longest used here are 30 characters for a title and 18 for an author, each
// with one byte more for the NUL.
void set_text(char* field, const std::string& text) { std::memcpy(field, text.c_str(), text.size() + 1); }

TEST(BookFile, TheLayoutOfSmallBooks) {
    BookMachine m;
    book_record& book = m.p.book.current_book;
    // An empty book is three 16-bit counts, all zero: title length, author length and number of
    // pages.
    ASSERT_EQ(write_book_file(m.p, "A:empty.fmb", book), BOOK_FILE_DONE);
    EXPECT_EQ(m.read("empty.fmb"), Bytes(6, 0));

    // Title 3, author 4, two pages: 34 bytes.
    set_text(book.title.data(), "Cow");
    set_text(book.author.data(), "Anna");
    m.pages({"COW", "BARN"});
    // Two different bytes show the order in the file: 0x1234 must come out as 0x34, 0x12, low byte
    // first.
    book.pages[1].reserved = 0x1234;
    ASSERT_EQ(write_book_file(m.p, "A:two.fmb", book), BOOK_FILE_DONE);
    const Bytes two = m.read("two.fmb");
    // Count 2, title 3 plus a zero pad byte, count 2, author 4, page count 2, then two pages of 10
    // bytes: 2 + 4 + 2 + 4 + 2 + 20 = 34. A page is its reserved word, then its name filled with
    // blanks to eight.
    const Bytes expected = {3,   0,   'C', 'o', 'w', 0,   4,   0,    'A',  'n', 'n', 'a', 2,   0,   0,   0,   'C',
                            'O', 'W', ' ', ' ', ' ', ' ', ' ', 0x34, 0x12, 'B', 'A', 'R', 'N', ' ', ' ', ' ', ' '};
    EXPECT_EQ(two, expected);

    // Titles of 29 and 30 characters both take 30 bytes; an author of 18, 18.
    for (const std::string& title : {std::string(29, 't'), std::string(30, 't')}) {
        set_text(book.title.data(), title);
        set_text(book.author.data(), std::string(18, 'a'));
        // The two pages from above must go, or the size below would be 20 bytes larger.
        m.pages({});
        ASSERT_EQ(write_book_file(m.p, "A:long.fmb", book), BOOK_FILE_DONE);
        const Bytes bytes = m.read("long.fmb");
        ASSERT_EQ(bytes.size(), 6u + 30 + 18) << title.size();
        // The count is the true length, 29 or 30, not the padded one; a reader has to round it up
        // to an even number to find the author.
        EXPECT_EQ(bytes[0], title.size());
        // The title's bytes are 2 to 31, so byte 31 is the pad for 29 characters and the last
        // letter for 30. The author's count follows at 32 either way.
        EXPECT_EQ(bytes[31], title.size() == 29 ? 0 : 't');
        EXPECT_EQ(bytes[32], 18);
    }
}

TEST(BookFile, ReadsBackWhatItWrites) {
    BookMachine m;
    book_record& book = m.p.book.current_book;
    set_text(book.title.data(), "The Farm Day");
    set_text(book.author.data(), "Sam");
    // The same picture may stand on more than one page; both must come back, in their places.
    m.pages({"PIG", "COW", "PIG", "A-B_1"});
    book.pages[0].reserved = 7;
    book.pages[3].reserved = 0xFFFF;
    ASSERT_EQ(write_book_file(m.p, "A:farm.fmb", book), BOOK_FILE_DONE);
    // A copy, not a reference: book refers to the current book, which is emptied and read over
    // below.
    const book_record written = book;

    make_book_empty(m.p);
    // Written as farm.fmb and asked for in capitals: the case of a name makes no difference.
    ASSERT_EQ(read_book_file(m.p, "A:FARM.FMB"), BOOK_FILE_DONE);
    EXPECT_STREQ(book.title.data(), "The Farm Day");
    EXPECT_STREQ(book.author.data(), "Sam");
    EXPECT_EQ(m.page_names(), (std::vector<std::string>{"PIG     ", "COW     ", "PIG     ", "A-B_1   "}));
    ASSERT_EQ(book.page_count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book.pages[static_cast<std::size_t>(i)].reserved,
                  written.pages[static_cast<std::size_t>(i)].reserved);
    // Bytes after the last page are not looked at.
    Bytes longer = m.read("farm.fmb");
    longer.push_back(9);
    m.write("longer.fmb", longer);
    make_book_empty(m.p);
    ASSERT_EQ(read_book_file(m.p, "A:longer.fmb"), BOOK_FILE_DONE);
    EXPECT_EQ(book.page_count(), 4);
}

TEST(BookFile, RefusesDamagedAndHostileFiles) {
    // Title 5 is padded to 6 and author 2 needs no pad, so the whole is 34 bytes. The offsets in
    // the cases below hold for this book alone; another title or author length moves them.
    const Bytes good = book_bytes("Title", "Me", {{0, "COW"}, {0, "PIG"}});
    // Changes one byte in a fresh copy, so each case differs from the good file in a single place.
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // Keeps the first length bytes: cut(33) lacks just the last byte of the second page's name.
    auto cut = [&](std::size_t length) { return Bytes(good.begin(), good.begin() + static_cast<long>(length)); };
    // good: 0-1 Lt, 2-7 title, 8-9 La, 10-11 author, 12-13 N, 14-23 and 24-33 the pages.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an empty file", {}},
        {"one byte", {0}},
        {"no author count", {0, 0}},
        {"no page count", {0, 0, 0, 0}},
        {"a title of 31", book_bytes(std::string(31, 't'), "", {})},
        {"an author of 19", book_bytes("", std::string(19, 'a'), {})},
        {"a title count of 255", with(0, 0xFF)},
        {"the title cut short", cut(5)},
        {"the odd title's pad byte missing", cut(7)},
        {"the author cut short", cut(11)},
        {"a page count with no pages", cut(14)},
        {"the last page cut short", cut(33)},
        {"a page count beyond the pages", with(12, 3)},
        {"a page count of 65535",
         [&] {
             // Both bytes of the page count have to be set, as 0xFF in the low one alone would be
             // 255.
             Bytes b = with(12, 0xFF);
             b[13] = 0xFF;
             return b;
         }()},
        {"a NUL in a name", with(18, 0)},
        {"a blank inside a name", with(17, ' ')},
        {"a name starting with a blank", with(16, ' ')},
        {"an empty name", book_bytes("", "", {{0, ""}})},
        {"a path separator", with(17, '/')},
        {"a drive in a name", with(17, ':')},
        {"a wildcard", with(26, '*')},
        {"a dot", with(27, '.')},
        {"a control character", with(19, '\n')},
        {"a byte above 126", with(16, 0xE9)},
    };
    BookMachine m;
    book_record& book = m.p.book.current_book;
    // A book already in memory, to show that a refused file changes neither its title nor its
    // pages.
    set_text(book.title.data(), "Kept");
    m.pages({"KEPT"});
    for (const auto& c : cases) {
        m.write("bad.fmb", c.bytes);
        // One key for the failure message. If no message waited for it, the key would still be in
        // the script at the check below.
        m.script("Space");
        EXPECT_EQ(read_book_file(m.p, "A:bad.fmb"), BOOK_FILE_FAILED) << c.what;
        EXPECT_EQ(m.platform.script_left(), 0u) << c.what;  // the message waited
        EXPECT_STREQ(book.title.data(), "Kept") << c.what;
        EXPECT_EQ(m.page_names(), std::vector<std::string>{"KEPT    "}) << c.what;
    }
    m.write("good.fmb", good);
    EXPECT_EQ(read_book_file(m.p, "A:good.fmb"), BOOK_FILE_DONE);
    EXPECT_EQ(book.page_count(), 2);
}

TEST(BookFile, ABookTooLongForOneFileIsNotWritten) {
    BookMachine m;
    book_record& book = m.p.book.current_book;
    const Bytes old_copy = book_bytes("Old", "", {{0, "COW"}});
    m.write("big.fmb", old_copy);
    // 6 + 10N <= 7052: 704 pages without title or author.
    m.pages(std::vector<std::string>(704, "COW"));
    // 6 + 7040 = 7046 bytes fit; one page more makes 7056, over the limit of 7052.
    ASSERT_EQ(write_book_file(m.p, "A:full.fmb", book), BOOK_FILE_DONE);
    EXPECT_EQ(m.read("full.fmb").size(), 7046u);
    make_book_empty(m.p);
    ASSERT_EQ(read_book_file(m.p, "A:full.fmb"), BOOK_FILE_DONE);
    EXPECT_EQ(book.page_count(), 704);
    m.pages(std::vector<std::string>(705, "COW"));
    EXPECT_EQ(write_book_file(m.p, "A:big.fmb", book), BOOK_FILE_FAILED);
    // With the longest title and author: 699 pages fit, 700 do not.
    set_text(book.title.data(), std::string(30, 't'));
    set_text(book.author.data(), std::string(18, 'a'));
    m.pages(std::vector<std::string>(699, "COW"));
    // 6 + 30 + 18 + 6990 = 7044 bytes fit; with page 700 it is 7054.
    EXPECT_EQ(write_book_file(m.p, "A:big.fmb", book), BOOK_FILE_DONE);
    EXPECT_EQ(m.read("big.fmb").size(), 7044u);
    // The write that succeeded replaced this file, so the old copy is put back before the refused
    // write is tried over it.
    m.write("big.fmb", old_copy);
    book.pages.push_back(book.pages[0]);
    EXPECT_EQ(write_book_file(m.p, "A:big.fmb", book), BOOK_FILE_FAILED);
    EXPECT_EQ(m.read("big.fmb"), old_copy);
}

// The book command "save", the book menu's two rows and "quit".
struct BookDialogue : ::testing::Test {
    BookMachine m;
    // Refers into m, so it must be declared after it: members are initialised in the order they
    // are declared.
    Program& p = m.p;
    const Bytes old_book = book_bytes("Old", "", {{0, "OLD"}});

    void SetUp() override {
        set_text(p.book.current_book.title.data(), "Farm");
        m.pages({"COW", "PIG"});
        // Zero marks the book as having changes not yet saved; a successful save sets it to 1.
        p.book.book_saved = 0;
        m.write("old.fmb", old_book);
    }
    // The file a successful save must produce. It repeats the title and pages given in SetUp, so
    // the two must be changed together.
    Bytes current() { return book_bytes("Farm", "", {{0, "COW"}, {0, "PIG"}}); }
};

TEST_F(BookDialogue, SavesAndAsksBeforeOverwriting) {
    // A bad drive letter asks again; other keys before Return do nothing.
    EXPECT_EQ(m.run("\"e\" Space \"a\" \"x\" Up Enter \"Farm\" Enter Space", save_book), LEAVE_MENU);
    EXPECT_EQ(m.read("farm.fmb"), current());
    EXPECT_EQ(p.book.book_saved, 1);
    EXPECT_EQ(m.bells(), 0);
    // No asks for another name; an empty name is asked again; Yes replaces.
    p.book.book_saved = 0;
    // In order: "old" exists, "n" declines to replace it, the lone Enter is the empty name, "old"
    // is given again, and the next Enter takes Yes, which is already selected.
    EXPECT_EQ(m.run("\"a\" Enter \"old\" Enter \"n\" Enter Enter \"old\" Enter Enter Space", save_book), LEAVE_MENU);
    EXPECT_EQ(m.read("old.fmb"), current());
    EXPECT_EQ(p.book.book_saved, 1);
    // A name of 14 characters is kept under its first eight.
    EXPECT_EQ(m.run("\"a\" Enter \"abcdefghijklmnop\" Enter Space", save_book), LEAVE_MENU);
    EXPECT_EQ(m.read("abcdefgh.fmb"), current());
}

TEST_F(BookDialogue, EscapeAnywhereAndFailuresWriteNothing) {
    // Each script escapes one question later than the one before: the drive, the drive again with
    // a letter typed, the name, the overwriting.
    for (const char* keys : {"Esc", "\"a\" Esc", "\"a\" Enter Esc", "\"a\" Enter \"old\" Enter Esc"}) {
        // save_book returns LEAVE_MENU whether or not it saved, so book_saved and the file itself
        // tell the outcome.
        EXPECT_EQ(m.run(keys, save_book), LEAVE_MENU) << keys;
        EXPECT_EQ(p.book.book_saved, 0) << keys;
        EXPECT_EQ(m.read("old.fmb"), old_book) << keys;
    }
    // A write-protected book: no question, "Cannot save book in file".
    fs::permissions(m.drive.path / "old.fmb", fs::perms::owner_read);
    EXPECT_EQ(m.run("\"a\" Enter \"old\" Enter Space", save_book), LEAVE_MENU);
    EXPECT_EQ(m.read("old.fmb"), old_book);
    // Write permission has to come back, or the next case would stop at the protection and never
    // reach the full disk.
    fs::permissions(m.drive.path / "old.fmb", fs::perms::owner_write, fs::perm_options::add);
    // A disk that fills up half way.
    m.platform.files().fill_disk_after(5);
    EXPECT_EQ(m.run("\"a\" Enter \"old\" Enter Enter Space", save_book), LEAVE_MENU);
    m.platform.files().fill_disk_after(-1);
    EXPECT_EQ(m.read("old.fmb"), old_book);
    EXPECT_EQ(p.book.book_saved, 0);
    // Only old.fmb may remain: a failed save leaves no partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m.drive.path), fs::directory_iterator{}), 1);
}

TEST_F(BookDialogue, SavingToAnotherDriveMovesWhereThePicturesAreLookedFor) {
    test::TempDir b("B");
    m.platform.files().set_drive(2, b.path.string());
    EXPECT_EQ(m.run("\"b\" Enter \"farm\" Enter Space", save_book), LEAVE_MENU);
    EXPECT_TRUE(fs::exists(b.path / "farm.fmb"));
    EXPECT_STREQ(p.ui.drive_text.data(), "B:");
    // data_drive is 1 here though the drive is B:, and open_start_file sets the same 1 for A:. The
    // letter is to be read from drive_text.
    EXPECT_EQ(p.ui.data_drive, 1);
}

TEST_F(BookDialogue, QuitAsksOnlyWhenSomethingWasAdded) {
    // Yes saves and leaves; No leaves; Escape stays in the book.
    EXPECT_EQ(m.run("Esc", quit_book), ROW_DONE);
    EXPECT_EQ(m.run("\"n\" Enter", quit_book), LEAVE_MENU);
    EXPECT_FALSE(m.exists("farm.fmb"));
    EXPECT_EQ(m.run("Enter \"a\" Enter \"farm\" Enter Space", quit_book), LEAVE_MENU);
    EXPECT_EQ(m.read("farm.fmb"), current());
    // Nothing added since: no question.
    EXPECT_EQ(m.run("", quit_book), LEAVE_MENU);
    // An escaped save still leaves the book.
    p.book.book_saved = 0;
    EXPECT_EQ(m.run("Enter Esc", quit_book), LEAVE_MENU);
}

TEST_F(BookDialogue, LoadingABookFindsThePicturesOnTheSameDisk) {
    m.write("farm.fmb", book_bytes("Day", "Ann", {{3, "COW"}, {0, "PIG"}}));
    m.write("cow.fmp", test::farm_picture(1, ""));
    m.write("pig.fmp", test::farm_picture(1, ""));
    // Drive A:, the second book listed (the directory's order is not known:
    // choose by moving to "FARM"), then leave at once.
    const bool farm_first = m.platform.files().find_files(1, "fmb")[0] == "FARM    ";
    const std::string keys = std::string("\"a\" ") + (farm_first ? "" : "Right ") + "Enter Esc";
    p.book.book_saved = 1;  // as the book menu leaves it
    // load_old_book takes a second argument, which run does not supply, hence the lambda.
    EXPECT_EQ(m.run(keys, [](Program& q) { return load_old_book(q, 1); }), LEAVE_MENU);
    EXPECT_STREQ(p.book.current_book.title.data(), "Day");
    EXPECT_EQ(m.page_names(), (std::vector<std::string>{"COW     ", "PIG     "}));
    EXPECT_EQ(p.book.current_book.pages[0].reserved, 3);
    EXPECT_EQ(p.ui.file_count, 2);
    EXPECT_STREQ(p.ui.drive_text.data(), "A:");
}

TEST_F(BookDialogue, ABookOnADiskWithoutPicturesOrDamagedComesUpWithWhatItHas) {
    // No picture of the set: said once, and the book opens with none
    // available; "add" and "insert" say why they cannot.
    p.book.book_saved = 1;
    EXPECT_EQ(m.run("\"a\" Enter Space Esc", [](Program& q) { return load_old_book(q, 1); }), LEAVE_MENU);
    EXPECT_EQ(m.page_names(), std::vector<std::string>{"OLD     "});
    // old.fmb is on the disk and yet the count is 0: file_count counts pictures, not books.
    EXPECT_EQ(p.ui.file_count, 0);
    EXPECT_EQ(m.run("Space", add_page), LEAVE_MENU);
    EXPECT_EQ(m.run("Space", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names(), std::vector<std::string>{"OLD     "});
    // A damaged book is refused and the book comes up empty.
    m.write("old.fmb", Bytes{40, 0});
    m.write("cow.fmp", test::farm_picture(1, ""));
    // With cow.fmp there, the Space now answers the refusal and not the message about missing
    // pictures.
    EXPECT_EQ(m.run("\"a\" Enter Space Esc", [](Program& q) { return load_old_book(q, 1); }), LEAVE_MENU);
    // read_book_file alone keeps the old book when it refuses a file; here the page OLD is gone as
    // well, so load_old_book does not fall back on the earlier book.
    EXPECT_EQ(p.book.current_book.page_count(), 0);
    EXPECT_STREQ(p.book.current_book.title.data(), "");
    EXPECT_EQ(p.ui.file_count, 1);
}

TEST_F(BookDialogue, StartingANewBookEmptiesTheOldOne) {
    m.write("cow.fmp", test::farm_picture(1, ""));
    // A disk without pictures asks for the drive again.
    test::TempDir b("B");
    m.platform.files().set_drive(2, b.path.string());
    p.book.book_saved = 1;
    // Drive B: has no pictures, so Space answers the message and the drive is asked again; A: has
    // one, and Esc leaves the new book.
    EXPECT_EQ(m.run("\"b\" Space \"a\" Esc", [](Program& q) { return start_new_book(q, 1); }), LEAVE_MENU);
    EXPECT_EQ(p.book.current_book.page_count(), 0);
    EXPECT_STREQ(p.book.current_book.title.data(), "");
    EXPECT_EQ(p.ui.file_count, 1);
}

}  // namespace
}  // namespace qm
