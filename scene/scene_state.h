// The picture being composed, the pointer and the caption.
#pragma once

#include <array>

#include "scene/objects.h"

namespace qm {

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

struct SceneState {
    scene_model model;
    pointer_state pointer;
    // 4 rows of 50 characters and a NUL; the empty string when never written.
    std::array<char, CAPTION_LENGTH + 1> caption{};
    // 1 while the picture has no change that a save would keep.
    int picture_saved = 1;
};

}  // namespace qm
