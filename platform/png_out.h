// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files of the raster, one image pixel per CGA pixel.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// Writes width x height 0xRRGGBB pixels as an RGB PNG. False on failure.
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace qm
