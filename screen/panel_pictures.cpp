// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/panel_pictures.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/disk.h"
#include "core/program.h"
#include "screen/raster.h"

namespace qm {

namespace {

// Turns the bytes of panel.pix into a map from id to unpacked picture, and finds the id that
// belongs to a menu label. Loading reads the file into a buffer and hands it to the parser, which
// checks each id and image before it reads them and gives up on the first fault, so callers get
// the full set or none. Lookup then takes two steps: a label gives an id, and the id gives a
// picture, empty when the map has none.
bool id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// The id of a 16-byte field: 1 to 15 id characters, then only NULs.
std::optional<std::string> read_id(const std::uint8_t* field) {
    std::size_t length = 0;
    while (length < PANEL_PICTURE_ID_BYTES && field[length] != 0) {
        if (!id_char(static_cast<char>(field[length]))) return std::nullopt;
        ++length;
    }
    // A field with no NUL reaches length 16 and is refused here, as is one that starts with a NUL.
    if (length == 0 || length > PANEL_PICTURE_ID_MAX) return std::nullopt;
    // Bytes after the first NUL must be 0 too, so "draw" has to be followed by twelve NULs.
    for (std::size_t i = length; i < PANEL_PICTURE_ID_BYTES; ++i)
        if (field[i] != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// The pixels of an image_record already checked to be whole: one byte a
// pixel, or none when a padding slot is not 0.
std::optional<panel_picture> read_picture(const std::uint8_t* image) {
    panel_picture picture;
    picture.width = image_width(image);
    picture.height = image_height(image);
    const int stride = image_row_bytes(image);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    const std::uint8_t* rows = image + IMAGE_HEADER_BYTES;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
        // Walks whole bytes, not just the width: a picture 30 wide has 8 bytes a row, so slots 30
        // and 31 are padding and must be 0. Slot equals column only because the parser has already
        // refused any phase but 0.
        for (int slot = 0; slot < stride * 4; ++slot) {
            const int value = (row[slot / 4] >> (6 - 2 * (slot % 4))) & 3;
            if (slot >= picture.width) {
                if (value != 0) return std::nullopt;
                continue;
            }
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(value);
        }
    }
    return picture;
}

}  // namespace

std::optional<panel_pictures> parse_panel_pictures(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 6 || size > PANEL_PICTURES_MAX_BYTES) return std::nullopt;
    if (std::memcmp(data, PANEL_PICTURES_MAGIC, 4) != 0) return std::nullopt;
    const int count = read_word(data + 4);
    if (count < 1 || count > PANEL_PICTURES_MAX_COUNT) return std::nullopt;
    panel_pictures pictures;
    std::size_t at = 6;
    for (int i = 0; i < count; ++i) {
        // The position never passes size, since each advance follows a check that the bytes are
        // there; the unsigned subtraction therefore cannot wrap.
        if (size - at < PANEL_PICTURE_ID_BYTES) return std::nullopt;
        auto id = read_id(data + at);
        if (!id) return std::nullopt;
        at += PANEL_PICTURE_ID_BYTES;
        const std::uint8_t* image = data + at;
        // Must come before the size limits and read_picture, which trust the header and the row
        // data to lie inside the buffer.
        if (!image_record_valid(image, size - at)) return std::nullopt;
        if (image_phase(image) != 0 || image_width(image) > PANEL_PICTURE_MAX_WIDTH ||
            image_height(image) > PANEL_PICTURE_MAX_HEIGHT)
            return std::nullopt;
        auto picture = read_picture(image);
        if (!picture) return std::nullopt;
        at += image_record_size(image);
        // emplace reports false for an id already in the map, so a repeated id rejects the file
        // instead of dropping a picture.
        if (!pictures.by_id.emplace(std::move(*id), std::move(*picture)).second) return std::nullopt;
    }
    if (at != size) return std::nullopt;
    return pictures;
}

std::optional<panel_pictures> load_panel_pictures(Program& p) {
    // One byte more than the format allows tells a file that is too long.
    std::vector<std::uint8_t> bytes(PANEL_PICTURES_MAX_BYTES + 1);
    const long got = read_program_file(p, PANEL_PICTURES_FILE, bytes.data(), bytes.size());
    // A negative count means no file was read; an empty file passes here and fails the parser's
    // 6-byte minimum.
    if (got < 0) return std::nullopt;
    return parse_panel_pictures(bytes.data(), static_cast<std::size_t>(got));
}

panel_picture panel_picture_for(const panel_pictures& pictures, std::string_view id) {
    // The map's transparent comparison finds a string_view without building a string. The result
    // is a copy, so it does not depend on the map staying alive.
    const auto found = pictures.by_id.find(id);
    return found == pictures.by_id.end() ? panel_picture{} : found->second;
}

std::optional<std::string_view> panel_picture_id(std::string_view label) {
    // The rows of several words, by the words that tell them apart.
    static constexpr std::pair<std::string_view, std::string_view> PHRASES[] = {
        {"load an old picture", "load"}, {"start a new picture", "new"},       {"return to main menu", "return"},
        {"load an old book", "load"},    {"start a new book", "new"},          {"print screen", "print_screen"},
        {"print book", "print_book"},    {"select printer", "select_printer"},
    };
    // The longest phrase has 19 characters, so the limit turns away no label that could match.
    if (label.empty() || label.size() > 32) return std::nullopt;
    std::string lower(label);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // Phrases must match whole, apart from case. The ids returned view string literals, not the
    // label or its lower-case copy, so they stay valid after the call.
    for (const auto& [phrase, id] : PHRASES)
        if (lower == phrase) return id;
    // Ids with an underscore are not taken as labels: "Quit" gives "quit", but "print_screen"
    // gives none, while "print screen" was already matched as a phrase.
    for (std::string_view id : PANEL_PICTURE_IDS)
        if (lower == id && lower.find('_') == std::string::npos) return id;
    return std::nullopt;
}

}  // namespace qm
