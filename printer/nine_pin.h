// SPDX-License-Identifier: GPL-3.0-or-later
// A nine-pin dot-matrix printer, emulated: bytes in, pin strikes on sheets
// of paper out. Plain C++ with no library and no idea of what is printed,
// so that every front end (desktop, browser, the stand-alone command) can
// put it behind its printer port.
//
// Positions are in printer units: 1/720 inch across, 1/216 inch down (every
// density and line spacing the command set knows lands on them exactly).
// Pins are 1/72 inch apart, eight of them used for graphics.
//
// The paper is a stack of cut sheets. The head prints 8 inches wide, centred
// on the sheet, below a top margin and above a bottom margin. A sheet leaves
// the printer
//   - on a form feed;
//   - when a feed takes the head past the bottom margin: what is left of
//     that feed, and any further feed before something prints, is not
//     carried over, so the next print starts at the top of the next sheet
//     (a program's blank lines after a picture do not push the next picture
//     down the sheet);
//   - when a line to be printed would not fit above the bottom margin: it
//     is printed at the top of the next sheet instead of across the edge;
//   - at the end of a job.
// Sheets that got no dot are not handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm::printer {

inline constexpr int UNITS_PER_INCH_X = 720;
inline constexpr int UNITS_PER_INCH_Y = 216;
inline constexpr int PIN_PITCH = UNITS_PER_INCH_Y / 72;
inline constexpr int GRAPHICS_PINS = 8;
inline constexpr int LINE_WIDTH = 8 * UNITS_PER_INCH_X;

// The command sets the emulator follows. They differ in ESC A and ESC 2
// (Epson-type: ESC A sets the spacing at once and ESC 2 selects 1/6 inch;
// IBM-type: ESC A stores a spacing that ESC 2 puts into effect) and in ESC !
// (a mode switch without parameter on the Tandy, a one-byte print mode on
// the others).
enum class Family : int { EPSON = 0, IBM = 1, TANDY = 2 };
// "epson", "ibm" or "tandy"; false for any other name.
bool family_from_name(std::string_view name, Family& family);

struct Paper {
    int width;   // 1/720 inch
    int length;  // 1/216 inch
    int left_margin() const { return (width - LINE_WIDTH) / 2 / 6 * 6; }
    static constexpr int TOP_MARGIN = UNITS_PER_INCH_Y / 6;
    static constexpr int BOTTOM_MARGIN = UNITS_PER_INCH_Y / 6;
    // Head positions from the top margin down that still fit a line.
    int printable_length() const { return length - TOP_MARGIN - BOTTOM_MARGIN; }
};
inline constexpr Paper LETTER_PAPER{8 * 720 + 360, 11 * 216};
// 210 x 297 mm.
inline constexpr Paper A4_PAPER{5953, 2526};
// "letter" or "a4"; false for any other name.
bool paper_from_name(std::string_view name, Paper& paper);
// Letter where the locale's country is the US or Canada, A4 elsewhere.
Paper default_paper();

// Where the strikes go. Coordinates are from the sheet's top-left corner.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    virtual void begin_page(const Paper& paper) = 0;
    virtual void strike(int x, int y) = 0;
    virtual void end_page() = 0;
};

class NinePin {
public:
    NinePin(PageOutput& out, Paper paper, Family family);

    void set_family(Family family) { family_ = family; }
    Family family() const { return family_; }

    void put(std::uint8_t byte);
    void put(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) put(bytes[i]);
    }
    // The job is over: the sheet in the printer leaves it, the next byte
    // starts a new sheet at its top. Settings (spacing) stay.
    void end_job();
    // ESC @ and power-on: default spacing, head at the left margin, nothing
    // pending. The sheet stays where it is.
    void reset();

    int pages_out() const { return pages_out_; }
    int bells() const { return bells_; }

private:
    enum class State { TEXT, ESCAPE, PARAMS, DATA, UNTIL_NUL };

    void control(std::uint8_t byte);
    void escape(std::uint8_t command);
    void finish_params();
    void graphics_byte(std::uint8_t byte);
    void print_char(std::uint8_t code);
    void line_feed(int amount);
    void carriage_return() { x_ = 0; }
    void form_feed();
    void eject();
    // Makes sure a line of the head's height can print at the head's place.
    void room_for_line();
    void strike(int x, int y);

    PageOutput& out_;
    Paper paper_;
    Family family_;

    // Head: x from the left margin, y from the top margin.
    int x_ = 0;
    int y_ = 0;
    int spacing_ = UNITS_PER_INCH_Y / 6;
    int stored_spacing_ = UNITS_PER_INCH_Y / 6;  // IBM-type ESC A
    bool page_open_ = false;
    bool drop_feeds_ = false;

    State state_ = State::TEXT;
    std::uint8_t command_ = 0;
    std::uint8_t params_[4] = {};
    int param_count_ = 0;
    int params_wanted_ = 0;
    long data_left_ = 0;
    int column_step_ = 0;  // units per graphics column; 0 skips the data
    int nul_left_ = 0;

    int pages_out_ = 0;
    int bells_ = 0;
};

}  // namespace qm::printer
