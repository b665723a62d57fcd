// SPDX-License-Identifier: GPL-3.0-or-later
#include "book/book.h"

#include <cstdio>
#include <string>

#include "book/book_file.h"
#include "book/book_print.h"
#include "book/book_view.h"
#include "book/page_editor.h"
#include "core/book_state.h"
#include "core/classroom.h"
#include "core/program.h"
#include "platform/dos_names.h"
#include "platform/text_chars.h"
#include "screen/areas.h"
#include "ui/chooser.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

int edit_command(Program& p, int) { return page_editor_round(p); }

const SceneSetRow& set_row(const Program& p) { return scene_set_table[p.shell.scene_set]; }

// "%s%s.%s": the drive, the base name and an extension.
std::string data_path(const Program& p, const char* base, const char* ext) {
    char path[40];
    std::snprintf(path, sizeof path, "%s%s.%s", p.ui.drive_text.data(), base, ext);
    return path;
}

// A typed book name's file: the name's first eight characters as the base.
std::string book_path(const Program& p, const char* typed) {
    return data_path(p, dos_spelling(typed, p.ui.name_spellings).substr(0, 8).c_str(), set_row(p).book_ext);
}

void run_book_commands(Program& p) {
    while (book_commands(p) != LEAVE_MENU) {}
}

}  // namespace

// clang-format off
const menu_row book_command_table[BOOK_COMMAND_ROWS] = {
    {edit_command, "edit", 10, 160},
    {view_book, "view", 52, 160},
    {book_print_menu, "print", 94, 160},
    {save_book, "save", 136, 160},
    {quit_book, "quit", 178, 160},
};
// clang-format on

void make_book_empty(Program& p) {
    book_record& book = p.book.current_book;
    book.pages.clear();
    book.title.fill('\0');
    book.author.fill('\0');
    // A book started anew did not come from a recovery file.
    p.keep.book_source = {};
}

int load_old_book(Program& p, int) {
    clear_picture_area(p);
    clear_command_area(p);
    draw_separator(p);
    book_record& book = p.book.current_book;
    book.title.fill('\0');
    book.author.fill('\0');
    p.keep.book_source = {};
    int drive = -1;
    while ((drive = find_files(p, p.ui.drive_text.data(), set_row(p).book_ext, p.ui.file_count, 1)) == NO_FILES_FOUND) {
    }
    // The drive question has put the drive's letter in drive_text.
    if (drive == LEAVE_MENU) return LEAVE_MENU;

    clear_command_area(p);
    show_line1(p, tr(p, "Use arrow keys to highlight your choice..."));
    show_line2(p, tr(p, "Press return key to select"));
    char name[PAGE_NAME_LENGTH + 1] = {};
    if (choose_file(p, name, p.ui.file_count) == LEAVE_MENU) {
        clear_screen(p);
        return LEAVE_MENU;
    }
    const std::string path = data_path(p, name, set_row(p).book_ext);
    clear_picture_area(p);
    draw_separator(p);
    clear_command_area(p);
    // A book that cannot be read has said so and comes up empty.
    if (read_book_file(p, path.c_str()) != BOOK_FILE_DONE) make_book_empty(p);
    return edit_loaded_book(p);
}

int edit_loaded_book(Program& p) {
    // The pictures on the same disk are the ones available to make the
    // book. A disk without any says so once, and the book goes on without.
    if (find_files(p, p.ui.drive_text.data(), set_row(p).picture_ext, p.ui.file_count, 0) == NO_FILES_FOUND)
        p.ui.file_count = 0;
    draw_book_screen(p, p.ui.file_count);
    run_book_commands(p);
    return LEAVE_MENU;
}

int open_book_bytes(Program& p, const std::uint8_t* data, std::size_t length) {
    clear_picture_area(p);
    clear_command_area(p);
    draw_separator(p);
    make_book_empty(p);
    p.book.book_saved = 1;
    if (load_book_bytes(p, data, length) != BOOK_FILE_DONE) make_book_empty(p);
    return edit_loaded_book(p);
}

int start_new_book(Program& p, int first_call) {
    clear_command_area(p);
    draw_separator(p);
    if (first_call == 1) {
        clear_screen(p);
        draw_separator(p);
        make_book_empty(p);
        int drive = -1;
        while ((drive = find_files(p, p.ui.drive_text.data(), set_row(p).picture_ext, p.ui.file_count, 1)) ==
               NO_FILES_FOUND) {}
        if (drive == LEAVE_MENU) return LEAVE_MENU;
    }
    clear_picture_area(p);
    draw_book_screen(p, p.ui.file_count);
    run_book_commands(p);
    return LEAVE_MENU;
}

int book_commands(Program& p) {
    draw_separator(p);
    clear_command_area(p);
    const int r = menu_bar(p, book_command_table, BOOK_COMMAND_ROWS);
    if (r == MENU_ESCAPED || r == LEAVE_MENU) return quit_book(p, 0);
    while (book_command_table[r].handler(p, 0) != LEAVE_MENU) {}
    return ROW_DONE;
}

int save_book(Program& p, int) {
    if (!may_save(p)) return LEAVE_MENU;
    // The drive chosen here is where the pages' pictures are looked for from now on.
    // Named for the child, it is named after its title.
    const save_question question{
        "book",
        to_translate("What do you wish to name the book?"),
        to_translate("Enter a new book name"),
        BOOK_NAME_MAX,
        clear_command_area,
        book_path,
        [](const Program& program) { return std::string(program.book.current_book.title.data()); }};
    char name[utf8_capacity(BOOK_NAME_MAX)];
    std::string path;
    if (ask_save_name(p, question, name, path) != SAVE_NAME_CHOSEN) return LEAVE_MENU;

    book_file_result written = write_book_file(p, path.c_str(), p.book.current_book);
    // Another machine saved under the name meanwhile: asked about again.
    for (int round = 0; written == BOOK_FILE_TAKEN && round < SAVE_ASKED_AGAIN_MAX; ++round) {
        if (ask_save_name_again(p, question, name, path) != SAVE_NAME_CHOSEN) return LEAVE_MENU;
        written = write_book_file(p, path.c_str(), p.book.current_book);
    }
    if (written != BOOK_FILE_DONE) {
        // TRANSLATORS: %s is a file's name without its extension, at most 8 cells.
        show_with_name(p, tr(p, "Cannot save book in file %s"), name);
        return LEAVE_MENU;
    }
    p.book.book_saved = 1;
    note_book_kept(p);
    drop_recovery_source(p, p.keep.book_source, path);
    // TRANSLATORS: %s is a file's name without its extension, at most 8 cells.
    show_with_name(p, tr(p, "Book saved in file %s"), name);
    return LEAVE_MENU;
}

int quit_book(Program& p, int) {
    // With saving locked there is nothing to ask.
    if (p.book.book_saved == 1 || !p.classroom.can_save) return LEAVE_MENU;
    const int answer = ask_save_book(p);
    if (answer == LEAVE_MENU) return ROW_DONE;
    return LEAVE_MENU;
}

int ask_save_book(Program& p) {
    // With saving locked there is nothing to ask: the answer is No.
    if (!p.classroom.can_save) return ANSWER_NO;
    clear_command_area(p);
    show_line1(p, tr(p, "Would you like to save this book?"));
    const int answer = ask_yes_no(p);
    if (answer == ANSWER_YES) save_book(p, 0);
    return answer;
}

}  // namespace qm
