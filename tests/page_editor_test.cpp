// SPDX-License-Identifier: GPL-3.0-or-later
// The book screen, the page editor's commands and viewing a book.
#include <gtest/gtest.h>

#include "book/book.h"
#include "book/book_view.h"
#include "book/page_editor.h"
#include "book_support.h"
#include "core/keyboard.h"
#include "scene/caption.h"

namespace qm {
namespace {

using test::BookMachine;

void set_text(char* field, const std::string& text) { std::memcpy(field, text.c_str(), text.size() + 1); }

// Which of the 13 cells from the page list's left edge show a glyph (3),
// the highlight (1 or 2) or nothing (0) in row `row`.
std::string row_cells(const BookMachine& m, int row) {
    std::string out;
    for (int c = 0; c < 13; ++c) out += static_cast<char>('0' + m.pixel(11 + 6 * c + 2, 31 + 15 * row + 3));
    return out;
}

// "  N " and a name of `length` characters, drawn plainly, as cells.
std::string plain_row(int number, int length) {
    std::string out = number >= 10 ? "033" : "003";
    out += '0';
    out += std::string(static_cast<std::size_t>(length), '3');
    out.resize(13, '0');
    return out;
}

// Pages named A, BB, CCC ...: a row's picture shows which page it is.
std::vector<std::string> numbered_pages(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.emplace_back(static_cast<std::size_t>(i % 8 + 1), static_cast<char>('A' + i % 8));
    return names;
}

TEST(BookScreen, TheTitleLineAndItsPlace) {
    const struct {
        const char* title;
        const char* author;
        const char* line;
    } cases[] = {
        {"", "", "FABLEWICK"},
        {"", "Ann", "FABLEWICK, by Ann"},
        {"Cows", "", "Cows"},
        {"Cows", "Ann", "Cows, by Ann"},
    };
    for (const auto& c : cases) {
        book_record book;
        set_text(book.title.data(), c.title);
        set_text(book.author.data(), c.author);
        EXPECT_EQ(book_title_line(Catalogue{}, book), c.line);
    }
    // The longest line, 53 characters, starts at column 1.
    BookMachine m;
    set_text(m.p.book.current_book.title.data(), std::string(30, 'T'));
    set_text(m.p.book.current_book.author.data(), std::string(18, 'a'));
    draw_book_screen(m.p, 0);
    EXPECT_EQ(m.pixel(0, 3), 0);
    EXPECT_NE(m.pixel(1, 3), 0);
    EXPECT_EQ(m.pixel(318, 3), 0);  // the last glyph's sixth column is blank
    EXPECT_NE(m.pixel(317, 3), 0);
    // The dividers.
    EXPECT_EQ(m.pixel(0, 11), 2);
    EXPECT_EQ(m.pixel(319, 26), 2);
    EXPECT_EQ(m.pixel(100, 15), 2);
    EXPECT_EQ(m.pixel(100, 14), 0);
    EXPECT_EQ(m.pixel(100, 155), 2);
}

TEST(BookScreen, PageRowsAreTwelveCharactersAndAnEmptyPageIsABox) {
    BookMachine m;
    m.pages({"COW", "PIG", "BARN"});
    m.p.book.current_book.pages[1].name[0] = '\0';  // waiting for its picture
    show_pages(m.p, 0, 0, 1);
    // The highlight covers the number, the blank and the eight-character
    // name with its padding.
    for (int c = 0; c < 12; ++c) EXPECT_NE(row_cells(m, 0)[static_cast<std::size_t>(c)], '0') << c;
    EXPECT_EQ(row_cells(m, 0)[12], '0');
    EXPECT_EQ(row_cells(m, 2), plain_row(3, 4));
    // The empty page: an outline from (9, 46) to (95, 56), no number.
    EXPECT_EQ(row_cells(m, 1), std::string(13, '0'));
    for (auto [x, y] : {std::pair{9, 46}, {95, 46}, {9, 56}, {95, 56}, {50, 46}, {9, 50}}) EXPECT_EQ(m.pixel(x, y), 3);
    EXPECT_EQ(m.pixel(50, 50), 0);
}

TEST(BookScreen, ChoosePageFollowsItsKeyTable) {
    const struct {
        const char* what;
        int pages;
        const char* keys;
        int chosen;
        int bells;
        int highlighted_row;
    } cases[] = {
        {"ten: Down to row 7, then two scrolls", 10, "Down*9 Enter", 9, 0, 7},
        {"ten: a further Down rings", 10, "Down*10 Enter", 9, 1, 7},
        {"ten: pages 3 to 10 are shown, page 3 in row 0", 10, "Down*9 Up*7 Enter", 2, 0, 0},
        {"ten: Up at row 0 scrolls back", 10, "Down*9 Up*9 Enter", 0, 0, 0},
        {"eight: Down from row 7 rings", 8, "Down*8 Enter", 7, 1, 7},
        {"eight: Up from the top rings", 8, "Up Enter", 0, 1, 0},
        {"PgUp and PgDn move by one page", 8, "PgDn PgDn PgUp Enter", 1, 0, 1},
        {"other keys ring", 3, "Left Right Home \"x\" Space F1 Enter", 0, 6, 0},
        {"one page", 1, "Down Up Enter", 0, 2, 0},
    };
    for (const auto& c : cases) {
        BookMachine m;
        m.pages(numbered_pages(c.pages));
        EXPECT_EQ(m.run(c.keys, choose_page), c.chosen) << c.what;
        EXPECT_EQ(m.bells(), c.bells) << c.what;
        EXPECT_NE(row_cells(m, c.highlighted_row)[0], '0') << c.what;
    }
    // Escape: none, and the list without highlight from the first page.
    BookMachine m;
    m.pages(numbered_pages(10));
    EXPECT_EQ(m.run("Down*9 Esc", choose_page), NO_PAGE);
    EXPECT_EQ(row_cells(m, 0), plain_row(1, 1));
    EXPECT_EQ(row_cells(m, 7), plain_row(8, 8));
}

TEST(PageEditor, AddAppendsUntilEscapeAndShowsTheLastEightPages) {
    BookMachine m;
    m.available({"COW", "PIGLET"});
    m.pages(numbered_pages(8));
    m.p.book.book_saved = 1;
    // The ninth page: pages 2 to 9, page 9 in the bottom row.
    EXPECT_EQ(m.run("Right Enter Esc", add_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.book_saved, 0);
    ASSERT_EQ(m.p.book.current_book.page_count(), 9);
    EXPECT_EQ(m.p.book.current_book.pages[8].name.data(), std::string("PIGLET  "));
    EXPECT_EQ(m.p.book.current_book.pages[8].reserved, 0);
    EXPECT_EQ(row_cells(m, 0), plain_row(2, 2));
    EXPECT_EQ(row_cells(m, 7), plain_row(9, 6));
    // The chooser comes back on the same name: Return adds it again.
    EXPECT_EQ(m.run("Enter Enter Esc", add_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names().back(), "PIGLET  ");
    EXPECT_EQ(m.page_names()[9], "PIGLET  ");
    EXPECT_EQ(row_cells(m, 7), plain_row(11, 6));
    // Escape at once adds nothing.
    EXPECT_EQ(m.run("Esc", add_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 11);
}

TEST(PageEditor, APictureIsPickedWhereTheLastPickStoodUntilTheBookIsSaved) {
    for (const int saved : {0, 1}) {
        BookMachine m;
        m.available({"COW", "PIGLET"});
        m.run("Right Enter Esc", add_page);  // PIGLET, leaving the place on it
        m.p.book.book_saved = saved;
        m.run("Enter Esc", add_page);
        EXPECT_EQ(m.page_names().back(), saved ? "COW     " : "PIGLET  ") << saved;
    }
}

TEST(PageEditor, InsertPutsAPageBeforeTheChosenOneAndEscapeTakesItOutAgain) {
    BookMachine m;
    m.available({"COW", "PIG"});
    m.pages({"A", "BB", "CCC"});
    const std::vector<std::string> before = m.page_names();
    m.p.book.book_saved = 1;
    // Before page 1, then Escape at the picture: the book as it was, but
    // it counts as changed.
    EXPECT_EQ(m.run("Enter Esc", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names(), before);
    EXPECT_EQ(m.p.book.book_saved, 0);
    EXPECT_EQ(row_cells(m, 0), plain_row(1, 1));
    EXPECT_EQ(row_cells(m, 3), std::string(13, '0'));
    // Before page 1 with a picture: the old page 1 is page 2.
    EXPECT_EQ(m.run("Enter Right Enter", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names(), (std::vector<std::string>{"PIG     ", "A       ", "BB      ", "CCC     "}));
    EXPECT_EQ(row_cells(m, 1), plain_row(2, 1));
    // Before the last page.
    EXPECT_EQ(m.run("Down*3 Enter Left Enter", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names()[3], "COW     ");
    EXPECT_EQ(m.page_names()[4], "CCC     ");
    // Escape at the page: nothing changes.
    EXPECT_EQ(m.run("Esc", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 5);
}

TEST(PageEditor, InsertAndDeleteOnABookWithoutPagesSaySo) {
    BookMachine m;
    m.available({"COW"});
    m.p.book.book_saved = 0;
    EXPECT_EQ(m.run("Space", insert_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 0);
    EXPECT_EQ(m.p.book.book_saved, 0);
    // Nothing to delete: the book has nothing to save.
    EXPECT_EQ(m.run("Space", delete_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.book_saved, 1);
}

TEST(PageEditor, DeleteTheLastAndTheOnlyPage) {
    BookMachine m;
    m.pages({"A", "BB", "CCC"});
    m.p.book.book_saved = 0;
    EXPECT_EQ(m.run("Down*2 Enter", delete_page), LEAVE_MENU);
    EXPECT_EQ(m.page_names(), (std::vector<std::string>{"A       ", "BB      "}));
    EXPECT_EQ(row_cells(m, 2), std::string(13, '0'));
    EXPECT_EQ(m.run("Enter", delete_page), LEAVE_MENU);
    EXPECT_EQ(m.run("Enter", delete_page), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 0);
    EXPECT_EQ(row_cells(m, 0), std::string(13, '0'));
    EXPECT_EQ(m.p.book.book_saved, 0);                 // deleting is no change to save
    EXPECT_EQ(m.run("Esc", delete_page), LEAVE_MENU);  // the message's key
}

TEST(PageEditor, ClearAsksOnlyAfterAChange) {
    BookMachine m;
    set_text(m.p.book.current_book.title.data(), "Kept");
    // Right after a load or a save: no question.
    m.pages({"A", "BB"});
    m.p.book.book_saved = 1;
    EXPECT_EQ(m.run("", clear_book), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 0);
    EXPECT_STREQ(m.p.book.current_book.title.data(), "Kept");
    // After an "add": No and Escape keep the pages, Yes clears them.
    m.pages({"A", "BB"});
    m.p.book.book_saved = 0;
    EXPECT_EQ(m.run("\"n\" Enter", clear_book), LEAVE_MENU);
    EXPECT_EQ(m.run("Esc", clear_book), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 2);
    show_pages(m.p, 0, 0, 0);
    EXPECT_EQ(m.run("Enter", clear_book), LEAVE_MENU);
    EXPECT_EQ(m.p.book.current_book.page_count(), 0);
    EXPECT_EQ(m.p.book.book_saved, 1);
    EXPECT_EQ(row_cells(m, 0), std::string(13, '0'));
}

TEST(PageEditor, TheTitleKeepsCapitalsAndEscapeKeepsTheField) {
    BookMachine m;
    book_record& book = m.p.book.current_book;
    set_text(book.title.data(), "A long old title here");
    EXPECT_EQ(m.run("\"My Cows\" Enter \"Ann B\" Enter", set_title), LEAVE_MENU);
    EXPECT_STREQ(book.title.data(), "My Cows");
    EXPECT_STREQ(book.author.data(), "Ann B");
    EXPECT_EQ(m.p.ui.fold_to_lower, 1);
    // "My Cows, by Ann B", 17 characters, from column 109: nothing of the
    // longer title, from column 97, stays.
    EXPECT_EQ(m.pixel(97 + 2, 3), 0);
    EXPECT_NE(m.pixel(109 + 2, 3), 0);
    // Escape at the title still asks for the author; each field keeps what
    // it held on Escape; Return on nothing empties it.
    EXPECT_EQ(m.run("\"Other\" Esc Enter", set_title), LEAVE_MENU);
    EXPECT_STREQ(book.title.data(), "My Cows");
    EXPECT_STREQ(book.author.data(), "");
    EXPECT_EQ(m.run("\"x\" Backspace Enter \"Zed\" Esc", set_title), LEAVE_MENU);
    EXPECT_STREQ(book.title.data(), "");
    EXPECT_STREQ(book.author.data(), "");
    EXPECT_EQ(book_title_line(Catalogue{}, book), "FABLEWICK");
}

TEST(PageEditor, TheEditMenuRunsOneCommandARound) {
    BookMachine m;
    m.available({"COW"});
    m.p.book.book_saved = 1;
    EXPECT_EQ(m.run("Enter Enter Esc", page_editor_round), ROW_DONE);
    EXPECT_EQ(m.p.book.current_book.page_count(), 1);
    EXPECT_EQ(m.run("\"q\" Enter", page_editor_round), LEAVE_MENU);
    EXPECT_EQ(m.run("Esc", page_editor_round), LEAVE_MENU);
    // From the book command menu: "edit" stays until the edit menu is left.
    EXPECT_EQ(m.run("Enter Enter Enter Esc Enter Enter Esc Esc", book_commands), ROW_DONE);
    EXPECT_EQ(m.p.book.current_book.page_count(), 3);
}

// A book of three pictures on drive A:, each with its caption.
struct Viewing : ::testing::Test {
    BookMachine m;
    Program& p = m.p;

    void SetUp() override {
        m.write("one.fmp", test::farm_picture(1, "first", 1));
        m.write("two.fmp", test::farm_picture(0, "second", 2));
        m.write("three.fmp", test::farm_picture(1, "", 3));
        m.pages({"ONE", "TWO", "THREE"});
        set_text(p.book.current_book.title.data(), "Farm");
        set_text(p.book.current_book.author.data(), "Ann");
        set_colours(p.platform, 1, 0);
    }
    // Seconds of the program's clock that a run of view_book took; after
    // the keys, none comes for long.
    double view(const std::string& keys) {
        m.script(keys + " Wait:500");
        const std::int64_t start = m.platform.clock_ms();
        EXPECT_EQ(view_book(p, 0), LEAVE_MENU) << keys;
        EXPECT_EQ(m.platform.script_left(), 1u) << keys;
        return static_cast<double>(m.platform.clock_ms() - start) / 1000.0;
    }
};

TEST_F(Viewing, EveryPageStaysFifteenSecondsUnlessAKeyComes) {
    EXPECT_NEAR(view(""), 60.0, 0.5);
    // Space skips the title page; Escape there does not stop the viewing.
    EXPECT_NEAR(view("Space"), 45.0, 0.5);
    EXPECT_NEAR(view("Esc"), 45.0, 0.5);
    // Space during the first page goes on to the second at once.
    EXPECT_NEAR(view("Wait:20 Space"), 50.0, 0.5);
    EXPECT_EQ(p.scene.model.live.size(), 0u);
    EXPECT_EQ(caption_text(p.scene), "");
    // Escape during the second page stops there, its picture kept.
    EXPECT_NEAR(view("Wait:35 Esc"), 35.0, 0.5);
    EXPECT_EQ(p.scene.model.live.size(), 2u);
    EXPECT_EQ(caption_text(p.scene), "second");
    // The book screen comes back on blue, though the page was black.
    EXPECT_EQ(m.platform.video_state().background, 1);
    EXPECT_EQ(p.shell.blue_background, 0);
    EXPECT_EQ(m.pixel(100, 100), 2);  // the divider
}

TEST_F(Viewing, ALongBookKeepsThePaceOfOneScreenEveryFifteenSeconds) {
    // 250 pages, each its own picture, said as it is shown.
    std::vector<std::string> names;
    for (int i = 0; i < 250; ++i) {
        names.push_back(std::string("P").append(std::to_string(i)));
        m.write(names.back() + ".fmp", test::farm_picture(1, std::string("page ").append(std::to_string(i))));
    }
    m.pages(names);
    p.speech.on = true;
    // 3001 s in: 200 screens of 273 ticks are over (the title page and 199
    // pages), and Escape stops the 201st.
    m.script("Wait:3001 Esc");
    EXPECT_EQ(view_book(p, 0), LEAVE_MENU);
    EXPECT_EQ(caption_text(p.scene), "page 199");
    // The whole book: 251 screens of 273 ticks.
    m.script("Wait:4000");
    const std::int64_t start = m.platform.clock_ms();
    EXPECT_EQ(view_book(p, 0), LEAVE_MENU);
    EXPECT_NEAR(static_cast<double>(m.platform.clock_ms() - start), 251 * 273 / 18.2065 * 1000, 150);
}

TEST_F(Viewing, ABookWithoutATitleStartsAtTheFirstPage) {
    set_text(p.book.current_book.title.data(), "");
    EXPECT_EQ(show_title_page(p, PAGE_SECONDS), NO_TITLE_PAGE);
    EXPECT_NEAR(view(""), 45.0, 0.5);
    // Without pages there is nothing to show.
    p.book.current_book.pages.clear();
    EXPECT_NEAR(view("Space"), 0.0, 0.1);
}

TEST_F(Viewing, TheTitlePageAndAPage) {
    fill_rect(p.video, 0, 0, 319, 199, 1);
    m.platform.type_code(' ');
    m.platform.type_code('x');
    EXPECT_EQ(show_title_page(p, 0), TITLE_PAGE_SHOWN);
    // One waiting key is taken.
    EXPECT_EQ(read_key(p), 'x');
    // "Farm" centred on row 40, "by" at (155, 60), "Ann" centred on row 80.
    EXPECT_EQ(m.pixel(148 + 2, 43), 2);
    EXPECT_EQ(m.pixel(142 + 2, 43), 0);
    EXPECT_EQ(m.pixel(155 + 2, 63), 2);
    EXPECT_EQ(m.pixel(151 + 2, 83), 2);
    EXPECT_EQ(m.pixel(145 + 2, 83), 0);
    EXPECT_EQ(m.pixel(5, 190), 0);  // the whole screen was cleared

    show_book_page(p, p.book.current_book.pages[0], CAPTION_STYLE_SCREEN);
    EXPECT_EQ(p.scene.model.live.size(), 1u);
    EXPECT_EQ(m.pixel(60, 60), 2);       // the object
    EXPECT_NE(m.pixel(10 + 2, 163), 0);  // the caption's first character
    EXPECT_EQ(m.pixel(0, 155), 2);
    leave_book_page(p);
    EXPECT_EQ(p.scene.model.live.size(), 0u);
    EXPECT_EQ(caption_text(p.scene), "");
}

TEST_F(Viewing, APageWhosePictureIsMissingShowsNothingOfTheOneBefore) {
    std::filesystem::remove(m.drive.path / "two.fmp");
    set_caption(p.scene, "old");
    // The message for the missing picture takes a key.
    m.script("Space");
    show_book_page(p, p.book.current_book.pages[1], CAPTION_STYLE_SCREEN);
    EXPECT_EQ(m.platform.script_left(), 0u);
    EXPECT_EQ(p.scene.model.live.size(), 0u);
    EXPECT_EQ(caption_text(p.scene), "");
}

}  // namespace
}  // namespace qm
