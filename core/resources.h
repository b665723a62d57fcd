// SPDX-License-Identifier: GPL-3.0-or-later
// Everything read from the program disk at start-up; it lives for the whole
// run. The object graphics are kept with the object kinds (core/scene_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/panel.h"

namespace qm {

inline constexpr int POINTER_SLOT_BYTES = 22;
inline constexpr int FILE_READ_LIMIT = 6200;
// The largest glyph or cell image: one character cell, 6 columns wide, and
// no taller than the 10 rows from the third command line to the bottom of
// the screen.
inline constexpr int GLYPH_MAX_WIDTH = 6;
inline constexpr int GLYPH_MAX_HEIGHT = 10;
// The selection arrow stands in a 10 x 5 box left of the point it marks.
inline constexpr int ARROW_MAX_WIDTH = 10;
inline constexpr int ARROW_MAX_HEIGHT = 5;
// Shared objects' graphics files, for every scene set.
inline constexpr const char* GENERIC_EXT = "gnx";

// One image_record, exactly as stored.
using image_bytes = std::vector<std::uint8_t>;

// The program disk's file of the letters beyond ASCII, and the most glyphs
// it may hold.
inline constexpr const char* EXTRA_FONT_FILE = "letters.uni";
inline constexpr int EXTRA_GLYPHS_MAX = 4096;
// A letter beyond ASCII and its glyph, one character cell.
struct extra_glyph {
    char32_t code = 0;
    image_bytes image;
};

struct Resources {
    // The pictures of the panel's word tiles by their ids (none when the
    // program disk has no panel.pix).
    std::map<std::string, panel_picture, std::less<>> word_pictures;
    // The selection arrow, an image_record of at most 22 bytes.
    std::array<std::uint8_t, POINTER_SLOT_BYTES> selection_arrow{};
    std::array<image_bytes, 26> capitals;
    std::array<image_bytes, 26> small_letters;
    std::array<image_bytes, 10> digits;
    // ; , . : ? ( ) - _ ' " !
    std::array<image_bytes, 12> punctuation;
    std::array<image_bytes, 4> cell_images;
    // The letters beyond ASCII, by code point ascending.
    std::vector<extra_glyph> extra_glyphs;
    // Zibo at five sizes, smallest first.
    std::array<image_bytes, 5> zibo_images;
};

}  // namespace qm
