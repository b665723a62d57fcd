// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the window's icon, a small PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Icons larger than this are refused rather than read.
inline constexpr int MAX_ICON_SIDE = 512;

// The PNG's pixels as RGBA bytes in memory order (four per pixel, packed
// into 32-bit words); false when it cannot be read or is over
// MAX_ICON_SIDE on a side.
bool read_png_rgba(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height);

}  // namespace qm
