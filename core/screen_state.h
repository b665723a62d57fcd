// SPDX-License-Identifier: GPL-3.0-or-later
// State of the screen helpers that outlives a call.
#pragma once

#include <array>
#include <cstdint>

namespace qm {

// Room for the 10 x 5 screen rectangle under the selection arrow, at any
// starting column.
inline constexpr int ARROW_SAVE_BYTES = 34;

struct ScreenState {
    // First of the four object names shown at the right of the command area.
    int name_list_top = 0;
    // What the selection arrow covers while it is shown, and where that
    // rectangle's top-left corner lies (only the part inside the screen is
    // kept).
    std::array<std::uint8_t, ARROW_SAVE_BYTES> arrow_save{};
    int arrow_save_x = 0;
    int arrow_save_y = 0;
    bool arrow_saved = false;
};

}  // namespace qm
