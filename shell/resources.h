// Everything read from the program disk at start-up; it lives for the whole
// run. The object graphics are kept with the object kinds (scene/objects.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qm {

struct Program;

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

struct Resources {
    // The selection arrow, an image_record of at most 22 bytes.
    std::array<std::uint8_t, POINTER_SLOT_BYTES> selection_arrow{};
    std::array<image_bytes, 26> capitals;
    std::array<image_bytes, 26> small_letters;
    std::array<image_bytes, 10> digits;
    // ; , . : ? ( ) - _ ' " !
    std::array<image_bytes, 12> punctuation;
    std::array<image_bytes, 4> cell_images;
    // Zibo at five sizes, smallest first.
    std::array<image_bytes, 5> zibo_images;
};

// Reads the selection arrow, the font, the cell images and Zibo's images.
// 1, or -1 with the failing resource's name in load_name.
int load_resources(Program& p);
// Reads the current scene set's object graphics. 1, or -1.
int load_object_graphics(Program& p);
// The next image_record of an open program-disk file, or an empty record
// when the file ends early or the header is absurd (no positive width and
// height inside the screen, phase above 3).
image_bytes read_image(Program& p, int handle);
// The next packed_image of an open file, word L included, or an empty one
// when the file ends early or the image does not agree with itself
// (lengths, header, code stream).
image_bytes read_packed_image(Program& p, int handle);
// The object graphics file base name of a kind: at most 8 characters, each
// space made "_". dest holds at least 9 characters.
void object_file_base(const char* kind_name, char* dest);
// Three lines on standard output naming what could not be loaded.
void report_load_failure(Program& p, const char* name);
// Reads a whole file, at most FILE_READ_LIMIT bytes and never more than
// capacity, trying "a:" and "b:" for a name without a drive. The bytes
// read, or -1.
int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity);

}  // namespace qm
