// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen printer model and the buffers of the printer screens.
#pragma once

#include <array>
#include <cstdint>

namespace qm {

inline constexpr int BAND_COLUMNS = 960;
inline constexpr int DEFAULT_LINE_LENGTH = 32;

struct PrintState {
    // Index into printer_models, 0-9.
    int printer_model = 2;
    // "Default is: " and the current model's name, for the printer list.
    std::array<char, DEFAULT_LINE_LENGTH + 1> default_line{"Default is:                     "};
    // One byte per printer column of a graphics line; bit 7 the top pin.
    std::array<std::uint8_t, BAND_COLUMNS> band_buffer{};
};

}  // namespace qm
