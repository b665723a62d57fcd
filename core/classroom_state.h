// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom locks a teacher sets (in the settings file or as options):
// whether the child can end the program, save and print, and how many
// printouts a minute may go to the printer.
#pragma once

#include <array>
#include <cstdint>

namespace qm {

// The highest printouts-per-minute limit kept apart from "no limit".
inline constexpr int PRINTS_PER_MINUTE_MAX = 60;

struct ClassroomState {
    bool can_quit = true;
    bool can_save = true;
    bool can_print = true;
    // 0: no limit.
    int prints_per_minute = 0;
    // The clock ticks at which the printouts of the last minute started,
    // in order; print_count of them are in use.
    std::array<std::int32_t, PRINTS_PER_MINUTE_MAX> print_ticks{};
    int print_count = 0;

    bool operator==(const ClassroomState&) const = default;
};

}  // namespace qm
