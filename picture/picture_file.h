// Picture files on the data disk: the layout, loading and saving.
//
// A picture file lists the scene's objects, not its pixels. All numbers are
// 16-bit little-endian words:
//   the scene set's name ("Farm", "Safari", "Main_Str"; even length L)
//   background word (bit 0: blue), count N,
//   N records of five words: kind, x, y, depth, flipped,
//   caption length C (0-200), the C caption characters, a byte 0.
// Records run front to back: depth 0 first, and within a depth from the
// front-most object to the back-most. A file is L + 7 + 10N + C bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct Program;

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

// "Load an old picture": choose a picture, load it, run one editor round.
int load_old_picture(Program& p, int first_call);
// 1 when read into the scene, -1 when not (message shown).
int load_picture(Program& p, const char* path);
// 1 when written and closed, -1 otherwise.
int write_picture(Program& p, const char* path);
// The editor's "save": 1 saved, -1 failed (message shown), 27 escaped.
int save_picture(Program& p);

// Checks the bytes of a picture file of the current scene set and takes
// them apart: 1, or -1 when they are another set's, damaged or hostile (a
// count or caption beyond the bytes, a kind outside 0-27, a depth outside
// 0-49, a caption over 200 characters, or a centre that would put the
// object's image off the screen). Nothing is changed on -1.
int parse_picture(Program& p, const std::uint8_t* data, int length, picture_contents& out);
// The file's bytes for the current scene, background and caption, built in
// the scene's mask_buffer: the length, or -1 when the file would be longer
// than FILE_READ_LIMIT and could not be read back whole.
int build_picture(Program& p);

}  // namespace qm
