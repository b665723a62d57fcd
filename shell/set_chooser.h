// SPDX-License-Identifier: GPL-3.0-or-later
// The three scene sets as pictures to choose from, for a child who cannot
// read the set's number: a start in a window without one asks here first.
#pragma once

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace qm {

// Shows each set as a tile of the picture panel (a few of its objects side
// by side, and its name) and waits for a pick of one, or the key 1, 2 or 3:
// the set chosen (0-2), or none after Escape. speak: the question is read
// aloud. language: the code of the words shown and said (the program
// disk's catalogue; English without it). A close of the window ends the
// wait as every key wait ends (ProgramEnd).
std::optional<int> choose_scene_set(Platform& platform, bool speak, std::string_view language);

}  // namespace qm
