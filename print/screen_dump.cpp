// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/screen_dump.h"

#include <algorithm>
#include <array>

#include "core/program.h"

namespace qm {

namespace {

// ESC A n: line spacing n/72 inch; ESC 2: 1/6 inch on the Epson-type
// printers, the ESC A spacing on the others; ESC U 1: printing in one
// direction; ESC L C0 03: 960 columns of double-density bit image; ESC ! on
// the Tandy printer selects its compatible command set.
constexpr std::uint8_t EPSON_START[] = {0x07, 0x0A, 0x0D, 0x1B, 0x41, 0x08, 0x0A, 0x0D, SEQUENCE_END};
constexpr std::uint8_t IBM_START[] = {0x0A, 0x0A, 0x0D, 0x1B, 0x41, 0x08, 0x1B, 0x32, 0x1B, 0x55, 0x01, SEQUENCE_END};
constexpr std::uint8_t TANDY_START[] = {0x0A, 0x0A, 0x0D, 0x1B, 0x21, 0x1B, 0x41,
                                        0x08, 0x1B, 0x32, 0x1B, 0x55, 0x01, SEQUENCE_END};
constexpr std::uint8_t LINE_START[] = {0x04, 0x1B, 0x4C, 0xC0, 0x03, SEQUENCE_END};
constexpr std::uint8_t EPSON_END[] = {0x04, 0x0A, 0x0D, 0x1B, 0x32, SEQUENCE_END};
constexpr std::uint8_t IBM_END[] = {0x07, 0x0A, 0x0D, 0x1B, 0x41, 0x0C, 0x1B, 0x32, SEQUENCE_END};
constexpr std::uint8_t LINE_END[] = {0x0D, 0x0A, SEQUENCE_END};

constexpr printer_sequences FAMILY_SEQUENCES[3] = {
    {EPSON_START, LINE_START, EPSON_END, LINE_END},
    {IBM_START, LINE_START, IBM_END, LINE_END},
    {TANDY_START, LINE_START, IBM_END, LINE_END},
};

constexpr int PIXEL_COLUMNS = 3;
constexpr std::uint8_t TOP_UPPER_PIN = 0x80;
constexpr std::uint8_t TOP_LOWER_PIN = 0x40;

// The length of a stored sequence, up to its end mark.
std::size_t sequence_length(const std::uint8_t* sequence) {
    std::size_t n = 0;
    while (sequence[n] != SEQUENCE_END) ++n;
    return n;
}

// A byte refused even after the device-error handler had its say ends the
// dump: the printer has been given up on.
bool send_all(Program& p, const std::uint8_t* sequence) {
    return p.platform.printer().send(PrinterBytes(sequence, sequence_length(sequence)));
}

// Every family starts and ends its graphics lines alike; a line goes to
// the port as one block.
bool send_band(Program& p, int band) {
    fill_band(p, band);
    constexpr std::size_t START = sizeof LINE_START - 1, END = sizeof LINE_END - 1;
    std::array<std::uint8_t, START + BAND_COLUMNS + END> line{};
    std::copy_n(LINE_START, START, line.begin());
    // Every value goes out as data, the sequences' end mark included.
    std::copy(p.print.band_buffer.begin(), p.print.band_buffer.end(), line.begin() + START);
    std::copy_n(LINE_END, END, line.begin() + START + BAND_COLUMNS);
    return p.platform.printer().send(line);
}

}  // namespace

const printer_sequences& sequences_of(printer_family family) {
    switch (family) {
    case printer_family::IBM: return FAMILY_SEQUENCES[1];
    case printer_family::TANDY: return FAMILY_SEQUENCES[2];
    case printer_family::EPSON: break;
    }
    return FAMILY_SEQUENCES[0];
}

void fill_band(Program& p, int band) {
    auto& buffer = p.print.band_buffer;
    buffer.fill(0);
    for (int r = 0; r < BAND_ROWS; ++r) {
        const int y = BAND_ROWS * band + r;
        const std::uint8_t upper = static_cast<std::uint8_t>(TOP_UPPER_PIN >> (2 * r));
        const std::uint8_t lower = static_cast<std::uint8_t>(TOP_LOWER_PIN >> (2 * r));
        // Row y in the interleaved display memory: even rows in the first
        // bank, odd rows in the second, 80 bytes a row, four pixels a byte.
        const std::uint8_t* line = p.video.data() + (y % 2) * 8192 + (y / 2) * 80;
        for (int x = 0; x < 320; ++x) {
            const int colour = (line[x / 4] >> (6 - 2 * (x % 4))) & 3;
            std::uint8_t* column = buffer.data() + PIXEL_COLUMNS * x;
            switch (colour) {
            case 1:  // three dots in a zigzag
                column[0] |= upper;
                column[1] |= lower;
                column[2] |= upper;
                break;
            case 2:  // all six dots, the darkest
                column[0] |= upper | lower;
                column[1] |= upper | lower;
                column[2] |= upper | lower;
                break;
            case 3:  // two dots in the last column
                column[2] |= upper | lower;
                break;
            default:  // colour 0 stays white
                break;
            }
        }
    }
}

void dump_screen(Program& p, printer_family family) {
    const printer_sequences& s = sequences_of(family);
    p.platform.printer().announce_family(family);
    if (!send_all(p, s.start_of_dump)) return;
    for (int band = 0; band < DUMP_BANDS; ++band)
        if (!send_band(p, band)) return;
    if (!send_all(p, s.end_of_dump)) return;
    for (int i = 0; i < DUMP_LINE_ENDS; ++i)
        if (!send_all(p, s.end_of_line)) return;
    send_all(p, s.end_of_dump);
}

}  // namespace qm
