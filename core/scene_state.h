// SPDX-License-Identifier: GPL-3.0-or-later
// The picture being composed: the object kinds, the placed objects at their
// depths, the pointer and the caption.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "core/resources.h"

namespace qm {

inline constexpr int OBJECTS_PER_SET = 28;
inline constexpr int DEPTH_COUNT = 50;
inline constexpr int MASK_BUFFER_BYTES = 7052;
inline constexpr int IMAGE_BUFFER_BYTES = 2700;

// The kinds' names of the three sets, in ascending byte order within a set.
extern const char* const object_names[3][OBJECTS_PER_SET];

// One size of a kind drawn one way (as stored or mirrored): its image and
// mask expanded, made the first time an object is drawn so and kept while
// the size's packed images stay, so a redraw only blits. An empty record
// could not be expanded: an object is drawn only with both, cut with its
// mask.
struct drawn_size {
    image_bytes image;  // image_record
    image_bytes mask;   // image_record
    bool made = false;
    // The image has no bit where the mask keeps the screen, so drawing the
    // object twice leaves what drawing it once does.
    bool clean = false;
};

// One size of a kind: the packed image and mask as the program disk holds
// them, set only through set_images so that what was expanded from older
// ones is never drawn.
class size_record {
public:
    const image_bytes& image() const { return image_; }  // packed_image
    const image_bytes& mask() const { return mask_; }    // packed_image, same dimensions
    void set_images(image_bytes image, image_bytes mask) {
        image_ = std::move(image);
        mask_ = std::move(mask);
        drawn = {};
    }
    int half_width = 0;
    int half_height = 0;
    // As stored, then mirrored: at most the two buffers' sizes each
    // (IMAGE_BUFFER_BYTES + MASK_BUFFER_BYTES), so a set of 28 kinds keeps
    // under 1.7 MB in the worst case.
    std::array<drawn_size, 2> drawn;

private:
    image_bytes image_;
    image_bytes mask_;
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

inline constexpr int CAPTION_ROWS = 4;
inline constexpr int CAPTION_COLUMNS = 50;
inline constexpr int CAPTION_LENGTH = CAPTION_ROWS * CAPTION_COLUMNS;

// Zibo's place, depth and speed; shared by every picture of the run.
struct pointer_state {
    int pointer_x = 160;
    int pointer_y = 90;
    int pointer_depth = 0;
    int pointer_step = 4;
};

// One placed object as a step of the history keeps it.
struct object_place {
    std::int16_t kind = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t depth = 0;
    std::int16_t flipped = 0;
    bool operator==(const object_place&) const = default;
};

// The scene and the caption as they stood at one time: the objects from
// depth 0 back, front to back within a depth.
struct scene_step {
    std::vector<object_place> objects;
    std::array<char32_t, CAPTION_LENGTH + 1> caption{};
    bool operator==(const scene_step&) const = default;
};

// The editor's undo and redo: the scenes before each change, the oldest
// first, and the ones undone, the latest undone last.
struct edit_history {
    std::deque<scene_step> undo;
    std::vector<scene_step> redo;
};

struct SceneState {
    scene_model model;
    pointer_state pointer;
    // 4 rows of 50 cells, each a character's code point, and a NUL; empty
    // (a NUL first) when never written.
    std::array<char32_t, CAPTION_LENGTH + 1> caption{};
    // 1 while the picture has no change that a save would keep.
    int picture_saved = 1;
    edit_history history;
};

}  // namespace qm
