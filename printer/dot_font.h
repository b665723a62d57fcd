// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator's text font: 5 x 7 dots for the printable ASCII codes.
#pragma once

#include <cstdint>

namespace qm::printer {

inline constexpr int FONT_COLUMNS = 5;
inline constexpr int FONT_ROWS = 7;

// Five column bytes for code 32-126 (bit 0 the top row); a blank for any
// other code.
const std::uint8_t* glyph_columns(int code);

}  // namespace qm::printer
