// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/frame.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
// Fits the raster into a window and repaints only what changed. place_picture turns a window size
// into a scale and a corner, changed_pixels turns two rasters into a box, and draw_picture maps
// that box through the placement onto the frame. No state is kept between calls, so a changed
// placement needs fill_frame and a draw of the whole raster, or old pixels stay.
constexpr int WIDTH = VIDEO_WIDTH;
constexpr int HEIGHT = VIDEO_HEIGHT;
constexpr int ROW_BYTES = VIDEO_ROW_BYTES;
}  // namespace

Placement place_picture(int width, int height) {
    // Each CGA pixel is 5:6 on a 4:3 monitor: the largest whole-number
    // scale per axis near that shape that fits.
    Placement p;
    // A later fit overwrites an earlier one, so the largest wins. In 1280 x 960, k = 4 needs 1280
    // x 1000 and fails; k = 3 gives 3 x 4, 960 x 800, with its corner at (160, 80). If nothing
    // fits, the scale stays 1 x 1.
    for (int k = 1; k <= 20; ++k) {
        const int ky = static_cast<int>(std::lround(1.2 * k));
        if (WIDTH * k <= width && HEIGHT * ky <= height) {
            p.sx = k;
            p.sy = ky;
        }
    }
    p.x = (width - WIDTH * p.sx) / 2;
    p.y = (height - HEIGHT * p.sy) / 2;
    return p;
}

PixelBox changed_pixels(const VideoMemory& before, const VideoMemory& after) {
    // Starts inside out, so equal rasters return a box that empty() recognises.
    PixelBox box{WIDTH, HEIGHT, -1, -1};
    for (int y = 0; y < HEIGHT; ++y) {
        const std::uint8_t* a = before.data() + row_offset(y);
        const std::uint8_t* b = after.data() + row_offset(y);
        int first = 0;
        while (first < ROW_BYTES && a[first] == b[first]) ++first;
        if (first == ROW_BYTES) continue;
        // Needs no lower bound: the scan stops at byte first at the latest, which is known to
        // differ.
        int last = ROW_BYTES - 1;
        while (a[last] == b[last]) --last;
        // A byte holds four pixels, so the box widens to whole bytes: a change in byte 5 alone
        // gives x 20 to 23.
        box.x0 = std::min(box.x0, first * 4);
        box.x1 = std::max(box.x1, last * 4 + 3);
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
    }
    return box;
}

WindowRect draw_picture(const FrameBuffer& frame, const Placement& at, const VideoMemory& video,
                        const std::uint32_t colours[4], const PixelBox& box) {
    if (box.empty()) return {};
    // The window pixels the box covers, cut to the frame.
    const int left = std::max(0, at.x + box.x0 * at.sx);
    const int right = std::min(frame.width, at.x + (box.x1 + 1) * at.sx);
    const int top = std::max(0, at.y + box.y0 * at.sy);
    const int bottom = std::min(frame.height, at.y + (box.y1 + 1) * at.sy);
    if (left >= right || top >= bottom) return {};
    for (int wy = top; wy < bottom; ++wy) {
        std::uint32_t* out = frame.pixels + static_cast<std::ptrdiff_t>(wy) * frame.pitch;
        // Every scaled row after the first of a raster row is a copy of it.
        if (wy > top && (wy - at.y) % at.sy != 0) {
            // The top row is always worked out in full, even partway through a raster row, because
            // the row above it was not drawn by this call.
            std::copy(out - frame.pitch + left, out - frame.pitch + right, out + left);
            continue;
        }
        const int y = (wy - at.y) / at.sy;
        for (int wx = left; wx < right; ++wx) {
            const int x = (wx - at.x) / at.sx;
            out[wx] = colours[raster_pixel(video, x, y)];
        }
    }
    return {left, top, right - left, bottom - top};
}

void fill_frame(const FrameBuffer& frame, std::uint32_t colour) {
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        std::fill(row, row + frame.width, colour);
    }
}

}  // namespace qm
