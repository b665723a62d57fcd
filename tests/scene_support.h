// SPDX-License-Identifier: GPL-3.0-or-later
// Small synthetic object graphics for the scene tests: packed images built
// from pixel rows and kinds filled with them.
#pragma once

#include <string>
#include <vector>

#include "scene/objects.h"
#include "test_support.h"

namespace qm::test {

// Packs an image_record with copy codes only.
inline image_bytes pack(const std::vector<std::uint8_t>& record) {
    image_bytes out(PACKED_HEADER_BYTES - IMAGE_HEADER_BYTES, 0);
    out.insert(out.end(), record.begin(), record.begin() + IMAGE_HEADER_BYTES);
    for (std::size_t i = IMAGE_HEADER_BYTES; i < record.size(); i += 128) {
        const std::size_t n = std::min<std::size_t>(128, record.size() - i);
        out.push_back(static_cast<std::uint8_t>(n - 1));
        out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(i),
                   record.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    write_word(out.data(), static_cast<int>(out.size()));
    write_word(out.data() + 2, static_cast<int>(record.size()));
    return out;
}

// The mask that goes with image rows: 0 where a pixel shows, 3 elsewhere.
inline std::vector<std::string> mask_rows(const std::vector<std::string>& rows) {
    std::vector<std::string> mask = rows;
    for (auto& r : mask)
        for (char& c : r) c = c == '0' ? '3' : '0';
    return mask;
}

// Gives size level `level` of a kind the picture `rows` and its mask.
inline void set_kind_rows(Program& p, int kind, int level, const std::vector<std::string>& rows) {
    size_record& s = p.scene.model.kinds[static_cast<std::size_t>(kind)].sizes[static_cast<std::size_t>(level)];
    s.set_images(pack(image_from_rows(rows)), pack(image_from_rows(mask_rows(rows))));
    s.half_width = static_cast<int>(rows[0].size()) / 2;
    s.half_height = static_cast<int>(rows.size()) / 2;
}

// A solid rectangle of one colour at every size level: w x h, (w-2) x (h-2),
// (w-4) x (h-4).
inline void set_solid_kind(Program& p, int kind, int w, int h, char colour) {
    for (int level = 0; level < 3; ++level) {
        const int lw = std::max(1, w - 2 * level), lh = std::max(1, h - 2 * level);
        set_kind_rows(
            p, kind, level,
            std::vector<std::string>(static_cast<std::size_t>(lh), std::string(static_cast<std::size_t>(lw), colour)));
    }
}

// Places an object in front of its depth, as "draw" does, and draws the scene.
inline placed_object* place(Program& p, int kind, int x, int y, int depth) {
    placed_object* o = new_object(p, kind, x, y, depth, 0);
    if (!o) return nullptr;
    put_in_front_of_depth(p, o);
    ++p.scene.model.kinds[static_cast<std::size_t>(kind)].placed_count;
    return o;
}

}  // namespace qm::test
