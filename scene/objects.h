// Object kinds, placed objects, depths and the drawing of the scene.
//
// Every placed object stands at one of 50 depths, 0 nearest. The objects of
// one depth form a chain linked by in_front / behind; depth_table refers to
// one member of each non-empty chain. Drawing runs from depth 49 to 0, and
// within a depth from the back-most object to the front-most; each object is
// its mask by PUT_AND, then its image by PUT_XOR.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/resources.h"

namespace qm {

struct Program;

inline constexpr int OBJECTS_PER_SET = 28;
inline constexpr int DEPTH_COUNT = 50;
inline constexpr int MASK_BUFFER_BYTES = 7052;
inline constexpr int IMAGE_BUFFER_BYTES = 2700;

// The kinds' names of the three sets, in ascending byte order within a set.
extern const char* const object_names[3][OBJECTS_PER_SET];

struct size_record {
    image_bytes image;  // packed_image
    image_bytes mask;   // packed_image, same dimensions
    int half_width = 0;
    int half_height = 0;
};

struct object_kind {
    const char* name = "";
    std::array<size_record, 3> sizes;
    int placed_count = 0;
};

struct placed_object {
    std::int16_t kind = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t depth = 0;
    std::int16_t flipped = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::int16_t redraw_mark = 0;
    placed_object* in_front = nullptr;
    placed_object* behind = nullptr;
};

struct bounds {
    int left, top, right, bottom;
};

// The scene: kinds of the current set, the placed objects and the buffers
// objects are expanded into.
struct scene_model {
    std::array<object_kind, OBJECTS_PER_SET> kinds;
    std::array<placed_object*, DEPTH_COUNT> depth_table{};
    // Every live placed object is owned here.
    std::vector<std::unique_ptr<placed_object>> live;
    // The shared scratch area: masks while drawing, files while read or
    // written, the strip under the caption while writing.
    std::array<std::uint8_t, MASK_BUFFER_BYTES> mask_buffer{};
    std::array<std::uint8_t, IMAGE_BUFFER_BYTES> image_buffer{};
};

// Names the kinds of the current scene set (before their graphics load).
void name_object_kinds(Program& p);

int size_level_for_depth(int depth);
bounds object_bounds(Program& p, int kind, int x, int y, int depth);
// Makes every depth empty; records still held are released.
void clear_scene(Program& p);
placed_object* new_object(Program& p, int kind, int x, int y, int depth, int flipped);
void free_object(Program& p, placed_object* o);
// Releases every placed object and leaves every depth empty.
void free_all_objects(Program& p);
void clear_links(placed_object* o);
void insert_in_front(placed_object* added, placed_object* existing);
void insert_behind(placed_object* added, placed_object* existing);
void unlink_object(Program& p, placed_object* o);
placed_object* front_of_depth(placed_object* o);
placed_object* back_of_depth(placed_object* o);
placed_object* next_of_kind(Program& p, int kind, placed_object* o);
// The first object of a kind in front-to-back order, or none.
placed_object* first_of_kind(Program& p, int kind);
// Sets centre, depth and the box that goes with them.
void set_object_place(Program& p, placed_object* o, int x, int y, int depth);
int boxes_overlap(const placed_object* a, const placed_object* b);
void mark_in_front(Program& p, placed_object* o);
void mark_overlapping(Program& p, placed_object* o);
void mark_all(Program& p);
void redraw_marked(Program& p);
void draw_object(Program& p, const placed_object* o);
void cut_object(Program& p, const placed_object* o);
void count_objects(Program& p);
// Links o in front of the front-most object of its depth, or makes it the
// depth's only object.
void put_in_front_of_depth(Program& p, placed_object* o);
// Links o behind the back-most object of its depth, or makes it the depth's
// only object.
void put_behind_depth(Program& p, placed_object* o);

}  // namespace qm
