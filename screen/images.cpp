// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/images.h"

#include <cstring>

#include "core/disk.h"
#include "core/program.h"
#include "screen/raster.h"

namespace qm {

image_bytes read_image(Program& p, int handle) {
    std::uint8_t header[IMAGE_HEADER_BYTES];
    if (!read_exactly(p.platform.files(), handle, header, sizeof header)) return {};
    // The header alone must describe a record that could lie on the screen.
    if (!image_record_valid(header, image_record_size(header))) return {};
    // The checked header bounds this allocation: a 320-pixel row at phase 3 takes 81 bytes, so 200
    // rows and the header come to 16206 bytes at most.
    image_bytes image(image_record_size(header));
    std::memcpy(image.data(), header, sizeof header);
    if (!read_exactly(p.platform.files(), handle, image.data() + IMAGE_HEADER_BYTES, image.size() - IMAGE_HEADER_BYTES))
        return {};
    return image;
}

image_bytes read_packed_image(Program& p, int handle) {
    std::uint8_t length[2];
    if (!read_exactly(p.platform.files(), handle, length, sizeof length)) return {};
    // The length counts its own two bytes, which is why only size - 2 bytes are read below.
    // Anything under ten could not hold both lengths and the image header.
    const int total = read_word(length);
    if (total < PACKED_HEADER_BYTES) return {};
    image_bytes packed(static_cast<std::size_t>(total));
    std::memcpy(packed.data(), length, sizeof length);
    if (!read_exactly(p.platform.files(), handle, packed.data() + 2, packed.size() - 2)) return {};
    // The check covers the whole code stream, so a non-empty result can be expanded given a large
    // enough buffer.
    if (!packed_image_valid(packed.data(), packed.size())) return {};
    return packed;
}

}  // namespace qm
