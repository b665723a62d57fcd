// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/frame.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {
// Scales the four-colour raster into a window image and redraws only what changed. place_picture
// fixes the size and corner, changed_pixels compares two rasters to get a box, and draw_picture
// paints that box and returns the window rectangle it touched. The drawing must use the same
// placement as the picture already in the frame, or a partial redraw will not line up with it. The
// fill functions paint plain colour, clipped to the frame.
constexpr int WIDTH = VIDEO_WIDTH;
constexpr int HEIGHT = VIDEO_HEIGHT;
constexpr int ROW_BYTES = VIDEO_ROW_BYTES;
}  // namespace

Placement place_picture(int width, int height) {
    // A CGA pixel is 5:6 on a 4:3 monitor: the picture is 4 wide to 3 high.
    Placement p;
    const long w = std::min<long>(width, height * 4L / 3);
    // Adding 2 before dividing by 4 rounds to nearest. In a 640 x 400 window w is 400 * 4 / 3 =
    // 533, and (1599 + 2) / 4 gives 400, where plain truncation would lose a row. The min keeps
    // the rounding from passing the window's height.
    const long h = std::min<long>(height, (w * 3 + 2) / 4);
    if (w >= WIDTH && h >= HEIGHT) {
        p.w = static_cast<int>(w);
        p.h = static_cast<int>(h);
    }
    p.x = (width - p.w) / 2;
    p.y = (height - p.h) / 2;
    return p;
}

PixelBox changed_pixels(const VideoMemory& before, const VideoMemory& after) {
    PixelBox box{WIDTH, HEIGHT, -1, -1};
    for (int y = 0; y < HEIGHT; ++y) {
        const std::uint8_t* a = before.data() + row_offset(y);
        const std::uint8_t* b = after.data() + row_offset(y);
        int first = 0;
        while (first < ROW_BYTES && a[first] == b[first]) ++first;
        // Past this point some byte differs, which is what stops the backward search below.
        if (first == ROW_BYTES) continue;
        int last = ROW_BYTES - 1;
        while (a[last] == b[last]) --last;
        // A byte holds four pixels, so the box is widened to whole bytes: a change in byte 5 alone
        // gives columns 20 to 23.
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
    const int left = std::max(0, at.x + block_start(box.x0, at.w, WIDTH));
    const int right = std::min(frame.width, at.x + block_start(box.x1 + 1, at.w, WIDTH));
    const int top = std::max(0, at.y + block_start(box.y0, at.h, HEIGHT));
    const int bottom = std::min(frame.height, at.y + block_start(box.y1 + 1, at.h, HEIGHT));
    if (left >= right || top >= bottom) return {};
    // The raster column of every window column drawn.
    std::vector<int> column(static_cast<std::size_t>(right - left));
    for (int wx = left; wx < right; ++wx)
        column[static_cast<std::size_t>(wx - left)] = static_cast<int>((2LL * (wx - at.x) + 1) * WIDTH / (2LL * at.w));
    // No raster row is -1, so the first window row is drawn in full and never copied from a row
    // above the box.
    int previous_row = -1;
    for (int wy = top; wy < bottom; ++wy) {
        std::uint32_t* out = frame.pixels + static_cast<std::ptrdiff_t>(wy) * frame.pitch;
        const int y = static_cast<int>((2LL * (wy - at.y) + 1) * HEIGHT / (2LL * at.h));
        // Every window row after the first of a raster row is a copy of it.
        if (y == previous_row) {
            std::copy(out - frame.pitch + left, out - frame.pitch + right, out + left);
            continue;
        }
        previous_row = y;
        for (int wx = left; wx < right; ++wx)
            out[wx] = colours[raster_pixel(video, column[static_cast<std::size_t>(wx - left)], y)];
    }
    return {left, top, right - left, bottom - top};
}

void fill_frame(const FrameBuffer& frame, std::uint32_t colour) {
    for (int y = 0; y < frame.height; ++y) {
        std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        std::fill(row, row + frame.width, colour);
    }
}

void fill_rect(const FrameBuffer& frame, int x, int y, int w, int h, std::uint32_t colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(frame.width, x + w), y1 = std::min(frame.height, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(yy) * frame.pitch;
        // A rectangle wholly left or right of the frame has x1 below x0; the max turns that into
        // an empty range.
        std::fill(row + x0, row + std::max(x0, x1), colour);
    }
}

}  // namespace qm
