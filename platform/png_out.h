// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files of the raster: one image pixel per CGA pixel, or scaled to any
// size with sharp pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/safe_write.h"

namespace qm {

// The size of a picture's image: each CGA pixel 5 x 6 image pixels, the
// 4:3 shape of the monitor the pictures were made on.
inline constexpr int PICTURE_IMAGE_WIDTH = 1600;
inline constexpr int PICTURE_IMAGE_HEIGHT = 1200;

// Writes width x height 0xRRGGBB pixels as an RGB PNG, whole, through a
// part file (platform/safe_write.h); mode says whether it may replace what
// is at path.
commit_result write_png(const std::string& path, const std::uint32_t* pixels, int width, int height, commit_mode mode);
// The same, replacing: false when it was not written.
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height);

// The raster in its colours at width x height: every image pixel takes the
// colour of the raster pixel it falls on, so pixels stay sharp at any size.
std::vector<std::uint32_t> raster_image(const VideoMemory& video, const VideoState& state, PaletteLook look, int width,
                                        int height);

}  // namespace qm
