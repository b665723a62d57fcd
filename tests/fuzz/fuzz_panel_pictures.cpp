// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged panel picture files to their reader. Whatever it accepts
// must keep the format's bounds: every id short and plain, every picture
// inside the largest size with one value 0-3 for each of its pixels.
#include <cstdint>
#include <cstdlib>

#include "screen/panel_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pictures = qm::parse_panel_pictures(data, size);
    if (!pictures) return 0;
    if (pictures->by_id.empty() || pictures->by_id.size() > qm::PANEL_PICTURES_MAX_COUNT) std::abort();
    for (const auto& [id, picture] : pictures->by_id) {
        if (id.empty() || id.size() > qm::PANEL_PICTURE_ID_MAX) std::abort();
        if (picture.width < 1 || picture.width > qm::PANEL_PICTURE_MAX_WIDTH || picture.height < 1 ||
            picture.height > qm::PANEL_PICTURE_MAX_HEIGHT)
            std::abort();
        if (picture.pixels.size() != static_cast<std::size_t>(picture.width * picture.height)) std::abort();
        for (const std::uint8_t v : picture.pixels)
            if (v > 3) std::abort();
    }
    return 0;
}
