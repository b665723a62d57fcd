// SPDX-License-Identifier: GPL-3.0-or-later
// Sending the whole screen to a nine-pin printer as 50 lines of bit-image
// graphics, each pixel a 3 x 2 block of dots whose pattern stands for its
// colour, framed by the control sequences of the printer's family.
#pragma once

#include <cstdint>

#include "print/printer_models.h"

namespace qm {

struct Program;

inline constexpr int DUMP_BANDS = 50;
inline constexpr int BAND_ROWS = 4;
inline constexpr int DUMP_LINE_ENDS = 31;
// Ends every stored control sequence; never sent.
inline constexpr std::uint8_t SEQUENCE_END = '$';

// A family's control sequences, each ended by SEQUENCE_END.
struct printer_sequences {
    const std::uint8_t* start_of_dump;
    const std::uint8_t* start_of_line;
    const std::uint8_t* end_of_dump;
    const std::uint8_t* end_of_line;
};
const printer_sequences& sequences_of(printer_family family);

// Sends the whole screen, rows 0-199, to the printer.
void dump_screen(Program& p, printer_family family);
// Fills band_buffer from band b without sending it.
void fill_band(Program& p, int band);

}  // namespace qm
