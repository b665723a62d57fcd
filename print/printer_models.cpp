// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/printer_models.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "screen/areas.h"
#include "screen/text.h"
#include "ui/dialogs.h"

namespace qm {

// Keeps the choice of printer: a model index into this table, which family_of_model turns into a
// command set. load_printer_choice reads the index from a two-byte file and returns it without
// storing it. choose_printer runs printer_chooser, which sets p.print.printer_model on Enter, and
// then writes that index back to the file. Because the file holds the index and not the name,
// reordering the rows would change what a saved choice means.
const printer_model_row printer_models[PRINTER_MODEL_COUNT] = {
    {"Epson MX-80-Graftrax", EPSON_FAMILY}, {"Epson MX-100        ", EPSON_FAMILY},
    {"Epson RX-80, FX-80  ", EPSON_FAMILY}, {"Epson RX-100, FX-100", EPSON_FAMILY},
    {"IBM Graphics Printer", IBM_FAMILY},   {"IBM Proprinter 9-pin", IBM_FAMILY},
    {"Okidata ML192, ML193", IBM_FAMILY},   {"Tandy DMP 130A      ", TANDY_FAMILY},
    {"Smith Corona D-100  ", EPSON_FAMILY}, {"Smith Corona D-200  ", EPSON_FAMILY},
};

namespace {

constexpr const char* CHOICE_FILE = "prt.dat";
constexpr int CHOICE_BYTES = 2;
constexpr int DEFAULT_NAME_COLUMN = 12;
constexpr int LIST_X = 200;
constexpr int LIST_ROW_Y[PRINTER_LIST_ROWS] = {156, 167, 178, 189};
// The last scroll position that still fills the list: 10 - 4 = 6, showing models 6 to 9.
constexpr int LAST_TOP = PRINTER_MODEL_COUNT - PRINTER_LIST_ROWS;

bool valid_model(int model) { return model >= 0 && model < PRINTER_MODEL_COUNT; }

// The choice is read before the font is loaded, so a message about it would
// be drawn with no letters: it goes to the console as well, where start-up
// reports appear, before waiting for its key.
void report_at_start(Program& p, const char* text) {
    p.platform.write_stdout(text);
    p.platform.write_stdout("\n");
    show_message(p, text, 1);
}

}  // namespace

// An index outside the table takes the default's family, so callers may pass printer_model
// unchecked.
printer_family family_of_model(int model) {
    return printer_models[valid_model(model) ? model : DEFAULT_PRINTER_MODEL].family;
}

int load_printer_choice(Program& p) {
    int model = DEFAULT_PRINTER_MODEL;
    Files& files = p.platform.files();
    const int handle = files.open_read(CHOICE_FILE);
    if (handle < 0) {
        report_at_start(p, "Cannot open file prn.dat");
        return model;
    }
    std::uint8_t bytes[CHOICE_BYTES] = {};
    const long got = files.read(handle, bytes, CHOICE_BYTES);
    // A failed read keeps the default but still goes on to the close below; only a failed open
    // returns early, having no handle to close.
    if (got < 0) {
        report_at_start(p, "Cannot read file prn.dat");
    } else if (got == CHOICE_BYTES) {
        // A short file, or a number that names no model, leaves the default.
        const auto stored = static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
        if (valid_model(stored)) model = stored;
    }
    if (files.close(handle) != 0) report_at_start(p, "Cannot close file prn.dat");
    return model;
}

int choose_printer(Program& p, int /*first_call*/) {
    PrintState& s = p.print;
    const int shown = valid_model(s.printer_model) ? s.printer_model : DEFAULT_PRINTER_MODEL;
    // Copies exactly 20 characters with no terminator, which is why the names in the table are
    // padded to that length.
    std::memcpy(s.default_line.data() + DEFAULT_NAME_COLUMN, printer_models[shown].name, PRINTER_NAME_LENGTH);
    clear_command_area(p);
    show_line1(p, tr(p, "UP, DOWN arrows to find printer"));
    show_line2(p, tr(p, "ENTER key to select printer"));
    // TRANSLATORS: %s is the printer's name, at most 20 cells.
    show_with_name(p, tr(p, "Default is: %s"), printer_models[shown].name, 0);
    const int chosen = printer_chooser(p);
    clear_command_area(p);
    // Escape leaves both printer_model and the file as they were.
    if (chosen == LEAVE_MENU) return PRINTER_ESCAPED;

    Files& files = p.platform.files();
    const int handle = files.open_update(CHOICE_FILE);
    // The chooser has already set printer_model, so the new printer holds for this run even if the
    // file can't be opened. A failed write or close below shows its message and still returns
    // PRINTER_CHOSEN.
    if (handle < 0) return show_message(p, tr(p, "Cannot open printer file."), 1);
    const std::uint8_t bytes[CHOICE_BYTES] = {static_cast<std::uint8_t>(s.printer_model & 0xFF),
                                              static_cast<std::uint8_t>((s.printer_model >> 8) & 0xFF)};
    if (files.write(handle, bytes, CHOICE_BYTES) != CHOICE_BYTES)
        show_message(p, tr(p, "Cannot write to printer file."), 1);
    if (files.close(handle) != 0) show_message(p, tr(p, "Cannot close printer file"), 1);
    return PRINTER_CHOSEN;
}

namespace {

// The row of the printer list whose name a tap lands on, if any.
std::optional<int> printer_row_at(int top, screen_point at) {
    for (int i = 0; i < PRINTER_LIST_ROWS; ++i)
        if (valid_model(top + i) && text_tapped(printer_models[top + i].name, LIST_X, LIST_ROW_Y[i], at)) return i;
    return std::nullopt;
}

}  // namespace

int printer_chooser(Program& p) {
    // The list opens on model 0 whatever the current choice, so Enter straight away picks model 0.
    int top = 0, row = 0;
    draw_printer_list(p, top, row);
    for (;;) {
        screen_point at;
        int key = read_key_or_tap(p, at);
        if (key == KEY_TAP) {
            // A tap on a model's name: the highlight goes there, and Enter.
            const std::optional<int> tapped = printer_row_at(top, at);
            // A tap beside the names is ignored without a bell.
            if (!tapped) continue;
            if (*tapped != row) {
                row = *tapped;
                draw_printer_list(p, top, row);
            }
            speak_tapped_move(p);
            key = KEY_ENTER;
        }
        if (key == KEY_ENTER) {
            p.print.printer_model = top + row;
            return PRINTER_LIST_ENTER;
        }
        if (key == KEY_ESCAPE) return LEAVE_MENU;
        if (key != KEY_EXTENDED) {
            bell(p);
            continue;
        }
        // An extended key arrives as two reads, KEY_EXTENDED and then its scan code. The second
        // must be taken here, or the next turn of the loop would treat it as a key of its own.
        const int scan = read_key(p);
        if (scan == KEY_UP || scan == KEY_PGUP) {
            if (row > 0) --row;
            else if (top > 0) --top;
            else {
                bell(p);
                continue;
            }
        } else if (scan == KEY_DOWN || scan == KEY_PGDN) {
            // The highlight moves down first, and the list scrolls only once it is on the bottom
            // row. From top 0, row 3 (model 3), Down gives top 1, row 3 (model 4); at top 6, row 3
            // (model 9) it rings the bell. The page keys move one model too.
            if (row < PRINTER_LIST_ROWS - 1) ++row;
            else if (top < LAST_TOP) ++top;
            else {
                bell(p);
                continue;
            }
        } else {
            bell(p);
            continue;
        }
        draw_printer_list(p, top, row);
    }
}

void draw_printer_list(Program& p, int top, int row) {
    // Blanks the list's area before the names are drawn again.
    draw_box(p, LIST_X, 156, 319, 199, 0, 0);
    for (int i = 0; i < PRINTER_LIST_ROWS; ++i) {
        const int model = top + i;
        if (!valid_model(model)) continue;
        draw_text(p, printer_models[model].name, LIST_X, LIST_ROW_Y[i], i == row ? STYLE_HIGHLIGHTED : STYLE_NORMAL);
        // Each drawing also speaks the highlighted name, so the chooser redraws only when the
        // highlight or the list has moved.
        if (i == row) say(p, printer_models[model].name);
    }
}

}  // namespace qm
