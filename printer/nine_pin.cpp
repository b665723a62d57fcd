// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/nine_pin.h"

#include "printer/dot_font.h"

#include <cstdlib>
#include <string>

namespace qm::printer {

namespace {

// Turns a printer's byte stream into pin strikes with a state machine fed one byte at a time.
// put() sends each byte where state_ says: text and control codes act at once, while an escape
// command either takes effect in escape() or gathers parameters for finish_params(), which may
// open a run of graphics data. Text and graphics share the head position x_, y_, and their dots
// leave through strike(), which opens a sheet on demand; eject() is the one place that closes it.
constexpr std::uint8_t ESC = 0x1B;
constexpr int CHAR_WIDTH = UNITS_PER_INCH_X / 10;  // 10 characters an inch
constexpr int FONT_COLUMN_STEP = UNITS_PER_INCH_X / 60;
constexpr int TAB_WIDTH = 8 * CHAR_WIDTH;
constexpr int HEAD_HEIGHT = (GRAPHICS_PINS - 1) * PIN_PITCH;
constexpr int SIXTH_INCH = UNITS_PER_INCH_Y / 6;
// Longest tab list of ESC D and ESC B, NUL included.
constexpr int TAB_LIST_LIMIT = 33;

// Units per column of the bit-image densities of ESC * m (m = 0-6).
constexpr int DENSITY_STEP[7] = {12, 6, 6, 3, 9, 10, 8};

// Parameter bytes after ESC and a command byte (ESC ! on the Tandy and the
// commands with data or lists are handled apart).
int fixed_params(std::uint8_t command) {
    // A command not listed counts as having no parameters, so bytes after it are read as text. No
    // count may exceed the four slots of params_, which put() fills without checking.
    switch (command) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
    case 'f':
    case 'e':
    case '$':
    case '\\':
    case '?': return 2;
    case '*':
    case '^':
    case '&':
    case ':': return 3;
    case '3':
    case 'A':
    case 'J':
    case 'U':
    case '!':
    case '-':
    case 'W':
    case 'S':
    case 'l':
    case 'Q':
    case 'N':
    case 'R':
    case 'x':
    case 'p':
    case 'k':
    case 'j':
    case 'I':
    case 't':
    case 's':
    case 'i':
    case '/':
    case 'r':
    case 'a':
    case 'C':
    case 'b':
    case '%':
    case 'm': return 1;
    default: return 0;
    }
}

}  // namespace

bool family_from_name(std::string_view name, Family& family) {
    if (name == "epson") family = Family::EPSON;
    else if (name == "ibm") family = Family::IBM;
    else if (name == "tandy") family = Family::TANDY;
    else return false;
    return true;
}

bool paper_from_name(std::string_view name, Paper& paper) {
    if (name == "letter") paper = LETTER_PAPER;
    else if (name == "a4") paper = A4_PAPER;
    else return false;
    return true;
}

NinePin::NinePin(PageOutput& out, Paper paper, Family family) : out_(out), paper_(paper), family_(family) {}

void NinePin::reset() {
    x_ = 0;
    spacing_ = SIXTH_INCH;
    stored_spacing_ = SIXTH_INCH;
    state_ = State::TEXT;
    data_left_ = 0;
}

void NinePin::put(std::uint8_t byte) {
    switch (state_) {
    case State::TEXT:
        // The high bit is dropped, so 8Dh acts as a carriage return and C1h prints as 41h. Only a
        // plain 1Bh starts a command: 9Bh reaches control() and does nothing there.
        if (byte == ESC) state_ = State::ESCAPE;
        else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) control(byte & 0x7F);
        else print_char(byte & 0x7F);
        return;
    case State::ESCAPE: escape(byte); return;
    case State::PARAMS:
        params_[param_count_++] = byte;
        // ESC C 0 n: the page length in inches takes one byte more.
        if (command_ == 'C' && param_count_ == 1 && byte == 0) params_wanted_ = 2;
        if (param_count_ >= params_wanted_) finish_params();
        return;
    case State::DATA:
        graphics_byte(byte);
        // Skipped columns count too; until the count runs out, even 1Bh is data.
        if (--data_left_ <= 0) state_ = State::TEXT;
        return;
    case State::UNTIL_NUL:
        // The limit keeps a list without its NUL from swallowing the rest of the job.
        if (byte == 0 || --nul_left_ <= 0) state_ = State::TEXT;
        return;
    }
}

void NinePin::control(std::uint8_t byte) {
    switch (byte) {
    case 0x07: ++bells_; break;
    case 0x08: x_ = x_ >= CHAR_WIDTH ? x_ - CHAR_WIDTH : 0; break;
    case 0x09:
        // From 600 the head goes to 1152, and from exactly on a stop to the next one.
        if (x_ < LINE_WIDTH) x_ = (x_ / TAB_WIDTH + 1) * TAB_WIDTH;
        break;
    case 0x0A:
    case 0x0B: line_feed(spacing_); break;
    case 0x0C: form_feed(); break;
    case 0x0D: carriage_return(); break;
    // 04h, NUL, the width and pitch codes, DC1-DC4, CAN and DEL print
    // nothing and move nothing here.
    default: break;
    }
}

void NinePin::escape(std::uint8_t command) {
    command_ = command;
    param_count_ = 0;
    state_ = State::TEXT;
    switch (command) {
    case '@': reset(); return;
    case '0': spacing_ = UNITS_PER_INCH_Y / 8; return;
    case '1': spacing_ = UNITS_PER_INCH_Y * 7 / 72; return;
    case '2': spacing_ = family_ == Family::EPSON ? SIXTH_INCH : stored_spacing_; return;
    case '!':
        // The Tandy's ESC ! switches its command set and takes nothing.
        if (family_ == Family::TANDY) return;
        break;
    case 'D':
    case 'B':
        state_ = State::UNTIL_NUL;
        nul_left_ = TAB_LIST_LIMIT;
        return;
    default: break;
    }
    params_wanted_ = fixed_params(command);
    if (params_wanted_ > 0) state_ = State::PARAMS;
}

void NinePin::finish_params() {
    state_ = State::TEXT;
    const std::uint8_t* p = params_;
    const long count2 = p[0] | p[1] << 8;
    auto start_data = [&](long count, int step) {
        // Entering DATA with nothing to read would swallow the next byte, as put() counts down
        // only after using it.
        if (count <= 0) return;
        data_left_ = count;
        column_step_ = step;
        state_ = State::DATA;
        if (step > 0) room_for_line();
    };
    switch (command_) {
    case '3': spacing_ = p[0]; break;
    case 'A':
        if (family_ == Family::EPSON) spacing_ = p[0] * PIN_PITCH;
        else stored_spacing_ = p[0] * PIN_PITCH;
        break;
    case 'J': {
        // line_feed() returns the head to the left margin, but this feed keeps its column.
        const int keep = x_;
        line_feed(p[0]);
        x_ = keep;
        break;
    }
    case 'K': start_data(count2, 12); break;
    case 'L':
    case 'Y': start_data(count2, 6); break;
    case 'Z': start_data(count2, 3); break;
    case '*': {
        const long count = p[1] | p[2] << 8;
        // An unknown density still has its data counted and skipped with step 0, so it isn't
        // printed as text.
        start_data(count, p[0] < 7 ? DENSITY_STEP[p[0]] : 0);
        break;
    }
    case '^': start_data(2L * (p[1] | p[2] << 8), 0); break;
    case '&':
        if (p[2] >= p[1]) start_data(12L * (p[2] - p[1] + 1), 0);
        break;
    case 'b':
        state_ = State::UNTIL_NUL;
        nul_left_ = TAB_LIST_LIMIT;
        break;
    case '$':  // absolute position in 1/60 inch
        // Out of range is ignored, not clamped: 479 gives 5748, while 480 would be 5760 and leaves
        // the head alone.
        if (count2 * FONT_COLUMN_STEP < LINE_WIDTH) x_ = static_cast<int>(count2 * FONT_COLUMN_STEP);
        break;
    case '\\': {
        // The two bytes are a signed count, low byte first: F6h FFh is -10 and moves the head 60
        // units left.
        const int moved = x_ + static_cast<std::int16_t>(count2) * (UNITS_PER_INCH_X / 120);
        if (moved >= 0 && moved < LINE_WIDTH) x_ = moved;
        break;
    }
    default: break;
    }
}

void NinePin::graphics_byte(std::uint8_t byte) {
    // Columns past the end of the line are lost, as on the paper.
    if (column_step_ == 0 || x_ >= LINE_WIDTH) return;
    // Bit 7 is the top pin here, whereas font columns have their top row in bit 0.
    for (int pin = 0; pin < GRAPHICS_PINS; ++pin)
        if (byte & (0x80 >> pin)) strike(x_, y_ + pin * PIN_PITCH);
    x_ += column_step_;
}

void NinePin::print_char(std::uint8_t code) {
    // Eighty characters of 72 units fill the line; the next one wraps.
    if (x_ + CHAR_WIDTH > LINE_WIDTH) {
        carriage_return();
        line_feed(spacing_);
    }
    // Must follow the wrap, which may change y_. Even a space comes through here and so ends the
    // dropping of feeds.
    room_for_line();
    const std::uint8_t* columns = glyph_columns(code);
    for (int c = 0; c < FONT_COLUMNS; ++c)
        for (int r = 0; r < FONT_ROWS; ++r)
            if (columns[c] & (1 << r)) strike(x_ + c * FONT_COLUMN_STEP, y_ + r * PIN_PITCH);
    x_ += CHAR_WIDTH;
}

void NinePin::line_feed(int amount) {
    x_ = 0;
    if (drop_feeds_ || amount <= 0) return;
    y_ += amount;
    // Letter paper has 2304 units, so at 36 a line the 64th feed from the top ejects the sheet.
    if (y_ >= paper_.printable_length()) {
        eject();
        drop_feeds_ = true;
    }
}

void NinePin::form_feed() {
    eject();
    x_ = 0;
    // After an explicit form feed, blank lines do move down the new sheet.
    drop_feeds_ = false;
}

void NinePin::eject() {
    if (page_open_) {
        out_.end_page();
        ++pages_out_;
        page_open_ = false;
    }
    y_ = 0;
}

void NinePin::end_job() {
    form_feed();
    state_ = State::TEXT;
    data_left_ = 0;
}

void NinePin::room_for_line() {
    drop_feeds_ = false;
    // On letter paper a line at 2282 still fits, its lowest pin at 2303; at 2283 it moves to the
    // next sheet, keeping its column.
    if (y_ + HEAD_HEIGHT >= paper_.printable_length()) eject();
}

void NinePin::strike(int x, int y) {
    // A sheet is handed out from its first dot on.
    if (!page_open_) {
        out_.begin_page(paper_);
        page_open_ = true;
    }
    out_.strike(paper_.left_margin() + x, Paper::TOP_MARGIN + y);
}

Paper default_paper() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that isn't empty decides alone: LC_ALL=C gives A4 even with
        // LANG=en_US.
        if (!value || !*value) continue;
        const std::string locale = value;
        const bool north_america = locale.find("_US") != std::string::npos || locale.find("_CA") != std::string::npos;
        return north_america ? LETTER_PAPER : A4_PAPER;
    }
    return A4_PAPER;
}

}  // namespace qm::printer
