// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png_out.h"

#include "printer/printer_files.h"

namespace qm {

// Encodes 0xRRGGBB pixels as a PNG in memory before touching the disk, so a failed encode leaves
// path as it was. The bool overload replaces an existing file and reports anything but done as
// false. raster_image renders at 320 x 200, then picks the nearest source pixel for other sizes.
commit_result write_png(const std::string& path, const std::uint32_t* pixels, int width, int height, commit_mode mode) {
    std::vector<std::uint8_t> png;
    if (!printer::encode_rgb_png(pixels, width, height, 0, png)) return commit_result::failed;
    return write_whole(path, png, mode);
}

bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    return write_png(path, pixels, width, height, commit_mode::replace) == commit_result::done;
}

std::vector<std::uint32_t> raster_image(const VideoMemory& video, const VideoState& state, PaletteLook look, int width,
                                        int height) {
    constexpr int SCREEN_W = 320, SCREEN_H = 200;
    std::vector<std::uint32_t> screen(SCREEN_W * SCREEN_H);
    raster_to_rgb(video, state, screen.data(), look);
    if (width == SCREEN_W && height == SCREEN_H) return screen;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<int> columns(static_cast<std::size_t>(width));
    // The source column for each x is the same in every row, so it is worked out once.
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(std::int64_t{x} * SCREEN_W / width);
    for (int y = 0; y < height; ++y) {
        // Dividing before multiplying by SCREEN_W lands on a row's start: at height 1200, y = 7
        // gives row 1, offset 320.
        const std::uint32_t* from = screen.data() + std::int64_t{y} * SCREEN_H / height * SCREEN_W;
        std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
    return out;
}

}  // namespace qm
