// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the four-colour raster into the window's own image: at the 4:3
// shape as large as the window allows, centred, and only the part of it
// that changed. Plain memory in and out, so that it can be tested on its own.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm {

// Where the picture goes in a window of width x height: the 320 x 200
// raster drawn w x h window pixels large, its corner at (x, y). x and y are
// negative when the window is smaller than the picture.
struct Placement {
    int w = 320, h = 200;
    int x = 0, y = 0;
};
// The scale rule: the picture takes the shape of the 4:3 monitor it was
// made for, as large as the window allows (the whole of its limiting side,
// to the pixel), centred. Each raster pixel becomes a solid block of the
// nearest window pixels, whole-number wide and high, the blocks differing
// by at most one row or column where the scale is not a whole number:
// crisp, with no blended pixel. A window smaller than 320 x 200 shows the
// picture at one pixel each, cut at the edges. The page's fit()
// (platform/web/page/quillmere-page.js) follows the same rule.
Placement place_picture(int width, int height);
// The first window pixel (counting from the picture's edge) of raster
// column or row `index` of `count` drawn `size` pixels long; index ==
// count gives size. Window pixel i shows the raster pixel whose block
// holds its centre.
inline int block_start(int index, int size, int count) {
    return static_cast<int>((2LL * index * size + count - 1) / (2LL * count));
}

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
// Fills a rectangle of it, cut to the frame.
void fill_rect(const FrameBuffer& frame, int x, int y, int w, int h, std::uint32_t colour);

}  // namespace qm
