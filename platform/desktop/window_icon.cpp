// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/window_icon.h"

#include <png.h>

namespace qm {

// Decodes a PNG through libpng's simplified API, checking the size in its header before the pixels
// are read; width and height are set only on success.
bool read_png_rgba(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Checked before the buffer is sized, so it cannot pass 512 x 512 words, 1 MiB.
    if (image.width == 0 || image.height == 0 || image.width > MAX_ICON_SIDE || image.height > MAX_ICON_SIDE) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

}  // namespace qm
