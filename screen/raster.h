// SPDX-License-Identifier: GPL-3.0-or-later
// The four-colour 320 x 200 raster and its primitives.
//
// Video memory is laid out as the CGA four-colour mode lays it out: even rows
// in the first 8 KiB, odd rows in the second, 80 bytes a row, four pixels a
// byte with the leftmost in bits 7-6. Every primitive works on whole bytes
// where it can and only touches single pixels in the first and last byte of
// a row.
//
// image_record: three little-endian words width, height, phase (0-3, unused
// pixel slots before the first pixel of each row), then height rows of
// row_bytes = (phase + width + 3) / 4 bytes. Padding slots hold 0.
//
// packed_image: word total length (this word included), word expanded length
// (6 + height * row_bytes), the 6-byte image_record header, then a run-length
// code stream: c < 0x80 copies the next c + 1 bytes; c >= 0x80 repeats the
// next byte c - 0x80 + 3 times.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace qm {

inline constexpr int PUT_COPY = 1;
inline constexpr int PUT_XOR = 3;
inline constexpr int PUT_AND = 5;

inline constexpr int SCREEN_WIDTH = VIDEO_WIDTH;
inline constexpr int SCREEN_HEIGHT = VIDEO_HEIGHT;
inline constexpr int IMAGE_HEADER_BYTES = 6;
inline constexpr int PACKED_HEADER_BYTES = 10;

inline int read_word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline void write_word(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Signed 16-bit view of a stored word (widths and heights are read this way).
inline int read_signed_word(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(read_word(p)));
}

inline int image_width(const std::uint8_t* image) { return read_word(image); }
inline int image_height(const std::uint8_t* image) { return read_word(image + 2); }
inline int image_phase(const std::uint8_t* image) { return read_word(image + 4); }
inline int row_bytes(int width, int phase) { return (phase + width + 3) / 4; }
inline int image_row_bytes(const std::uint8_t* image) { return row_bytes(image_width(image), image_phase(image)); }
// Bytes of a whole record, header included.
inline std::size_t image_record_size(int width, int height, int phase) {
    return IMAGE_HEADER_BYTES + static_cast<std::size_t>(height) * static_cast<std::size_t>(row_bytes(width, phase));
}
inline std::size_t image_record_size(const std::uint8_t* image) {
    return image_record_size(image_width(image), image_height(image), image_phase(image));
}

inline int packed_total_length(const std::uint8_t* packed) { return read_word(packed); }
inline int packed_expanded_length(const std::uint8_t* packed) { return read_word(packed + 2); }
// The image_record header inside a packed image.
inline const std::uint8_t* packed_header(const std::uint8_t* packed) { return packed + 4; }

// BIOS video mode 4 + 2n: cursor hidden and homed, background 0, palette 0,
// screen cleared to colour 0.
void set_graphics_mode(Platform& platform, int n);
// Background/border colour value (bits 0-3 colour, bit 4 intensified
// foreground colours), then the palette.
void set_colours(Platform& platform, int background, int palette);

// Copies the rectangle (x1, y1)-(x2, y2), corners included, into the
// image_record at dest, which holds
// 6 + (y2 - y1 + 1) * ((x1 % 4) + (x2 - x1 + 1) + 3) / 4 bytes.
// A rectangle that is not inside the screen copies nothing.
void get_image(const VideoMemory& video, int x1, int y1, int x2, int y2, std::uint8_t* dest);

// Draws the image_record with its top-left pixel at (x, y), combining each
// pixel with the screen by mode (PUT_COPY, PUT_XOR, PUT_AND; any other value
// draws nothing). An image that would not lie wholly on the screen draws
// nothing, so no caller can write outside video memory.
void put_image(VideoMemory& video, const std::uint8_t* image, int x, int y, int mode);

// Sets every pixel of the line from (x1, y1) to (x2, y2), both ends included.
// Pixels off the screen are skipped.
void draw_line(VideoMemory& video, int x1, int y1, int x2, int y2, int colour);

// Sets the pixels x1 <= x <= x2, y1 <= y <= y2 to colour mod 4. The part off
// the screen is skipped; an empty rectangle fills nothing.
void fill_rect(VideoMemory& video, int x1, int y1, int x2, int y2, int colour);

// Mirrors the image_record left-right in place.
void flip_image(std::uint8_t* image);

// Writes the image_record that a packed image holds into dest, at most
// dest_capacity bytes and never more than the expanded length. Reads no more
// than the packed image's total length. False when the code stream ends
// early or the record would not fit.
bool expand_image(const std::uint8_t* packed, std::uint8_t* dest, std::size_t dest_capacity);

// Checks a packed image read from a file of `available` bytes: its lengths
// agree with its header, its width and height are positive, its phase is
// 0-3, and its code stream expands to exactly the expanded length within the
// stream. Used by loaders before an image is ever drawn.
bool packed_image_valid(const std::uint8_t* packed, std::size_t available);

// Checks an image_record of `available` bytes: positive width and height,
// phase 0-3, and all its rows present.
bool image_record_valid(const std::uint8_t* image, std::size_t available);

}  // namespace qm
