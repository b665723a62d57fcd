// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a book: the title page and every page through the screen dump.
#include <gtest/gtest.h>

#include "book/book_print.h"
#include "book_support.h"
#include "core/book_state.h"
#include "print/printer_models.h"
#include "print/screen_dump.h"

namespace qm {
namespace {

struct PrintingBook : test::BookMachine {
    CapturePrinterSink* capture = &test::capture_printer(platform);
    PrintingBook() {
        write("one.fmp", test::farm_picture(1, "first", 1));
        write("two.fmp", test::farm_picture(0, "second", 2));
        pages({"ONE", "TWO"});
    }
    // How many whole screen dumps were sent.
    double dumps() {
        const std::size_t sent = capture->bytes.size();
        capture->bytes.clear();
        dump_screen(p, family_of_model(p.print.printer_model));
        const std::size_t one = capture->bytes.size();
        capture->bytes.clear();
        return static_cast<double>(sent) / static_cast<double>(one);
    }
};

TEST(PrintBook, TheTitlePageAndEachPageAreOneDumpEach) {
    const struct {
        const char* what;
        const char* title;
        int pages;
        const char* keys;
        double dumps;
        int bells;
    } cases[] = {
        {"a title and two pages", "Farm", 2, "Space", 3, 0},
        {"no title: the pages alone", "", 2, "Space", 2, 0},
        {"a key between pages rings once", "", 2, "Space Space", 2, 1},
        {"Escape at the ready prompt", "Farm", 2, "Esc", 0, 0},
        {"an extended key is one key at the prompt", "", 2, "Up Esc", 0, 0},
        // Keys typed ahead: the title page's wait of no time takes the
        // first, so an Escape there does nothing; the next key is looked
        // at before page 1 (Escape stops, any other rings).
        {"typed ahead: Escape at the title page", "Farm", 2, "Space Esc", 3, 0},
        {"typed ahead: a key at the title page, then Escape", "Farm", 2, "Space \"x\" Esc", 1, 0},
        {"typed ahead: two keys, the second rings", "Farm", 2, "Space \"x\" \"y\"", 3, 1},
        {"typed ahead: an arrow at the title page is taken whole", "Farm", 2, "Space Up Esc", 1, 0},
        {"no pages: a message", "Farm", 0, "Space", 0, 0},
    };
    for (const auto& c : cases) {
        PrintingBook m;
        std::memcpy(m.p.book.current_book.title.data(), c.title, std::strlen(c.title) + 1);
        m.p.book.current_book.pages.resize(static_cast<std::size_t>(c.pages));
        EXPECT_EQ(m.run(c.keys, print_book), LEAVE_MENU) << c.what;
        EXPECT_DOUBLE_EQ(m.dumps(), c.dumps) << c.what;
        EXPECT_EQ(m.bells(), c.bells) << c.what;
        if (c.dumps > 0) {
            EXPECT_EQ(m.platform.video_state().background, 1) << c.what;
        }
    }
}

TEST(PrintBook, ThePrintMenuComesBackUntilQuit) {
    PrintingBook m;
    // "print book" twice, then "quit" (keys typed only once the printing is
    // done: between pages they would be taken for a key pressed then).
    EXPECT_EQ(m.run("Enter Space Wait:1 Enter Space Wait:1 \"q\" Enter", book_print_menu), LEAVE_MENU);
    EXPECT_DOUBLE_EQ(m.dumps(), 4);
    EXPECT_EQ(m.run("Esc", book_print_menu), LEAVE_MENU);
}

}  // namespace
}  // namespace qm
