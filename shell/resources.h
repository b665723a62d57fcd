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
// Three lines on standard output naming what could not be loaded.
void report_load_failure(Program& p, const char* name);
// Reads a whole file, at most FILE_READ_LIMIT bytes and never more than
// capacity, trying "a:" and "b:" for a name without a drive. The bytes
// read, or -1.
int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity);

}  // namespace qm
