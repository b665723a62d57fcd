// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the four-colour raster into the window's own image: at the largest
// whole-number scale of the 4:3 shape, centred, and only the part of it that
// changed. Plain memory in and out, so that it can be tested on its own.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm {

// Where the picture goes in a window of width x height: each raster pixel
// becomes sx x sy window pixels, the picture's corner at (x, y). x and y are
// negative when the window is smaller than the picture.
struct Placement {
    int sx = 1, sy = 1;
    int x = 0, y = 0;
};
Placement place_picture(int width, int height);

// A rectangle of raster pixels, both corners included; empty when x0 > x1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};
inline constexpr PixelBox WHOLE_RASTER{0, 0, 319, 199};

// The smallest box holding every pixel that differs between two rasters.
PixelBox changed_pixels(const VideoMemory& before, const VideoMemory& after);

// A window image of 32-bit pixels; pitch counts pixels from one row to the next.
struct FrameBuffer {
    std::uint32_t* pixels;
    int width, height, pitch;
};

// Draws the box of the raster, scaled and placed, in the four window
// colours given for the pixel values; whatever falls outside the frame is
// left out. The return is the window rectangle drawn (x, y, w, h), empty
// (w or h 0) when nothing of the box is inside the frame.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
};
WindowRect draw_picture(const FrameBuffer& frame, const Placement& at, const VideoMemory& video,
                        const std::uint32_t colours[4], const PixelBox& box);

// Fills the whole frame with one colour (the border, before a full draw).
void fill_frame(const FrameBuffer& frame, std::uint32_t colour);

}  // namespace qm
