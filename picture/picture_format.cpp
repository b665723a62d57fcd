// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_format.h"

#include <cstring>
#include <vector>

#include "core/resources.h"
#include "core/shell_state.h"
#include "core/text_trailer.h"
#include "platform/text_chars.h"
#include "scene/objects.h"
#include "screen/raster.h"

namespace qm {

namespace {

// Width and height of a packed image, 0 for none.
void packed_size(const image_bytes& packed, int& width, int& height) {
    width = height = 0;
    // An image shorter than its header has no size to read, so it stays 0 by 0 and only its corner
    // is tested by object_fits_screen.
    if (packed.size() < PACKED_HEADER_BYTES) return;
    width = read_signed_word(packed_header(packed.data()));
    height = read_signed_word(packed_header(packed.data()) + 2);
}

// Whether an object of this kind centred at (x, y) at this depth keeps its
// image and mask wholly on the screen, as the drawing primitives need.
bool object_fits_screen(const scene_model& model, const picture_record& r) {
    if (r.x < 0 || r.x >= SCREEN_WIDTH || r.y < 0 || r.y >= SCREEN_HEIGHT) return false;
    // Kind and depth index the tables here unchecked, so parse_picture tests both ranges before it
    // calls this.
    const size_record& size =
        model.kinds[static_cast<std::size_t>(r.kind)].sizes[static_cast<std::size_t>(size_level_for_depth(r.depth))];
    const int left = r.x - size.half_width;
    const int top = r.y - size.half_height;
    if (left < 0 || top < 0) return false;
    // Image and mask are measured from the same top left corner, and either may be the larger.
    // Touching the edge is allowed: the last column used is left + width - 1.
    for (const image_bytes* packed : {&size.image(), &size.mask()}) {
        int width = 0, height = 0;
        packed_size(*packed, width, height);
        if (width < 0 || height < 0 || left + width > SCREEN_WIDTH || top + height > SCREEN_HEIGHT) return false;
    }
    return true;
}

}  // namespace

picture_file_result parse_picture(const scene_model& model, int scene_set, const std::uint8_t* data, int length,
                                  picture_contents& out) {
    const char* name = scene_set_table[scene_set].name;
    const int name_length = static_cast<int>(std::strlen(name));
    if (length < name_length || std::memcmp(data, name, static_cast<std::size_t>(name_length)) != 0)
        return PICTURE_FILE_FAILED;
    // The words start on the even offset after the name.
    int at = (name_length + 1) / 2 * 2;
    auto word_at = [&](int offset) { return read_signed_word(data + offset); };
    if (at + 4 > length) return PICTURE_FILE_FAILED;
    picture_contents parsed;
    parsed.background = static_cast<std::uint16_t>(read_word(data + at));
    const int count = word_at(at + 2);
    at += 4;
    // Room for the records and the caption length after them.
    const int room = length - at - 2;
    if (room < 0 || count < 0 || count > room / (2 * PICTURE_RECORD_WORDS)) return PICTURE_FILE_FAILED;
    parsed.records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i, at += 2 * PICTURE_RECORD_WORDS) {
        picture_record r{word_at(at), word_at(at + 2), word_at(at + 4), word_at(at + 6), word_at(at + 8)};
        if (r.kind < 0 || r.kind >= OBJECTS_PER_SET || r.depth < 0 || r.depth >= DEPTH_COUNT)
            return PICTURE_FILE_FAILED;
        if (!object_fits_screen(model, r)) return PICTURE_FILE_FAILED;
        // Drawing treats any value but 0 as mirrored; keep the stored flag 0 or 1.
        r.flipped = r.flipped != 0 ? 1 : 0;
        parsed.records.push_back(r);
    }
    const int caption_length = word_at(at);
    at += 2;
    if (caption_length < 0 || caption_length > MAX_CAPTION_STORED || caption_length > length - at)
        return PICTURE_FILE_FAILED;
    parsed.caption.assign(reinterpret_cast<const char*>(data + at), static_cast<std::size_t>(caption_length));
    // A NUL among the characters ends the caption there, as the text does;
    // a byte beyond ASCII that is no UTF-8 is read as the replacement
    // character, which draws nothing, as such a byte always has.
    parsed.caption.resize(std::strlen(parsed.caption.c_str()));
    if (!utf8_well_formed(parsed.caption)) parsed.caption = chars_to_utf8(utf8_to_chars(parsed.caption));
    // After the end byte, the full caption when the file has a whole text
    // trailer that agrees with the ASCII form.
    const int trailer_at = at + caption_length + 1;
    if (trailer_at < length) {
        const trailer_expect expect[] = {{TRAILER_CAPTION, MAX_CAPTION_STORED, ascii_rule::per_cell, parsed.caption}};
        const auto texts =
            parse_text_trailer({data + trailer_at, static_cast<std::size_t>(length - trailer_at)}, expect);
        if (texts && (*texts)[0]) parsed.caption = *(*texts)[0];
    }
    out = std::move(parsed);
    return PICTURE_FILE_DONE;
}

int build_picture(const SceneState& scene, int scene_set, std::uint16_t background,
                  std::span<std::uint8_t, MASK_BUFFER_BYTES> buffer) {
    const char* name = scene_set_table[scene_set].name;
    const int name_length = static_cast<int>(std::strlen(name));
    // The caption's cells in their ASCII form, one byte a cell; the full
    // caption follows the end byte in the text trailer when it is not ASCII.
    const std::u32string_view cells(scene.caption.data(), CAPTION_LENGTH);
    const std::u32string_view full = cells.substr(0, cells.find(U'\0'));
    const std::string full_text = chars_to_utf8(full);
    const std::string caption = ascii_form(full_text, MAX_CAPTION_STORED, ascii_rule::per_cell);
    const trailer_field fields[] = {{TRAILER_CAPTION, full_text}};
    const std::vector<std::uint8_t> trailer = build_text_trailer(fields);
    const int caption_length = static_cast<int>(caption.size());
    const int fixed = name_length + 7 + caption_length;
    std::memcpy(buffer.data(), name, static_cast<std::size_t>(name_length));
    int at = name_length;
    write_word(buffer.data() + at, background);
    at += 4;
    int count = 0;
    for (int d = 0; d < DEPTH_COUNT; ++d) {
        for (placed_object* o = front_of_depth(scene.model.depth_table[static_cast<std::size_t>(d)]); o;
             o = o->behind) {
            if (fixed + 2 * PICTURE_RECORD_WORDS * (count + 1) > FILE_READ_LIMIT) return PICTURE_TOO_LONG;
            const int words[PICTURE_RECORD_WORDS] = {o->kind, o->x, o->y, o->depth, o->flipped};
            for (int w : words) {
                write_word(buffer.data() + at, w);
                at += 2;
            }
            ++count;
        }
    }
    write_word(buffer.data() + name_length + 2, count);
    write_word(buffer.data() + at, caption_length);
    at += 2;
    std::memcpy(buffer.data() + at, caption.data(), static_cast<std::size_t>(caption_length));
    at += caption_length;
    buffer[static_cast<std::size_t>(at++)] = 0;
    // A file that would not be read back whole keeps the ASCII form alone.
    if (!trailer.empty() && at + static_cast<int>(trailer.size()) <= FILE_READ_LIMIT) {
        std::memcpy(buffer.data() + at, trailer.data(), trailer.size());
        at += static_cast<int>(trailer.size());
    }
    return at;
}

}  // namespace qm
