// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/raster.h"

#include <array>
#include <cstring>

namespace qm {

namespace {

constexpr std::uint8_t FILL_BYTES[4] = {0x00, 0x55, 0xAA, 0xFF};

// Mask of pixel positions first..3 of a byte, and 0..last.
constexpr std::uint8_t from_position(int first) { return static_cast<std::uint8_t>(0xFF >> (2 * first)); }
constexpr std::uint8_t to_position(int last) { return static_cast<std::uint8_t>(0xFF << (6 - 2 * last)); }

// The four two-bit pixels of a byte in reverse order.
constexpr std::array<std::uint8_t, 256> make_reversed_pixels() {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<std::uint8_t>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
    return t;
}
constexpr auto REVERSED_PIXELS = make_reversed_pixels();

inline int next_row_step(int y) { return (y & 1) ? -VIDEO_BANK_BYTES + VIDEO_ROW_BYTES : VIDEO_BANK_BYTES; }

enum class Shift { none, right, left };

template <int Mode>
inline void combine_edge(std::uint8_t& target, std::uint8_t value, std::uint8_t mask) {
    if constexpr (Mode == PUT_COPY) target = static_cast<std::uint8_t>((target & ~mask) | (value & mask));
    else if constexpr (Mode == PUT_XOR) target = static_cast<std::uint8_t>(target ^ (value & mask));
    else target = static_cast<std::uint8_t>(target & (value | ~mask));
}

template <int Mode>
inline void combine_middle(std::uint8_t& target, std::uint8_t value) {
    if constexpr (Mode == PUT_COPY) target = value;
    else if constexpr (Mode == PUT_XOR) target ^= value;
    else target &= value;
}

// Source byte k of a row, 0 outside the row.
inline std::uint8_t source_at(const std::uint8_t* row, int k, int count) { return (k >= 0 && k < count) ? row[k] : 0; }

// One row loop per mode and shift direction: the middle bytes of a row are
// assembled and combined without any per-pixel work.
template <int Mode, Shift Dir>
void put_rows(std::uint8_t* video, const std::uint8_t* src, int x, int y, int width, int height, int phase) {
    const int d = x & 3;
    const int source_bytes = row_bytes(width, phase);
    const int target_bytes = (d + width + 3) >> 2;
    std::uint8_t first_mask = from_position(d);
    const std::uint8_t last_mask = to_position((d + width - 1) & 3);
    if (target_bytes == 1) first_mask &= last_mask;
    const int bits = 2 * (d > phase ? d - phase : phase - d);
    int offset = row_offset(y) + (x >> 2);

    auto assemble = [&](const std::uint8_t* row, int k, bool edge) -> std::uint8_t {
        if constexpr (Dir == Shift::none) {
            (void)edge;
            return edge ? source_at(row, k, source_bytes) : row[k];
        } else if constexpr (Dir == Shift::right) {
            if (edge)
                return static_cast<std::uint8_t>((source_at(row, k, source_bytes) >> bits) |
                                                 (source_at(row, k - 1, source_bytes) << (8 - bits)));
            return static_cast<std::uint8_t>((row[k] >> bits) | (row[k - 1] << (8 - bits)));
        } else {
            if (edge)
                return static_cast<std::uint8_t>((source_at(row, k, source_bytes) << bits) |
                                                 (source_at(row, k + 1, source_bytes) >> (8 - bits)));
            return static_cast<std::uint8_t>((row[k] << bits) | (row[k + 1] >> (8 - bits)));
        }
    };

    for (int r = 0; r < height; ++r, ++y) {
        std::uint8_t* target = video + offset;
        combine_edge<Mode>(target[0], assemble(src, 0, true), first_mask);
        if (target_bytes > 1) {
            const int last = target_bytes - 1;
            if constexpr (Dir == Shift::none && Mode == PUT_COPY) {
                if (last > 1) std::memcpy(target + 1, src + 1, static_cast<std::size_t>(last - 1));
            } else {
                for (int k = 1; k < last; ++k) combine_middle<Mode>(target[k], assemble(src, k, false));
            }
            combine_edge<Mode>(target[last], assemble(src, last, true), last_mask);
        }
        src += source_bytes;
        offset += next_row_step(y);
    }
}

template <int Mode>
void put_mode(std::uint8_t* video, const std::uint8_t* src, int x, int y, int width, int height, int phase) {
    const int d = x & 3;
    if (d == phase) put_rows<Mode, Shift::none>(video, src, x, y, width, height, phase);
    else if (d > phase) put_rows<Mode, Shift::right>(video, src, x, y, width, height, phase);
    else put_rows<Mode, Shift::left>(video, src, x, y, width, height, phase);
}

}  // namespace

void set_graphics_mode(Platform& platform, int n) {
    platform.set_video_mode(4 + 2 * n);
    platform.set_cursor_shape(0x20, 0);
    platform.set_cursor_position(0, 0, 0);
    platform.set_colour(0, 0);
    platform.set_colour(1, 0);
    int columns = platform.text_columns();
    platform.scroll_clear(0, 0, 24, columns - 1);
    platform.set_cursor_position(0, 0, 0);
}

void set_colours(Platform& platform, int background, int palette) {
    platform.set_colour(0, background);
    platform.set_colour(1, palette);
}

void get_image(const VideoMemory& video, int x1, int y1, int x2, int y2, std::uint8_t* dest) {
    if (x1 < 0 || y1 < 0 || x2 > SCREEN_WIDTH - 1 || y2 > SCREEN_HEIGHT - 1 || x1 > x2 || y1 > y2) return;
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    const int phase = x1 & 3;
    const int bytes = row_bytes(width, phase);
    write_word(dest, width);
    write_word(dest + 2, height);
    write_word(dest + 4, phase);
    std::uint8_t first_mask = from_position(phase);
    const std::uint8_t last_mask = to_position((phase + width - 1) & 3);
    if (bytes == 1) first_mask &= last_mask;
    std::uint8_t* out = dest + IMAGE_HEADER_BYTES;
    int offset = row_offset(y1) + (x1 >> 2);
    for (int y = y1; y <= y2; ++y) {
        std::memcpy(out, video.data() + offset, static_cast<std::size_t>(bytes));
        out[0] &= first_mask;
        if (bytes > 1) out[bytes - 1] &= last_mask;
        out += bytes;
        offset += next_row_step(y);
    }
}

void put_image(VideoMemory& video, const std::uint8_t* image, int x, int y, int mode) {
    const int width = image_width(image);
    const int height = image_height(image);
    const int phase = image_phase(image);
    if (width < 1 || height < 1 || phase > 3) return;
    if (x < 0 || y < 0 || x + width > SCREEN_WIDTH || y + height > SCREEN_HEIGHT) return;
    const std::uint8_t* src = image + IMAGE_HEADER_BYTES;
    switch (mode) {
    case PUT_COPY: put_mode<PUT_COPY>(video.data(), src, x, y, width, height, phase); break;
    case PUT_XOR: put_mode<PUT_XOR>(video.data(), src, x, y, width, height, phase); break;
    case PUT_AND: put_mode<PUT_AND>(video.data(), src, x, y, width, height, phase); break;
    default: break;
    }
}

namespace {
inline void set_pixel(VideoMemory& video, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
    std::uint8_t& byte = video[static_cast<std::size_t>(row_offset(y) + (x >> 2))];
    const int shift = 6 - 2 * (x & 3);
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
}
}  // namespace

void draw_line(VideoMemory& video, int x1, int y1, int x2, int y2, int colour) {
    const int dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy;
    const int minor = x_major ? dy : dx;
    int e = 2 * minor - major;
    int x = x1, y = y1;
    for (int i = 0; i <= major; ++i) {
        set_pixel(video, x, y, colour);
        if (e < 0) {
            if (x_major) x += sx;
            else y += sy;
            e += 2 * minor;
        } else {
            x += sx;
            y += sy;
            e += 2 * minor - 2 * major;
        }
    }
}

void fill_rect(VideoMemory& video, int x1, int y1, int x2, int y2, int colour) {
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > SCREEN_WIDTH - 1) x2 = SCREEN_WIDTH - 1;
    if (y2 > SCREEN_HEIGHT - 1) y2 = SCREEN_HEIGHT - 1;
    if (x1 > x2 || y1 > y2) return;
    const std::uint8_t fill = FILL_BYTES[colour & 3];
    const int first = x1 >> 2, last = x2 >> 2;
    std::uint8_t first_mask = from_position(x1 & 3);
    const std::uint8_t last_mask = to_position(x2 & 3);
    if (first == last) first_mask &= last_mask;
    int offset = row_offset(y1);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row = video.data() + offset;
        row[first] = static_cast<std::uint8_t>((row[first] & ~first_mask) | (fill & first_mask));
        if (last > first) {
            if (last - first > 1) std::memset(row + first + 1, fill, static_cast<std::size_t>(last - first - 1));
            row[last] = static_cast<std::uint8_t>((row[last] & ~last_mask) | (fill & last_mask));
        }
        offset += next_row_step(y);
    }
}

void flip_image(std::uint8_t* image) {
    const int width = image_width(image);
    const int height = image_height(image);
    const int phase = image_phase(image);
    const int bytes = row_bytes(width, phase);
    std::uint8_t* row = image + IMAGE_HEADER_BYTES;
    for (int r = 0; r < height; ++r, row += bytes) {
        int i = 0, j = bytes - 1;
        for (; i < j; ++i, --j) {
            std::uint8_t a = REVERSED_PIXELS[row[i]];
            row[i] = REVERSED_PIXELS[row[j]];
            row[j] = a;
        }
        if (i == j) row[i] = REVERSED_PIXELS[row[i]];
    }
    write_word(image + 4, bytes * 4 - width - phase);
}

bool expand_image(const std::uint8_t* packed, std::uint8_t* dest, std::size_t dest_capacity) {
    const std::size_t total = static_cast<std::size_t>(packed_total_length(packed));
    const std::size_t expanded = static_cast<std::size_t>(packed_expanded_length(packed));
    if (total < PACKED_HEADER_BYTES || expanded < IMAGE_HEADER_BYTES || expanded > dest_capacity) return false;
    std::memcpy(dest, packed + 4, IMAGE_HEADER_BYTES);
    std::size_t out = IMAGE_HEADER_BYTES;
    std::size_t in = PACKED_HEADER_BYTES;
    while (out < expanded) {
        if (in >= total) return false;
        const std::uint8_t c = packed[in++];
        if (c < 0x80) {
            std::size_t n = static_cast<std::size_t>(c) + 1;
            if (in + n > total || out + n > expanded) return false;
            std::memcpy(dest + out, packed + in, n);
            in += n;
            out += n;
        } else {
            std::size_t n = static_cast<std::size_t>(c - 0x80) + 3;
            if (in >= total || out + n > expanded) return false;
            std::memset(dest + out, packed[in++], n);
            out += n;
        }
    }
    return true;
}

bool image_record_valid(const std::uint8_t* image, std::size_t available) {
    if (available < IMAGE_HEADER_BYTES) return false;
    const int width = read_signed_word(image), height = read_signed_word(image + 2), phase = read_word(image + 4);
    if (width < 1 || height < 1 || phase > 3 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT) return false;
    return image_record_size(width, height, phase) <= available;
}

bool packed_image_valid(const std::uint8_t* packed, std::size_t available) {
    if (available < PACKED_HEADER_BYTES) return false;
    const std::size_t total = static_cast<std::size_t>(packed_total_length(packed));
    if (total < PACKED_HEADER_BYTES || total > available) return false;
    const std::uint8_t* header = packed_header(packed);
    const int width = read_signed_word(header), height = read_signed_word(header + 2), phase = read_word(header + 4);
    if (width < 1 || height < 1 || phase > 3 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT) return false;
    const std::size_t expanded = static_cast<std::size_t>(packed_expanded_length(packed));
    if (expanded != image_record_size(width, height, phase)) return false;
    // Walk the code stream without writing anything.
    std::size_t out = IMAGE_HEADER_BYTES, in = PACKED_HEADER_BYTES;
    while (out < expanded) {
        if (in >= total) return false;
        const std::uint8_t c = packed[in++];
        std::size_t n = c < 0x80 ? static_cast<std::size_t>(c) + 1 : static_cast<std::size_t>(c - 0x80) + 3;
        std::size_t consumed = c < 0x80 ? n : 1;
        if (in + consumed > total || out + n > expanded) return false;
        in += consumed;
        out += n;
    }
    return true;
}

}  // namespace qm
