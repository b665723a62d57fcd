// SPDX-License-Identifier: GPL-3.0-or-later
// The byte layout of a picture file: taking a file's bytes apart and
// building them from a scene.
//
// A picture file lists the scene's objects, not its pixels. All numbers are
// 16-bit little-endian words:
//   the scene set's name ("Farm", "Safari", "Main_Str"; even length L)
//   background word (bit 0: blue), count N,
//   N records of five words: kind, x, y, depth, flipped,
//   caption length C (0-200), the C caption characters, a byte 0,
//   and, when the caption is not ASCII alone, the text trailer
//   (core/text_trailer.h) with the full caption; the C characters are its
//   cells' ASCII form, one byte a cell (ascii_rule::per_cell).
// Records run front to back: depth 0 first, and within a depth from the
// front-most object to the back-most. A file is L + 7 + 10N + C bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_state.h"

namespace qm {

inline constexpr int PICTURE_RECORD_WORDS = 5;
inline constexpr int MAX_CAPTION_STORED = 200;

// One object record of a picture file.
struct picture_record {
    int kind = 0;
    int x = 0;
    int y = 0;
    int depth = 0;
    int flipped = 0;
};

// What a picture file holds, once checked.
struct picture_contents {
    std::uint16_t background = 0;
    std::vector<picture_record> records;
    std::string caption;
};

// What reading, checking or writing a picture file came to.
enum picture_file_result : int {
    PICTURE_FILE_DONE = 1,     // checked, read into the scene or written
    PICTURE_FILE_FAILED = -1,  // damaged, unreadable, or not written
    PICTURE_FILE_TAKEN = -2,   // not written: a shared drive's file changed or its name was taken meanwhile
};
// build_picture's answer when the file would be too long.
inline constexpr int PICTURE_TOO_LONG = -1;

// Checks the bytes of a picture file of the scene set and takes them apart,
// using the kinds' sizes to keep every object on the screen:
// PICTURE_FILE_DONE, or PICTURE_FILE_FAILED when they are another set's,
// damaged or hostile (a count or caption beyond the bytes, a kind outside
// 0-27, a depth outside 0-49, a caption over 200 characters, or a centre
// that would put the object's image off the screen). Nothing is changed on
// PICTURE_FILE_FAILED.
picture_file_result parse_picture(const scene_model& model, int scene_set, const std::uint8_t* data, int length,
                                  picture_contents& out);
// The file's bytes for the scene with its caption, the scene set and the
// background, built in out: the length, or PICTURE_TOO_LONG when the file
// would be longer than FILE_READ_LIMIT and could not be read back whole.
int build_picture(const SceneState& scene, int scene_set, std::uint16_t background,
                  std::span<std::uint8_t, MASK_BUFFER_BYTES> out);

}  // namespace qm
