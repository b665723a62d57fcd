// SPDX-License-Identifier: GPL-3.0-or-later
#include "book/page_editor.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "core/book_state.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "screen/text.h"
#include "ui/chooser.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

constexpr const char* EMPTY_TITLE = "FABLEWICK";
constexpr int PAGE_ROW_X = 11;

int page_row_y(int row) { return 31 + 15 * row; }

// The text of one row of the page list: the number right-aligned in three
// places, a blank and the picture's name.
void page_row_text(char (&text)[24], int number, const char* name) {
    std::snprintf(text, sizeof text, "%3d %.8s", number, name);
}

// The row of the page list (top first) whose page a tap lands on, if any:
// its number and name, or the box of a page still waiting for its picture.
std::optional<int> page_row_at(int top, int count, screen_point at) {
    for (int i = 0; i < PAGE_LIST_ROWS && top + i < count; ++i) {
        char text[24];
        page_row_text(text, 0, "        ");
        if (text_tapped(text, PAGE_ROW_X, page_row_y(i), at)) return i;
    }
    return std::nullopt;
}

// "Use UP and DOWN ..." or "Use arrow keys ..." above "Press return key to
// select, ESC to quit".
void show_choice_hint(Program& p, const char* first_line) {
    show_line1(p, first_line);
    show_line2(p, tr(p, "Press return key to select, ESC to quit"));
}

// Puts a page in the book at index `at`; false when there was no memory
// for it, and the book is as it was.
bool make_page(Program& p, int at, const char* name) {
    book_page page;
    std::memcpy(page.name.data(), name, strnlen(name, PAGE_NAME_LENGTH));
    auto& pages = p.book.current_book.pages;
    try {
        pages.insert(pages.begin() + at, page);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

// clang-format off
const menu_row edit_menu_table[EDIT_MENU_ROWS] = {
    {add_page, "add", 10, 160},
    {insert_page, "insert", 46, 160},
    {delete_page, "delete", 100, 160},
    {clear_book, "clear", 154, 160},
    {set_title, "title", 202, 160},
    {leave_menu_handler, "quit", 244, 160},
};
// clang-format on

std::string book_title_line(const Catalogue& words, const book_record& book) {
    std::string title = book.title[0] != '\0' ? book.title.data() : EMPTY_TITLE;
    if (book.author[0] == '\0') return title;
    // TRANSLATORS: the book screen's top line, in 53 cells: the first %s is
    // the book's title (at most 30 cells), the second its author (at most
    // 18 cells).
    return with_names(tr(words, "%s, by %s"), {title, book.author.data()});
}

void draw_book_screen(Program& p, int count) {
    // A title changed since the screen was last drawn must not show
    // through the new one.
    clear_picture_area(p);
    draw_line(p.video, 0, 11, 319, 11, 2);
    draw_line(p.video, 0, 26, 319, 26, 2);
    draw_line(p.video, 100, 15, 100, 155, 2);
    const std::string line = book_title_line(p.words, p.book.current_book);
    const int length = static_cast<int>(line.size());
    draw_text(p, line.c_str(), (SCREEN_WIDTH - CHAR_ADVANCE * length) / 2, 0, STYLE_NORMAL);
    // TRANSLATORS: the heading of the book's pages' column, in 13 cells.
    draw_text(p, tr(p, "Book Pages"), 20, 16, STYLE_NORMAL);
    // TRANSLATORS: the heading of the pictures' column, in 33 cells.
    draw_text(p, tr(p, "Pages Available to Make a Book"), 120, 16, STYLE_NORMAL);
    if (count > MAX_FILES) count = MAX_FILES;
    for (int i = 0; i <= page_last(0, count, AVAILABLE_GRID.page); ++i)
        show_available_name(p, p.ui.file_list[static_cast<std::size_t>(i)].data(), i);
    show_pages(p, 0, 0, 0);
}

void show_available_pictures(Program& p) {
    // The chooser may have left a later page or a highlight: the grid is
    // cleared before the first page is drawn.
    draw_box(p, 101, 31, 319, 154, 0, 0);
    const int count = p.ui.file_count < MAX_FILES ? p.ui.file_count : MAX_FILES;
    for (int i = 0; i <= page_last(0, count, AVAILABLE_GRID.page); ++i)
        show_available_name(p, p.ui.file_list[static_cast<std::size_t>(i)].data(), i);
}

void clear_page_list(Program& p) { draw_box(p, 0, 30, 99, 151, 0, 0); }

void show_pages(Program& p, int top, int sel, int highlight) {
    clear_page_list(p);
    const auto& pages = p.book.current_book.pages;
    const int count = static_cast<int>(pages.size());
    if (top < 0) top = 0;
    for (int i = 0; i < PAGE_LIST_ROWS && top + i < count; ++i) {
        const int index = top + i;
        const book_page& page = pages[static_cast<std::size_t>(index)];
        const int y = page_row_y(i);
        char text[24];
        page_row_text(text, top + i + 1, page.name.data());
        if (i == sel && highlight == 1) {
            draw_text(p, text, PAGE_ROW_X, y, STYLE_HIGHLIGHTED);
            say(p, text);
        } else if (page.name[0] == '\0') {
            // A page waiting for its picture: an outlined box, no number.
            draw_line(p.video, 9, y, 95, y, 3);
            draw_line(p.video, 95, y, 95, y + 10, 3);
            draw_line(p.video, 95, y + 10, 9, y + 10, 3);
            draw_line(p.video, 9, y + 10, 9, y, 3);
        } else {
            draw_text(p, text, PAGE_ROW_X, y, STYLE_PLAIN);
        }
    }
}

int choose_page(Program& p) {
    const int count = p.book.current_book.page_count();
    if (count == 0) return NO_PAGE;
    int top = 0, sel = 0;
    show_pages(p, 0, 0, 1);
    for (;;) {
        screen_point at;
        const int key = read_key_or_tap(p, at);
        if (key == KEY_TAP) {
            // A tap on a page of the list: the highlight goes there, and
            // Enter.
            const std::optional<int> row = page_row_at(top, count, at);
            if (!row) continue;
            if (*row != sel) {
                sel = *row;
                show_pages(p, top, sel, 1);
            }
            speak_tapped_move(p);
            return top + sel;
        }
        if (key == KEY_ENTER) return top + sel;
        if (key == KEY_ESCAPE) {
            show_pages(p, 0, 0, 0);
            return NO_PAGE;
        }
        const int scan = key == KEY_EXTENDED ? read_key(p) : -1;
        bool moved = true;
        if (scan == KEY_UP || scan == KEY_PGUP) {
            if (sel > 0) --sel;
            else if (top > 0) --top;
            else moved = false;
        } else if (scan == KEY_DOWN || scan == KEY_PGDN) {
            if (sel < PAGE_LIST_ROWS - 1 && top + sel + 1 < count) ++sel;
            else if (top + PAGE_LIST_ROWS < count) ++top;
            else moved = false;
        } else {
            moved = false;
        }
        if (moved) show_pages(p, top, sel, 1);
        else bell(p);
    }
}

int page_editor_round(Program& p) {
    draw_separator(p);
    clear_command_area(p);
    const int r = menu_bar(p, edit_menu_table, EDIT_MENU_ROWS);
    if (r == MENU_ESCAPED || r == LEAVE_MENU) return LEAVE_MENU;
    while (edit_menu_table[r].handler(p, 0) != LEAVE_MENU) {}
    return ROW_DONE;
}

int add_page(Program& p, int) {
    clear_command_area(p);
    if (p.ui.file_count == 0) {
        show_message(p, tr(p, "Cannot add. There are no pictures in this disk"), 1);
        return LEAVE_MENU;
    }
    auto& book = p.book.current_book;
    for (;;) {
        show_choice_hint(p, tr(p, "Use arrow keys to highlight your choice"));
        char name[PAGE_NAME_LENGTH + 1] = {};
        // A book just saved (or begun) picks from the first picture again.
        if (p.book.book_saved == 1) forget_available_place(p);
        if (choose_available(p, name, p.ui.file_count, 1) == LEAVE_MENU) {
            show_available_pictures(p);
            return LEAVE_MENU;
        }
        if (!make_page(p, book.page_count(), name)) return LEAVE_MENU;
        p.book.book_saved = 0;
        // The last eight pages, the new one at the bottom.
        const int count = book.page_count();
        show_pages(p, count < PAGE_LIST_ROWS ? 0 : count - PAGE_LIST_ROWS, 0, 0);
    }
}

int insert_page(Program& p, int) {
    clear_command_area(p);
    auto& book = p.book.current_book;
    if (book.page_count() == 0) {
        show_message(p, tr(p, "Cannot insert. There are no pages in this book"), 1);
        return LEAVE_MENU;
    }
    // Without pictures the new page could not be filled.
    if (p.ui.file_count == 0) {
        show_message(p, tr(p, "Cannot insert. There are no pictures in this disk"), 1);
        return LEAVE_MENU;
    }
    show_choice_hint(p, tr(p, "Use UP and DOWN arrow keys to highlight your choice"));
    const int at = choose_page(p);
    if (at == NO_PAGE) return LEAVE_MENU;
    if (!make_page(p, at, "")) return LEAVE_MENU;
    p.book.book_saved = 0;
    show_pages(p, 0, 0, 0);

    clear_command_area(p);
    show_choice_hint(p, tr(p, "Use arrow keys to highlight your choice"));
    char name[PAGE_NAME_LENGTH + 1] = {};
    if (choose_available(p, name, p.ui.file_count, 0) == LEAVE_MENU) {
        // The book is as it was, but it still counts as changed.
        book.pages.erase(book.pages.begin() + at);
    } else {
        std::memcpy(book.pages[static_cast<std::size_t>(at)].name.data(), name, PAGE_NAME_LENGTH);
    }
    show_pages(p, 0, 0, 0);
    show_available_pictures(p);
    return LEAVE_MENU;
}

int delete_page(Program& p, int) {
    clear_command_area(p);
    auto& book = p.book.current_book;
    if (book.page_count() == 0) {
        show_message(p, tr(p, "There are no pages left to delete"), 1);
        p.book.book_saved = 1;
        return LEAVE_MENU;
    }
    show_choice_hint(p, tr(p, "Use UP and DOWN arrow keys to highlight your choice"));
    const int at = choose_page(p);
    if (at == NO_PAGE) return LEAVE_MENU;
    book.pages.erase(book.pages.begin() + at);
    show_pages(p, 0, 0, 0);
    return LEAVE_MENU;
}

int clear_book(Program& p, int) {
    if (p.book.book_saved == 0) {
        clear_command_area(p);
        show_line1(p, tr(p, "Would you like to clear this book?"));
        if (ask_yes_no(p) == ANSWER_YES) {
            empty_book(p);
            clear_page_list(p);
        }
    } else if (p.book.current_book.page_count() > 0) {
        empty_book(p);
        clear_page_list(p);
    }
    clear_command_area(p);
    return LEAVE_MENU;
}

void empty_book(Program& p) {
    p.book.current_book.pages.clear();
    p.book.book_saved = 1;
}

int set_title(Program& p, int) {
    auto& book = p.book.current_book;
    p.ui.fold_to_lower = 0;
    clear_command_area(p);
    show_line1(p, tr(p, "Type a title, up to 30 characters long:"));
    // Escape keeps what the field held; either way the author comes next.
    ask_text(p, book.title.data(), BOOK_TITLE_MAX);
    clear_command_area(p);
    show_line1(p, tr(p, "Type your name, up to 18 characters long:"));
    ask_text(p, book.author.data(), BOOK_AUTHOR_MAX);
    p.ui.fold_to_lower = 1;
    clear_command_area(p);
    draw_book_screen(p, p.ui.file_count);
    return LEAVE_MENU;
}

}  // namespace qm
