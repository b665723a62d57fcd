// SPDX-License-Identifier: GPL-3.0-or-later
#include "book/book_view.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "book/page_editor.h"
#include "core/book_state.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "picture/picture_file.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "screen/text.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

// Centred by its characters, a cell each, not by its bytes: a title in
// letters beyond ASCII stands in the middle as an ASCII one does.
void draw_centred(Program& p, const char* text, int y) {
    const int length = static_cast<int>(utf8_length(text));
    draw_text(p, text, (SCREEN_WIDTH - CHAR_ADVANCE * length) / 2, y, STYLE_STRONG);
}

}  // namespace

int show_title_page(Program& p, int seconds) {
    std::int32_t start = clock_ticks(p);
    return show_title_page(p, seconds, start);
}

int show_title_page(Program& p, int seconds, std::int32_t& start) {
    const book_record& book = p.book.current_book;
    if (book.title[0] == '\0') return NO_TITLE_PAGE;
    clear_screen(p);
    // Read aloud while the book is viewed (seconds > 0), not printed.
    const bool viewed = seconds > 0;
    draw_centred(p, book.title.data(), TITLE_PAGE_TITLE_Y);
    if (viewed) say(p, book.title.data());
    if (book.author[0] != '\0') {
        // TRANSLATORS: the title page's word between the title and the
        // author's name, in 10 cells.
        draw_text(p, tr(p, "by"), 155, TITLE_PAGE_BY_Y, STYLE_STRONG);
        draw_centred(p, book.author.data(), TITLE_PAGE_AUTHOR_Y);
        // TRANSLATORS: said, not shown: %s is the book's author.
        if (viewed) say(p, with_name(tr(p, "by %s"), book.author.data()));
    }
    // Escape here does not stop what follows.
    wait_seconds_from(p, start, seconds);
    if (viewed) hush(p);
    return TITLE_PAGE_SHOWN;
}

void show_book_page(Program& p, const book_page& page, int caption_style) {
    clear_scene(p);
    char path[32];
    std::snprintf(path, sizeof path, "%s%s.%s", p.ui.drive_text.data(), page.name.data(),
                  scene_set_table[p.shell.scene_set].picture_ext);
    clear_command_area(p);
    draw_separator(p);
    // A picture that cannot be read has said so; the page shows what the
    // scene holds, and no caption left from another picture.
    if (load_picture(p, path) != PICTURE_FILE_DONE) p.scene.caption[0] = '\0';
    draw_picture_screen(p, caption_style);
    if (caption_style == CAPTION_STYLE_SCREEN) say(p, caption_text(p.scene));
}

void leave_book_page(Program& p) {
    empty_caption(p);
    free_all_objects(p);
}

int view_book(Program& p, int) {
    const book_record& book = p.book.current_book;
    if (book.page_count() == 0) {
        clear_command_area(p);
        show_message(p, tr(p, "There are no pages to show in this book!"), 1);
        return LEAVE_MENU;
    }
    // Each screen's time is counted from where the one before ended, the
    // drawing and the picture's reading included, so a long book keeps the
    // pace of one screen every PAGE_SECONDS.
    std::int32_t start = clock_ticks(p);
    show_title_page(p, PAGE_SECONDS, start);
    for (const book_page& page : book.pages) {
        show_book_page(p, page, CAPTION_STYLE_SCREEN);
        // Any key but Escape goes on to the next page at once. Escape
        // leaves the picture in the scene until the next one is read.
        const int waited = wait_seconds_from(p, start, PAGE_SECONDS);
        // The page's words end with the page, when its time is up or a key
        // skipped it.
        hush(p);
        if (waited == LEAVE_MENU) break;
        leave_book_page(p);
    }
    set_colours(p.platform, 1, 0);
    clear_picture_area(p);
    draw_book_screen(p, p.ui.file_count);
    return LEAVE_MENU;
}

}  // namespace qm
