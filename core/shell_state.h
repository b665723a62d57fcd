// SPDX-License-Identifier: GPL-3.0-or-later
// State of the program shell: the scene set, the background flag and the
// loading progress.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

inline constexpr int SCENE_SET_BASE = 1;
inline constexpr int LEAVE_MENU = -2;

enum SceneSet : int { FARM = 0, SAFARI = 1, MAIN_STR = 2 };

struct SceneSetRow {
    const char* name;
    const char* picture_ext;
    const char* book_ext;
    const char* graphics_ext;
};

inline constexpr SceneSetRow scene_set_table[3] = {
    {"Farm", "fmp", "fmb", "fmx"},
    {"Safari", "sfp", "sfb", "sfx"},
    {"Main_Str", "msp", "msb", "msx"},
};

// The command area, 320 x 44 pixels, as an image_record: where a device
// warning keeps what it covers.
inline constexpr int DEVICE_WARNING_SAVE_BYTES = 6 + 44 * 80;

// Background colour values stepped through while the resource files load.
inline constexpr int LOADING_COLOURS[6] = {2, 16, 3, 18, 0, 19};

enum class file_kind { picture, book };

// A picture or book given from outside the drives (a file opened from the
// desktop), read whole by the front end and opened at start-up in place of
// the main menu's first screen: the picture in the editor, the book on the
// book screen, with drive A: as the drive to save on.
struct start_file {
    bool given = false;
    file_kind kind = file_kind::picture;
    std::vector<std::uint8_t> bytes;
};

struct ShellState {
    int scene_set = FARM;
    // The language asked for (a code of platform/languages.h); the words
    // shown are in it where the catalogue has it (core/catalogue.h).
    std::string language = "en";
    // Bit 0 set while the background is blue rather than black.
    std::uint16_t blue_background = 0;
    int loading_colour_index = 0;
    // Ticks added for every midnight the clock has passed during the run.
    std::int32_t clock_day_offset = 0;
    // Name of the resource being loaded, for the failure report.
    std::array<char, 40> load_name{};
    // The device warning's own save area, apart from every file buffer.
    std::array<std::uint8_t, DEVICE_WARNING_SAVE_BYTES> device_warning_save{};
    // The file to open at start-up, if any.
    start_file opening;
};

}  // namespace qm
