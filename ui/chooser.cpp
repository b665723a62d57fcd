// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "screen/text.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

// Lets the user pick a name from a paged grid with arrow keys, paging keys or a tap. Finding files
// fills a shared list of fixed-width names and reports how many there are; the choosers then run
// over that list, so the search has to come first. One key loop serves both choosers and differs
// only by a layout, which sets how the position moves, and a painter, which sets where names
// stand. The position is a top entry plus a slot on the page, and their sum is the index into the
// list. Key handling only changes that position and reports whether to beep, move the highlight or
// redraw the page.
int last_shown(const grid_layout& g, int top, int count) { return page_last(top, count, g.page); }

// Two columns 104 pixels apart: slot 3 stands at x = 123 + 104 = 227 and y = 31 + 15 = 46.
int available_x(int n) { return 123 + 104 * (n % 2); }
int available_y(int n) { return 31 + 15 * (n / 2); }
// Three columns, filled row by row: slot 29 stands at x = 2 * 106 + 17 = 229 and y = 9 * 15 + 1 =
// 136.
int grid_x(int n) { return (n % 3) * 106 + 17; }
int grid_y(int n) { return (n / 3) * 15 + 1; }

void draw_grid_text(Program& p, const char* text, int n, text_style style) {
    draw_text(p, text, grid_x(n), grid_y(n), style);
}

// How one chooser draws: its names, highlight and cleared area, and where
// slot n's name stands.
struct grid_painter {
    void (*show)(Program&, const char*, int);
    // The last argument is the state: 0 highlights the name, 1 puts it back to normal.
    void (*mark)(Program&, const char*, int, int);
    int clear_left, clear_top, clear_right, clear_bottom;
    int (*x)(int n);
    int (*y)(int n);
};

const grid_painter FILE_PAINTER{show_grid_name, mark_grid_name, 0, 0, 319, 154, grid_x, grid_y};
const grid_painter AVAILABLE_PAINTER{show_available_name, mark_available_name, 101, 31, 319, 154,
                                     available_x,         available_y};

const char* entry(const Program& p, int i) { return p.ui.file_list[static_cast<std::size_t>(i)].data(); }

// Needs at least one entry and a position inside the list, because the selected name is marked and
// spoken without a check.
void draw_page(Program& p, const grid_layout& g, const grid_painter& painter, const grid_position& pos, int count) {
    const int last = last_shown(g, pos.top, count);
    draw_box(p, painter.clear_left, painter.clear_top, painter.clear_right, painter.clear_bottom, 0, 0);
    for (int i = pos.top; i <= last; ++i) painter.show(p, entry(p, i), i - pos.top);
    painter.mark(p, entry(p, pos.top + pos.sel), pos.sel, 0);
    say(p, entry(p, pos.top + pos.sel));
}

// The slot of the page whose name a tap lands on, if any.
std::optional<int> grid_slot_at(const grid_layout& g, const grid_painter& painter, const grid_position& pos, int count,
                                const Program& p, screen_point at) {
    for (int n = 0; n < g.page && pos.top + n < count; ++n)
        if (text_tapped(entry(p, pos.top + n), painter.x(n), painter.y(n), at)) return n;
    return std::nullopt;
}

// The key loop both choosers share: NAME_CHOSEN with the name in dest, or
// LEAVE_MENU.
int run_grid(Program& p, const grid_layout& g, const grid_painter& painter, grid_position& pos, char* dest, int count,
             int keep_highlight) {
    draw_page(p, g, painter, pos, count);
    // The highlight moved on the page from where it was before.
    auto moved_from = [&](const grid_position& before) {
        painter.mark(p, entry(p, before.top + before.sel), before.sel, 1);
        painter.mark(p, entry(p, pos.top + pos.sel), pos.sel, 0);
        say(p, entry(p, pos.top + pos.sel));
    };
    for (;;) {
        screen_point at;
        int key = read_key_or_tap(p, at);
        if (key == KEY_TAP) {
            // A tap on a name of the page: the highlight goes there, and
            // Enter.
            const std::optional<int> slot = grid_slot_at(g, painter, pos, count, p, at);
            if (!slot) continue;
            if (*slot != pos.sel) {
                const grid_position before = pos;
                pos.sel = *slot;
                moved_from(before);
            }
            speak_tapped_move(p);
            key = KEY_ENTER;
        }
        if (key == KEY_ESCAPE || key == KEY_ENTER) {
            if (key == KEY_ENTER) std::memcpy(dest, entry(p, pos.top + pos.sel), 9);
            if (!keep_highlight) painter.mark(p, entry(p, pos.top + pos.sel), pos.sel, 1);
            return key == KEY_ENTER ? NAME_CHOSEN : LEAVE_MENU;
        }
        if (key != 0) {
            bell(p);
            continue;
        }
        const grid_position before = pos;
        switch (grid_key(g, pos, count, read_key(p))) {
        case GRID_BELL: bell(p); break;
        case GRID_MOVE: moved_from(before); break;
        case GRID_PAGE: draw_page(p, g, painter, pos, count); break;
        }
    }
}

}  // namespace

// The result is a list index, not a slot: with 65 entries and pages of 30, top 30 gives 59 and top
// 60 gives 64.
int page_last(int top, int count, int page_size) {
    return top + page_size - 1 < count - 1 ? top + page_size - 1 : count - 1;
}

// Changes pos only when the key can be obeyed; GRID_BELL means it is as it was.
grid_action grid_key(const grid_layout& g, grid_position& pos, int count, int scan) {
    const int R = g.row_size, P = g.page;
    switch (scan) {
    case KEY_UP:
        if (pos.sel >= R) {
            pos.sel -= R;
            return GRID_MOVE;
        }
        // Already in the top row: the page scrolls back one row and the slot stays, so the
        // selection still moves up by one row.
        if (pos.top >= R) {
            pos.top -= R;
            return GRID_PAGE;
        }
        return GRID_BELL;
    case KEY_DOWN:
        // Refused when no entry stands directly below, even if a shorter last row follows.
        if (pos.top + pos.sel + R >= count) return GRID_BELL;
        if (pos.sel + R < P) {
            pos.sel += R;
            return GRID_MOVE;
        }
        pos.top += R;
        return GRID_PAGE;
    case KEY_LEFT:
        if (pos.sel % g.columns == 0) return GRID_BELL;
        --pos.sel;
        return GRID_MOVE;
    case KEY_RIGHT:
        if (pos.sel % g.columns == g.columns - 1 || pos.top + pos.sel + 1 >= count) return GRID_BELL;
        ++pos.sel;
        return GRID_MOVE;
    case KEY_HOME: pos.sel = 0; return GRID_MOVE;
    case KEY_END: pos.sel = last_shown(g, pos.top, count) - pos.top; return GRID_MOVE;
    case KEY_PGUP:
        // Less than a full page above goes to the very top instead, so top never becomes negative.
        if (pos.top >= P) {
            pos.top -= P;
        } else if (pos.top >= R) {
            pos.top = 0;
        } else {
            return GRID_BELL;
        }
        return GRID_PAGE;
    case KEY_PGDN: {
        const int last = last_shown(g, pos.top, count);
        // A full step is taken only if the next page can be filled: with pages of 30 and 65
        // entries, top 0 moves to 30, but from there 59 + 30 is past the end and at most one row
        // is added.
        if (last + P < count) {
            pos.top += P;
        } else if (count - last >= g.pgdn_one_row) {
            pos.top += R;
        } else {
            return GRID_BELL;
        }
        const int new_last = last_shown(g, pos.top, count);
        // Scrolling by one row can leave a short page. With rows of 3, pages of 30 and 32 entries,
        // top 3 ends at slot 28, so a selection in slot 29 is pulled back.
        if (pos.sel > new_last - pos.top) pos.sel = new_last - pos.top;
        return GRID_PAGE;
    }
    default: return GRID_BELL;
    }
}

int find_files(Program& p, char* drive_text, const char* extension, int& file_count, int ask) {
    if (ask == 1) {
        int drive = 6;
        while ((drive = ask_drive(p, drive_text)) == DRIVE_NOT_A_DRIVE) {}
        if (drive < 1 || drive > 4) return LEAVE_MENU;
        p.ui.data_drive = drive;
    }
    std::vector<std::string> found = p.platform.files().find_files(p.ui.data_drive, extension);
    // Recovery files first, where a child coming back to kept work finds
    // it at once; the rest in the directory's order.
    std::stable_partition(found.begin(), found.end(), [](const std::string& name) { return is_recovery_name(name); });
    if (found.empty()) {
        clear_command_area(p);
        // TRANSLATORS: %s is the set's name as its files give it (Farm,
        // Safari or Main_Str), at most 8 cells.
        show_with_name(p, tr(p, "There are no %s files on this disk"), scene_set_table[p.shell.scene_set].name);
        return NO_FILES_FOUND;
    }
    clear_picture_area(p);
    int count = 0;
    for (const std::string& name : found) {
        if (count == MAX_FILES) break;
        auto& slot = p.ui.file_list[static_cast<std::size_t>(count)];
        std::memset(slot.data(), ' ', 8);
        std::memcpy(slot.data(), name.data(), name.size() < 8 ? name.size() : 8);
        slot[8] = 0;
        ++count;
    }
    file_count = count;
    return p.ui.data_drive;
}

// Starts afresh on each call and leaves the chosen name highlighted.
int choose_file(Program& p, char* dest, int count) {
    if (count < 1) return LEAVE_MENU;
    if (count > MAX_FILES) count = MAX_FILES;
    grid_position pos;
    return run_grid(p, FILE_GRID, FILE_PAINTER, pos, dest, count, 1);
}

int choose_available(Program& p, char* dest, int count, int keep_highlight) {
    if (count < 1) return LEAVE_MENU;
    if (count > MAX_FILES) count = MAX_FILES;
    grid_position pos{p.ui.available_top, p.ui.available_sel};
    // A place kept from a longer list starts again at the first name, so no
    // entry beyond count is shown or taken.
    if (pos.top < 0 || pos.sel < 0 || pos.sel >= AVAILABLE_GRID.page || pos.top % AVAILABLE_GRID.row_size != 0 ||
        pos.top + pos.sel >= count)
        pos = {};
    const int result = run_grid(p, AVAILABLE_GRID, AVAILABLE_PAINTER, pos, dest, count, keep_highlight);
    p.ui.available_top = pos.top;
    p.ui.available_sel = pos.sel;
    return result;
}

void forget_available_place(Program& p) {
    p.ui.available_top = 0;
    p.ui.available_sel = 0;
}

void show_available_name(Program& p, const char* text, int n) {
    draw_text(p, text, available_x(n), available_y(n), STYLE_NORMAL);
}

void mark_available_name(Program& p, const char* text, int n, int state) {
    if (state == 0) draw_text(p, text, available_x(n), available_y(n), STYLE_HIGHLIGHTED);
    if (state == 1) {
        // The list style lays its cell image only over letters: clean cells
        // first, so no highlight stays on the blanks that pad a short name.
        blank_text(p, text, available_x(n), available_y(n));
        draw_text(p, text, available_x(n), available_y(n), STYLE_NORMAL);
    }
}

void show_grid_name(Program& p, const char* text, int n) { draw_grid_text(p, text, n, STYLE_NORMAL); }

// States other than 0 and 1 draw nothing.
void mark_grid_name(Program& p, const char* text, int n, int state) {
    if (state == 0) draw_grid_text(p, text, n, STYLE_HIGHLIGHTED);
    else if (state == 1) {
        // Clean cells first, so that no highlight stays on the spaces.
        blank_text(p, text, grid_x(n), grid_y(n));
        draw_grid_text(p, text, n, STYLE_NORMAL);
    }
}

}  // namespace qm
