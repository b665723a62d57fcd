// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/raster.h"

#include <array>
#include <cstring>

namespace qm {

namespace {

// Each colour repeated in all four pixels of a byte: colour 2 is binary 10, giving 10101010 or
// 0xAA.
constexpr std::uint8_t FILL_BYTES[4] = {0x00, 0x55, 0xAA, 0xFF};

// Mask of pixel positions first..3 of a byte, and 0..last.
constexpr std::uint8_t from_position(int first) { return static_cast<std::uint8_t>(0xFF >> (2 * first)); }
// The cast drops what the shift pushes above bit 7: for last = 1, 0xFF0 becomes 0xF0, the two
// leftmost pixels.
constexpr std::uint8_t to_position(int last) { return static_cast<std::uint8_t>(0xFF << (6 - 2 * last)); }

// The four two-bit pixels of a byte in reverse order.
constexpr std::array<std::uint8_t, 256> make_reversed_pixels() {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<std::uint8_t>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) | ((b & 0xC0) >> 6));
    return t;
}
// Built at compile time for flip_image. Pixels 0, 1, 2, 3 are the byte 0x1B, and its entry is
// 0xE4, pixels 3, 2, 1, 0.
constexpr auto REVERSED_PIXELS = make_reversed_pixels();

// Offset from row y to row y + 1, so y must be the row being left. An even row steps into the odd
// bank; an odd row steps back a bank and one row on: offsets 0, 8192, 80 for rows 0, 1, 2.
inline int next_row_step(int y) { return (y & 1) ? -VIDEO_BANK_BYTES + VIDEO_ROW_BYTES : VIDEO_BANK_BYTES; }

// Bytes of a row are handled eight (or four) at a time as one number in the
// machine's own byte order, so no byte is ever swapped. Pixels move across
// byte boundaries per byte: each target byte is its source byte shifted
// right with the end of the byte before it shifted in, taken from a second
// load one byte back. The masks keep what belongs to each byte, so the byte
// order of the number does not matter. A shift left by b bits is the shift
// right by 8 - b of the row one byte on.
template <typename Word>
inline Word load_bytes(const std::uint8_t* p) {
    Word v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename Word>
inline void store_bytes(std::uint8_t* p, Word v) {
    std::memcpy(p, &v, sizeof v);
}

// The byte b in every byte of a Word.
template <typename Word>
constexpr Word every_byte(std::uint8_t b) {
    return static_cast<Word>(static_cast<Word>(~Word{0}) / 0xFF * b);
}

// Target bytes k .. k + sizeof(Word) - 1 of a row assembled from the source
// row with its pixels moved Bits bits right: src[k - 1] through
// src[k + sizeof(Word) - 1] may be read.
template <int Bits, typename Word>
inline Word assemble(const std::uint8_t* src, int k) {
    const Word v = load_bytes<Word>(src + k);
    if constexpr (Bits == 0) {
        return v;
    } else {
        constexpr Word KEEP = every_byte<Word>(static_cast<std::uint8_t>(0xFF >> Bits));
        const Word before = load_bytes<Word>(src + k - 1);
        return static_cast<Word>((static_cast<Word>(v >> Bits) & KEEP) |
                                 (static_cast<Word>(before << (8 - Bits)) & static_cast<Word>(~KEEP)));
    }
}

// Combines assembled bytes with the screen's; only the bits set in mask
// change.
template <int Mode, typename Word>
inline void combine(std::uint8_t* target, Word value, Word mask) {
    const Word screen = load_bytes<Word>(target);
    if constexpr (Mode == PUT_COPY) store_bytes<Word>(target, static_cast<Word>(((value ^ screen) & mask) ^ screen));
    else if constexpr (Mode == PUT_XOR) store_bytes<Word>(target, static_cast<Word>(screen ^ (value & mask)));
    else store_bytes<Word>(target, static_cast<Word>(screen & (value | ~mask)));
}

// Combines eight assembled bytes that all lie inside the image.
template <int Mode>
inline void combine_whole(std::uint8_t* target, std::uint64_t value) {
    if constexpr (Mode == PUT_COPY) store_bytes(target, value);
    else if constexpr (Mode == PUT_XOR) store_bytes(target, load_bytes<std::uint64_t>(target) ^ value);
    else store_bytes(target, load_bytes<std::uint64_t>(target) & value);
}

// The widest target row (81 bytes) in groups of eight.
inline constexpr int MAX_GROUPS = (VIDEO_ROW_BYTES + 1 + 7) / 8;

// Draws the image's rows in groups of eight target bytes, each source row
// read from `lead` bytes on. Each group is assembled from the source row
// with wide shifts; the first and last group are combined under a mask that
// keeps every screen pixel outside the image, so the bytes they read beyond
// the image's pixels (the padding, a neighbouring row, or the screen past
// the row's end, all inside video memory) never show. The groups between
// lie wholly inside the image and need no mask. A row costs about what
// copying it does.
template <int Mode, int Bits>
void put_rows(std::uint8_t* video, const std::uint8_t* src, int x, int y, int width, int height, int phase, int lead) {
    const int d = x & 3;
    const int source_bytes = row_bytes(width, phase);
    const int target_bytes = (d + width + 3) >> 2;
    const int groups = (target_bytes + 7) / 8;
    // A last group of four bytes or fewer is combined four bytes wide.
    const bool short_tail = target_bytes - 8 * (groups - 1) <= 4;
    const int last = groups - 1;

    // The mask of each target byte, the same for every row.
    std::array<std::uint8_t, 8 * MAX_GROUPS> mask_bytes{};
    std::memset(mask_bytes.data(), 0xFF, static_cast<std::size_t>(target_bytes));
    mask_bytes[0] = from_position(d);
    mask_bytes[static_cast<std::size_t>(target_bytes - 1)] &= to_position((d + width - 1) & 3);
    const auto first_group = load_bytes<std::uint64_t>(mask_bytes.data());

    // Rows whose groups read no further than the image's last byte (the
    // header lies before the first row) are read in place. The last rows
    // (fewer than reach + one row of bytes) are read from a copy with room
    // around it, made before any row is drawn so that the wide loads never
    // wait on the copy's stores.
    const int reach = 8 * groups + 1;
    const int in_place = height * source_bytes >= reach ? (height * source_bytes - reach) / source_bytes + 1 : 0;
    constexpr int MOST_COPIED = 8 * MAX_GROUPS + 1 + VIDEO_ROW_BYTES + 1;
    std::array<std::uint8_t, 1 + MOST_COPIED + 16> spare;
    const auto copied = static_cast<std::size_t>((height - in_place) * source_bytes);
    spare[0] = 0;
    std::memcpy(spare.data() + 1, src + static_cast<std::size_t>(in_place * source_bytes), copied);
    std::memset(spare.data() + 1 + copied, 0, 16);

    const auto draw = [&]<typename Tail>(Tail last_mask) {
        int offset = row_offset(y) + (x >> 2);
        const std::uint8_t* row = src + lead;
        for (int r = 0; r < height; ++r) {
            if (r == in_place) row = spare.data() + 1 + lead;
            std::uint8_t* target = video + offset;
            if (last > 0) combine<Mode>(target, assemble<Bits, std::uint64_t>(row, 0), first_group);
            for (int g = 1; g < last; ++g)
                combine_whole<Mode>(target + 8 * g, assemble<Bits, std::uint64_t>(row, 8 * g));
            combine<Mode>(target + 8 * last, assemble<Bits, Tail>(row, 8 * last), last_mask);
            row += source_bytes;
            offset += next_row_step(y + r);
        }
    };
    if (short_tail) draw(load_bytes<std::uint32_t>(mask_bytes.data() + 8 * last));
    else draw(load_bytes<std::uint64_t>(mask_bytes.data() + 8 * last));
}

template <int Mode>
void put_mode(std::uint8_t* video, const std::uint8_t* src, int x, int y, int width, int height, int phase) {
    const int d = x & 3;
    // Pixels move right by 2 (d - phase) bits; a move left is one right by
    // the rest of a byte, from the next source byte.
    const int lead = d < phase ? 1 : 0;
    switch ((2 * (d - phase) + 8) & 7) {
    case 0: put_rows<Mode, 0>(video, src, x, y, width, height, phase, 0); break;
    case 2: put_rows<Mode, 2>(video, src, x, y, width, height, phase, lead); break;
    case 4: put_rows<Mode, 4>(video, src, x, y, width, height, phase, lead); break;
    default: put_rows<Mode, 6>(video, src, x, y, width, height, phase, lead); break;
    }
}

}  // namespace

void set_graphics_mode(Platform& platform, int n) {
    // n = 0 selects mode 4 and n = 1 mode 6.
    platform.set_video_mode(4 + 2 * n);
    platform.set_cursor_shape(0x20, 0);
    platform.set_cursor_position(0, 0, 0);
    platform.set_colour(0, 0);
    platform.set_colour(1, 0);
    // Asked after the mode change, so the clear covers the width of the new mode.
    int columns = platform.text_columns();
    platform.scroll_clear(0, 0, 24, columns - 1);
    platform.set_cursor_position(0, 0, 0);
}

void set_colours(Platform& platform, int background, int palette) {
    platform.set_colour(0, background);
    platform.set_colour(1, palette);
}

void get_image(const VideoMemory& video, int x1, int y1, int x2, int y2, std::uint8_t* dest) {
    // Everything is rejected before the first write, so dest keeps its old content; a caller that
    // goes on to use it must have filled it before.
    if (x1 < 0 || y1 < 0 || x2 > SCREEN_WIDTH - 1 || y2 > SCREEN_HEIGHT - 1 || x1 > x2 || y1 > y2) return;
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    // Taking the phase from the screen column lets whole bytes be copied without shifting, and
    // putting the record back at the same x needs no shift either. Columns 5 to 10 give width 6,
    // phase 1 and two bytes a row.
    const int phase = x1 & 3;
    const int bytes = row_bytes(width, phase);
    write_word(dest, width);
    write_word(dest + 2, height);
    write_word(dest + 4, phase);
    std::uint8_t first_mask = from_position(phase);
    const std::uint8_t last_mask = to_position((phase + width - 1) & 3);
    // A one-byte row has both its edges in that byte, so the first mask must do the work of both.
    if (bytes == 1) first_mask &= last_mask;
    std::uint8_t* out = dest + IMAGE_HEADER_BYTES;
    int offset = row_offset(y1) + (x1 >> 2);
    for (int y = y1; y <= y2; ++y) {
        std::memcpy(out, video.data() + offset, static_cast<std::size_t>(bytes));
        // The copied bytes may carry screen pixels from beside the rectangle; masking turns them
        // into the zero padding that a record requires.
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
    // The words are read unsigned here, so one with its top bit set becomes a large size and fails
    // the screen test below. The record's length isn't known here: its rows must all be present.
    if (width < 1 || height < 1 || phase > 3) return;
    if (x < 0 || y < 0 || x + width > SCREEN_WIDTH || y + height > SCREEN_HEIGHT) return;
    const std::uint8_t* src = image + IMAGE_HEADER_BYTES;
    // Turns the run-time mode into a template argument, so each combination is compiled with its
    // own loop.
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
    // The pixel's two bits are cleared before the colour goes in. At x = 5 the byte is the second
    // of the row and the shift is 4.
    std::uint8_t& byte = video[static_cast<std::size_t>(row_offset(y) + (x >> 2))];
    const int shift = 6 - 2 * (x & 3);
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
}
}  // namespace

// Walks the longer axis one pixel at a time and keeps the distance from the true line in whole
// numbers. Equal end points give major = 0 and a single pixel.
void draw_line(VideoMemory& video, int x1, int y1, int x2, int y2, int colour) {
    const int dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int major = x_major ? dx : dy;
    const int minor = x_major ? dy : dx;
    // The sign of e decides whether the next step also moves along the shorter axis; zero counts
    // as yes. From (0,0) to (4,2) e runs 0, -4, 0, -4 and the pixels are (0,0), (1,1), (2,1),
    // (3,2), (4,2).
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
    // Clipping comes before any offset is computed, so the byte indexes stay inside a row. Corners
    // are not swapped: x1 > x2 or y1 > y2 counts as empty.
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > SCREEN_WIDTH - 1) x2 = SCREEN_WIDTH - 1;
    if (y2 > SCREEN_HEIGHT - 1) y2 = SCREEN_HEIGHT - 1;
    if (x1 > x2 || y1 > y2) return;
    const std::uint8_t fill = FILL_BYTES[colour & 3];
    // Columns 5 to 14 give bytes 1 to 3: masks 0x3F and 0xFC for the outer two, while byte 2 is
    // filled whole.
    const int first = x1 >> 2, last = x2 >> 2;
    std::uint8_t first_mask = from_position(x1 & 3);
    const std::uint8_t last_mask = to_position(x2 & 3);
    // If both edges share a byte, the combined mask keeps the pixels on either side of the
    // rectangle.
    if (first == last) first_mask &= last_mask;
    int offset = row_offset(y1);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row = video.data() + offset;
        row[first] = static_cast<std::uint8_t>((row[first] & ~first_mask) | (fill & first_mask));
        if (last > first) {
            // The two edge bytes are left out of the count, as they are merged under their masks.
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
    // Works from the header without checking it, so the record must be valid and writable over all
    // its rows.
    const int bytes = row_bytes(width, phase);
    std::uint8_t* row = image + IMAGE_HEADER_BYTES;
    for (int r = 0; r < height; ++r, row += bytes) {
        int i = 0, j = bytes - 1;
        // Swaps bytes from both ends inwards and reverses the pixels within each, which mirrors
        // the row with its padding.
        for (; i < j; ++i, --j) {
            std::uint8_t a = REVERSED_PIXELS[row[i]];
            row[i] = REVERSED_PIXELS[row[j]];
            row[j] = a;
        }
        // An odd number of bytes leaves a middle one, which stays in place but still needs its
        // pixels reversed.
        if (i == j) row[i] = REVERSED_PIXELS[row[i]];
    }
    // The padding that followed the pixels now precedes them, so it becomes the phase. Width 5 at
    // phase 0 takes two bytes: 8 - 5 - 0 gives phase 3, and the row length stays two bytes.
    write_word(image + 4, bytes * 4 - width - phase);
}

bool expand_image(const std::uint8_t* packed, std::uint8_t* dest, std::size_t dest_capacity) {
    const std::size_t total = static_cast<std::size_t>(packed_total_length(packed));
    const std::size_t expanded = static_cast<std::size_t>(packed_expanded_length(packed));
    // Fixes the bounds for everything below: expanded limits the writes and total the reads. The
    // image's own width and height aren't compared with expanded here; packed_image_valid does
    // that.
    if (total < PACKED_HEADER_BYTES || expanded < IMAGE_HEADER_BYTES || expanded > dest_capacity) return false;
    // The header is stored uncompressed and counts towards the expanded length, so out starts at
    // 6.
    std::memcpy(dest, packed + 4, IMAGE_HEADER_BYTES);
    std::size_t out = IMAGE_HEADER_BYTES;
    std::size_t in = PACKED_HEADER_BYTES;
    while (out < expanded) {
        // The stream has run out while the record is still short. On this and the later failures
        // dest may already hold part of the image.
        if (in >= total) return false;
        const std::uint8_t c = packed[in++];
        if (c < 0x80) {
            // A literal stretch is 1 to 128 bytes: code 0x02 copies the next three.
            std::size_t n = static_cast<std::size_t>(c) + 1;
            if (in + n > total || out + n > expanded) return false;
            std::memcpy(dest + out, packed + in, n);
            in += n;
            out += n;
        } else {
            // A run is 3 to 130 bytes: code 0x85 repeats the next byte eight times.
            std::size_t n = static_cast<std::size_t>(c - 0x80) + 3;
            if (in >= total || out + n > expanded) return false;
            std::memset(dest + out, packed[in++], n);
            out += n;
        }
    }
    return true;
}

bool image_record_valid(const std::uint8_t* image, std::size_t available) {
    // Must come first, since the three header words are read next.
    if (available < IMAGE_HEADER_BYTES) return false;
    // Read as signed, so a stored 0x8000 or more is negative and fails the test for a positive
    // size.
    const int width = read_signed_word(image), height = read_signed_word(image + 2), phase = read_word(image + 4);
    if (width < 1 || height < 1 || phase > 3 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT) return false;
    return image_record_size(width, height, phase) <= available;
}

bool packed_image_valid(const std::uint8_t* packed, std::size_t available) {
    if (available < PACKED_HEADER_BYTES) return false;
    const std::size_t total = static_cast<std::size_t>(packed_total_length(packed));
    // Total may be smaller than available, but the walk below trusts it as the end of the stream.
    if (total < PACKED_HEADER_BYTES || total > available) return false;
    const std::uint8_t* header = packed_header(packed);
    const int width = read_signed_word(header), height = read_signed_word(header + 2), phase = read_word(header + 4);
    if (width < 1 || height < 1 || phase > 3 || width > SCREEN_WIDTH || height > SCREEN_HEIGHT) return false;
    const std::size_t expanded = static_cast<std::size_t>(packed_expanded_length(packed));
    // Ties the stored length to the header's size, so a buffer sized from the header fits what
    // expand_image writes.
    if (expanded != image_record_size(width, height, phase)) return false;
    // Walk the code stream without writing anything.
    std::size_t out = IMAGE_HEADER_BYTES, in = PACKED_HEADER_BYTES;
    while (out < expanded) {
        if (in >= total) return false;
        const std::uint8_t c = packed[in++];
        std::size_t n = c < 0x80 ? static_cast<std::size_t>(c) + 1 : static_cast<std::size_t>(c - 0x80) + 3;
        // Bytes taken after the code: a literal takes as many as it produces, a run just the one
        // it repeats.
        std::size_t consumed = c < 0x80 ? n : 1;
        // Output that would overshoot is refused, so the loop can end only with out equal to
        // expanded. Bytes left in the stream after that are accepted.
        if (in + consumed > total || out + n > expanded) return false;
        in += consumed;
        out += n;
    }
    return true;
}

}  // namespace qm
