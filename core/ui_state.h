// SPDX-License-Identifier: GPL-3.0-or-later
// State of the dialogs and choosers that outlives a call.
#pragma once

#include <array>

namespace qm {

inline constexpr int MAX_FILES = 112;

struct UiState {
    // While 1, text entry stores capitals as small letters.
    int fold_to_lower = 1;
    // Base names found by the last directory search: 8 blank-padded
    // upper-case characters and a NUL each, in directory order.
    std::array<std::array<char, 9>, MAX_FILES> file_list{};
    int file_count = 0;
    // 1-4 for drives A-D; 0 the default drive.
    int data_drive = 0;
    // "A:" .. "D:", put in front of every data-disk file name.
    std::array<char, 3> drive_text{};
    // Position of the two-column chooser, kept between calls.
    int available_top = 0;
    int available_sel = 0;
};

}  // namespace qm
