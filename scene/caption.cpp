// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/caption.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "platform/text_chars.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "screen/text.h"
#include "ui/menu_bar.h"

namespace qm {

namespace {

// The strip of the picture under the writing hint.
constexpr int STRIP_LEFT = 22;
constexpr int STRIP_TOP = 120;
constexpr int STRIP_RIGHT = 297;
constexpr int STRIP_BOTTOM = 134;

// Rows and columns count from 1: row 1 is drawn at y = 160 and row 4 at y = 190.
int cell_x(int column) { return 10 + CHAR_ADVANCE * (column - 1); }
int cell_y(int row) { return 160 + 10 * (row - 1); }
// Column 51 of a row gives the same index as column 1 of the next row. The line break and the
// backspace across rows rely on this.
int cell_index(int row, int column) { return (row - 1) * CAPTION_COLUMNS + (column - 1); }

void put_cell_image(Program& p, int cell, int x, int y, int mode) {
    const image_bytes& image = p.resources.cell_images[static_cast<std::size_t>(cell)];
    // An image record that is not valid is skipped, leaving the screen as it was.
    if (image_record_valid(image.data(), image.size())) put_image(p.video, image.data(), x, y, mode);
}

// Read aloud: a caption row as it stands, when it is finished.
void say_caption_row(Program& p, int row) {
    say(p, chars_to_utf8(std::u32string_view(p.scene.caption.data() + cell_index(row, 1), CAPTION_COLUMNS)));
}

// The ASCII that has always been taken, and any letter beyond it the font
// draws.
bool is_caption_character(const Program& p, int key) {
    // Codes 127 to 159 are refused. The writing loop tests Return and Backspace before it asks
    // here.
    return (key >= 9 && key <= 12) || (key >= 32 && key <= 126) || (key >= 160 && font_has(p.resources, key));
}

// Return on rows 1-3: everything from the cursor moves to the start of the
// next row; what is pushed past the last cell is lost.
void break_line(Program& p, int& row, int& column) {
    char32_t* text = p.scene.caption.data();
    const int from = cell_index(row, column);
    const int to = row * CAPTION_COLUMNS;
    const int moved = CAPTION_LENGTH - to;
    // The ranges can overlap, hence memmove, and the old cells are blanked after the move. At row
    // 2, column 11, cells 60 to 159 go to 100 to 199, the last 40 are lost, and 60 to 99 become
    // spaces. At column 51 from equals to, so nothing moves and just the cursor goes down.
    std::memmove(text + to, text + from, static_cast<std::size_t>(moved) * sizeof *text);
    for (int i = from; i < to; ++i) text[i] = ' ';
    for (int c = column; c <= CAPTION_COLUMNS; ++c) draw_caption_cell(p, row, c, ' ', CAPTION_STYLE_SCREEN);
    ++row;
    column = 1;
    draw_caption(p, text + to, row, 1, CAPTION_STYLE_SCREEN);
}

// Moves the cursor without changing the text. The column may come in as 51, after a full row was
// typed: left then goes to 50, and right goes to the next row or rings on the last one.
void handle_extended(Program& p, int scan, int& row, int& column) {
    switch (scan) {
    case KEY_UP:
        if (row > 1) --row;
        else bell(p);
        break;
    case KEY_DOWN:
        if (row < CAPTION_ROWS) ++row;
        else bell(p);
        break;
    case KEY_LEFT:
        if (column > 1) {
            --column;
        } else if (row > 1) {
            --row;
            column = CAPTION_COLUMNS;
        } else {
            bell(p);
        }
        break;
    case KEY_RIGHT:
        if (column < CAPTION_COLUMNS) {
            ++column;
        } else if (row < CAPTION_ROWS) {
            ++row;
            column = 1;
        } else {
            bell(p);
        }
        break;
    case KEY_HOME:
        row = 1;
        column = 1;
        break;
    case KEY_END: caption_end(p, row, column); break;
    case KEY_F1: toggle_background(p); break;
    default: bell(p); break;
    }
}

}  // namespace

// A NUL in the first cell is how write_caption recognises that there is no caption yet.
void empty_caption(Program& p) { p.scene.caption.fill(U'\0'); }

std::string caption_text(const SceneState& scene) {
    const std::u32string_view cells(scene.caption.data(), CAPTION_LENGTH);
    // Without a NUL in the grid, find gives npos and all the cells are taken. That is the case
    // after write_caption, so its padding spaces are part of the result.
    return chars_to_utf8(cells.substr(0, cells.find(U'\0')));
}

void set_caption(SceneState& scene, std::string_view utf8) {
    const std::u32string chars = utf8_to_chars(utf8, CAPTION_LENGTH);
    // Clearing first keeps the tail of a longer old caption from showing after a shorter new one,
    // and leaves a NUL behind it.
    scene.caption.fill(U'\0');
    std::copy(chars.begin(), chars.end(), scene.caption.begin());
}

void draw_caption_cell(Program& p, int row, int column, int character, int style) {
    const int x = cell_x(column), y = cell_y(row);
    if (character == ' ') {
        put_cell_image(p, 0, x, y, PUT_COPY);
    } else if (character == KEY_BACKSPACE) {
        erase_char(p, x, y);
    } else {
        // A code without a glyph still leaves its cell blank, not showing
        // what stood there before.
        if (draw_char(p, character, x, y) == x) put_cell_image(p, 0, x, y, PUT_COPY);
        // Spaces and backspaces took the branches above, so this image is combined just with cells
        // given a character.
        if (style == CAPTION_STYLE_PRINT) put_cell_image(p, 2, x, y, PUT_AND);
    }
}

void put_caption_char(Program& p, int row, int column, int character) {
    draw_caption_cell(p, row, column, character, CAPTION_STYLE_SCREEN);
    char32_t* text = p.scene.caption.data();
    // The character erased is the one before the given cell, so row 1, column 51 clears index 49.
    // Row 1, column 1 would fall before the array; callers must not ask for it.
    if (character == KEY_BACKSPACE) text[cell_index(row, column) - 1] = U' ';
    else text[cell_index(row, column)] = static_cast<char32_t>(character);
}

void draw_caption(Program& p, const char32_t* text, int row, int column, int style) {
    for (; *text != U'\0'; ++text) {
        draw_caption_cell(p, row, column, static_cast<int>(*text), style);
        // Leaving here matters when the text fills the grid: the blanking loop below draws before
        // it tests, and would run on past the last cell.
        if (row == CAPTION_ROWS && column == CAPTION_COLUMNS) return;
        if (++column > CAPTION_COLUMNS) {
            column = 1;
            ++row;
        }
    }
    for (;;) {
        draw_caption_cell(p, row, column, ' ', style);
        if (row == CAPTION_ROWS && column == CAPTION_COLUMNS) return;
        if (++column > CAPTION_COLUMNS) {
            column = 1;
            ++row;
        }
    }
}

// Looks back for the last cell that is not a space. A NUL counts as text, so the caption has to be
// padded with spaces first.
void caption_end(const Program& p, int& row, int& column) {
    const char32_t* text = p.scene.caption.data();
    int i = CAPTION_LENGTH - 1;
    while (i >= 0 && text[i] == ' ') --i;
    // With the last character at index 61, i becomes 62, which is row 2, column 13. A blank
    // caption gives -1, then 0, the first cell. A full one stays at 199, so the cursor stands on
    // the last character, there being no cell after it.
    if (i != CAPTION_LENGTH - 1) ++i;
    row = i / CAPTION_COLUMNS + 1;
    column = i % CAPTION_COLUMNS + 1;
}

int caption_key(Program& p, int row, int column) {
    // Sounds once per call, before the wait, so it is heard again for each key awaited in this
    // column.
    if (column == MARGIN_TONE_COLUMN) tone(p, MARGIN_TONE_HZ, MARGIN_TONE_UNITS);
    const int x = cell_x(column), y = cell_y(row);
    // The cursor is shown as soon as no key is waiting, then changes every
    // CURSOR_BLINK_MS; between the changes the wait sleeps on the key, so a
    // key is answered the moment it comes.
    bool shown = false;
    std::int64_t change_at = p.platform.clock_milliseconds();
    for (;;) {
        const std::int64_t left = change_at - p.platform.clock_milliseconds();
        // The first pass waits 0 because change_at is the current time. A remaining time outside 0
        // to CURSOR_BLINK_MS also gives 0, so a clock set back cannot cause a long sleep.
        if (key_waiting_within(p, left > 0 && left <= CURSOR_BLINK_MS ? static_cast<int>(left) : 0) != 0) break;
        // A wait can end early (a tap, the page's moment); the cursor changes
        // only when its time has come, or at once when the clock was set back.
        const std::int64_t now = p.platform.clock_milliseconds();
        if (now >= change_at || change_at - now > CURSOR_BLINK_MS) {
            // XOR drawn twice restores what was there, so shown must change with each draw.
            put_cell_image(p, 2, x, y, PUT_XOR);
            shown = !shown;
            change_at = now + CURSOR_BLINK_MS;
        }
    }
    // Takes the cursor off before returning, so the caller draws on the cell as it was.
    if (shown) put_cell_image(p, 2, x, y, PUT_XOR);
    return read_key(p);
}

int write_caption(Program& p) {
    // The mask buffer is borrowed until the strip is put back at the end; whatever writes to it in
    // between would spoil that part of the picture.
    auto& strip = p.scene.model.mask_buffer;
    get_image(p.video, STRIP_LEFT, STRIP_TOP, STRIP_RIGHT, STRIP_BOTTOM, strip.data());
    fill_rect(p.video, STRIP_LEFT, STRIP_TOP, STRIP_RIGHT, STRIP_BOTTOM, 0);
    // TRANSLATORS: drawn from x = 34 under the caption, in 47 cells.
    draw_text(p, tr(p, "Press ESC key when you are done writing..."), 34, 125, STYLE_HIGHLIGHTED);
    say(p, tr(p, "Press ESC key when you are done writing..."));
    clear_command_area(p);

    char32_t* text = p.scene.caption.data();
    if (text[0] != U'\0') {
        draw_caption(p, text, 1, 1, CAPTION_STYLE_SCREEN);
        // A caption shorter than the grid is filled out with spaces.
        bool ended = false;
        for (int i = 0; i < CAPTION_LENGTH; ++i) {
            ended = ended || text[i] == U'\0';
            if (ended) text[i] = U' ';
        }
    } else {
        std::fill(text, text + CAPTION_LENGTH, U' ');
    }
    // The array has one element beyond the grid for this NUL, where the drawing of a full text
    // would otherwise find no end.
    text[CAPTION_LENGTH] = U'\0';

    int row, column;
    caption_end(p, row, column);
    // In this loop column may reach 51: the 50th character leaves the cursor past the row, and the
    // next one typed causes the wrap.
    for (;;) {
        const int key = caption_key(p, row, column);
        if (key == KEY_ESCAPE) {
            // Escape keeps what was written; there is no way out that restores the old caption.
            say_caption_row(p, row);
            break;
        }
        if (key == KEY_EXTENDED) {
            // An extended key arrives as two codes, and the second read fetches the scan code.
            handle_extended(p, read_key(p), row, column);
        } else if (key == KEY_ENTER) {
            say_caption_row(p, row);
            if (row < CAPTION_ROWS) {
                break_line(p, row, column);
            } else {
                // The last row has no next row to break into, so Return clears from the cursor to
                // the row's end and the cursor stays.
                for (int c = column; c <= CAPTION_COLUMNS; ++c) put_caption_char(p, row, c, ' ');
            }
        } else if (key == KEY_BACKSPACE) {
            if (column > 1) {
                // The character is replaced by a space and the text after it is not pulled left.
                // Drawing and storing both use the old column, so the cursor moves afterwards.
                put_caption_char(p, row, column, KEY_BACKSPACE);
                --column;
            } else if (row > 1) {
                --row;
                // Column 51 of the row above makes its last cell the one erased, and the cursor
                // then stands on that cell.
                put_caption_char(p, row, CAPTION_COLUMNS + 1, KEY_BACKSPACE);
                column = CAPTION_COLUMNS;
            } else {
                bell(p);
            }
        } else if (is_caption_character(p, key)) {
            say_typed(p, key);
            if (column <= CAPTION_COLUMNS) {
                put_caption_char(p, row, column, key);
                ++column;
            } else if (row < CAPTION_ROWS) {
                // The full row is spoken before row changes, since it is finished once typing
                // moves on.
                say_caption_row(p, row);
                ++row;
                put_caption_char(p, row, 1, key);
                column = 2;
            } else {
                bell(p);
            }
        } else {
            bell(p);
        }
    }

    clear_command_area(p);
    // Has to come after the last use of the hint, as it covers the hint with the saved picture.
    put_image(p.video, strip.data(), STRIP_LEFT, STRIP_TOP, PUT_COPY);
    return CAPTION_WRITTEN;
}

}  // namespace qm
