// SPDX-License-Identifier: GPL-3.0-or-later
// State of the dialogs and choosers that outlives a call.
#pragma once

#include <array>
#include <span>

#include "platform/text_chars.h"

namespace qm {

inline constexpr int MAX_FILES = 112;

struct UiState {
    // While 1, text entry stores capitals as small letters, by the rule of
    // the language's case (the catalogue sets it).
    int fold_to_lower = 1;
    case_rule text_case = case_rule::common;
    // ASCII spellings a language brings for the letters the built-in table
    // has none for (a transliteration), for the names of files; set by the
    // catalogue, whose record holds what it points to.
    std::span<const char_spelling> name_spellings;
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
