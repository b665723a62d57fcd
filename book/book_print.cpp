// SPDX-License-Identifier: GPL-3.0-or-later
#include "book/book_print.h"

#include <vector>

#include "book/book_view.h"
#include "book/page_editor.h"
#include "core/book_state.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "print/print_menu.h"
#include "print/printer_models.h"
#include "print/screen_dump.h"
#include "scene/caption.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

void print_the_screen(Program& p) { dump_screen(p, family_of_model(p.print.printer_model)); }

// The title page in large letters: the lines of show_title_page's screen
// (the title, "by", the author), each a region of its own, so that the
// longest fills the sheet's width.
void print_title_in_colour(Program& p, ColourPrintout& colour) {
    std::vector<screen_region> lines;
    for (const int y : {TITLE_PAGE_TITLE_Y, TITLE_PAGE_BY_Y, TITLE_PAGE_AUTHOR_Y})
        lines.push_back({0, y, SCREEN_WIDTH - 1, y + TITLE_PAGE_LINE_ROWS - 1});
    colour.sheet(p.video, p.platform.video_state(), lines);
}

}  // namespace

const menu_row book_print_table[BOOK_PRINT_ROWS] = {
    {print_book, "print book", 30, 160},
    {choose_printer, "select printer", 30, 175},
    {leave_menu_handler, "quit", 30, 190},
};

int book_print_menu(Program& p, int) {
    for (;;) {
        clear_command_area(p);
        const int r = menu_bar(p, book_print_table, BOOK_PRINT_ROWS);
        if (r == LEAVE_MENU || r == MENU_ESCAPED) break;
        book_print_table[r].handler(p, 0);
    }
    clear_command_area(p);
    return LEAVE_MENU;
}

int print_book(Program& p, int) {
    const book_record& book = p.book.current_book;
    if (book.page_count() == 0) {
        clear_command_area(p);
        show_message(p, tr(p, "There are no pages to print in this book!"), 1);
        return LEAVE_MENU;
    }
    // A whole book counts as one printout.
    if (start_printout(p) == PRINTOUT_REFUSED) return LEAVE_MENU;
    ColourPrintout* colour = p.platform.colour_printout();
    if (colour) {
        if (show_title_page(p, 0) != NO_TITLE_PAGE) print_title_in_colour(p, *colour);
    } else if (show_title_page(p, 0) != NO_TITLE_PAGE) {
        print_the_screen(p);
    }
    // Keys are looked at only between pages: one typed while a page
    // prints waits until it is done.
    for (const book_page& page : book.pages) {
        if (key_waiting(p)) {
            if (read_whole_key(p) == KEY_ESCAPE) break;
            bell(p);
        }
        // In colour each page is printed as the screen shows it.
        show_book_page(p, page, colour ? CAPTION_STYLE_SCREEN : CAPTION_STYLE_PRINT);
        if (colour) print_screen_in_colour(p, *colour);
        else print_the_screen(p);
        leave_book_page(p);
    }
    // The whole book is one printout, named after its title.
    if (colour) colour->finish(book.title.data(), book.title.data(), book.author.data());
    set_colours(p.platform, 1, 0);
    clear_command_area(p);
    clear_picture_area(p);
    draw_book_screen(p, p.ui.file_count);
    return LEAVE_MENU;
}

}  // namespace qm
