// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "test_support.h"

namespace qm {
namespace {

using test::image_from_rows;

// Drawing routines are run on a 320 x 200 screen of two-bit pixels, four to a byte with the
// leftmost in the top bits, and the result is read back pixel by pixel or compared as whole video
// memory. Images are byte records with a six-byte header of width, height and phase, where phase
// is the position of the first pixel within its byte; image_from_rows builds them from rows of
// digits. Packed images take a further step, with packed_image_valid checking them and
// expand_image unpacking them. Random screens come from fixed seeds, so a failure repeats on the
// next run.
int pixel(const VideoMemory& v, int x, int y) { return raster_pixel(v, x, y); }

// The low eight bits of each generator value are kept. The same seed gives the same screen on each
// run.
void fill_random(VideoMemory& v, unsigned seed) {
    std::mt19937 rng(seed);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
}

// Even rows lie in the first bank and odd rows in the second, which starts at 8192; within a bank
// a row takes 80 bytes. Row 199 is therefore at 8192 + 99 x 80 = 16112.
TEST(Raster, RowLayoutIsInterleaved) {
    EXPECT_EQ(row_offset(0), 0);
    EXPECT_EQ(row_offset(1), 8192);
    EXPECT_EQ(row_offset(2), 80);
    EXPECT_EQ(row_offset(199), 8192 + 99 * 80);
    VideoMemory v{};
    // Corners are inclusive: columns 0 to 3 of row 1 in colour 3 fill exactly one byte of the
    // second bank, and byte 0 must stay clear.
    fill_rect(v, 0, 1, 3, 1, 3);
    EXPECT_EQ(v[8192], 0xFF);
    EXPECT_EQ(v[0], 0x00);
}

TEST(Raster, GetImageClearsPaddingAndRecordsPhase) {
    VideoMemory v;
    v.fill(0xFF);
    // Columns 3 to 4 and rows 10 to 12 make a 2 x 3 image. It starts at position 3 of a byte, so
    // even two pixels need two bytes a row, after the six of the header.
    std::vector<std::uint8_t> img(6 + 3 * 2);
    get_image(v, 3, 10, 4, 12, img.data());
    EXPECT_EQ(image_width(img.data()), 2);
    EXPECT_EQ(image_height(img.data()), 3);
    EXPECT_EQ(image_phase(img.data()), 3);
    EXPECT_EQ(image_row_bytes(img.data()), 2);
    for (int r = 0; r < 3; ++r) {
        // Pixel 3 is in the lowest two bits of the first byte and pixel 4 in the highest two of
        // the second. The screen around them was all ones, so those bits must have been masked
        // off.
        EXPECT_EQ(img[6 + r * 2], 0x03);
        EXPECT_EQ(img[6 + r * 2 + 1], 0xC0);
    }
}

TEST(Raster, GetThenPutRestoresAndCopiesExactly) {
    VideoMemory v;
    fill_random(v, 1);
    const VideoMemory before = v;
    // Columns 13 to 35 are 23 pixels, rows 40 to 46 are 7, and 13 mod 4 gives phase 1.
    std::vector<std::uint8_t> img(image_record_size(23, 7, 1));
    get_image(v, 13, 40, 35, 46, img.data());
    put_image(v, img.data(), 13, 40, PUT_COPY);
    EXPECT_EQ(v, before);
    // At another place every pixel of the rectangle arrives and the pixels
    // around it in partly covered bytes stay.
    put_image(v, img.data(), 102, 81, PUT_COPY);
    // Column 102 is position 2 in its byte while the image has phase 1, so this copy has to shift.
    // Its first byte covers columns 100 to 103 and its last 124 to 127, so pixels on both sides
    // share a byte with the image and must survive.
    for (int y = 80; y <= 88; ++y)
        for (int x = 96; x <= 130; ++x) {
            bool inside = x >= 102 && x < 125 && y >= 81 && y < 88;
            // Inside, the target is mapped back to its source: (102, 81) came from (13, 40). The
            // copy onto itself changed nothing, so the earlier screen still holds the right
            // values.
            int expected = inside ? pixel(before, x - 102 + 13, y - 81 + 40) : pixel(before, x, y);
            ASSERT_EQ(pixel(v, x, y), expected) << x << "," << y;
        }
}

// Draws a random image of width x height and phase at (x, y) over a random
// screen in mode and checks every pixel in and around it against the pixel
// rule.
void expect_pixel_rule(std::mt19937& rng, int width, int height, int phase, int x, int y, int mode) {
    // Each character is a pixel value from '0' to '3', which also serves as the expected image
    // when the result is checked.
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '0'));
    for (auto& row : rows)
        for (auto& c : row) c = static_cast<char>('0' + rng() % 4);
    auto img = image_from_rows(rows, phase);
    VideoMemory v;
    fill_random(v, static_cast<unsigned>(rng()));
    const VideoMemory before = v;
    put_image(v, img.data(), x, y, mode);
    // The checked area reaches one row above and below and five columns to each side, cut off at
    // the screen's edges. Five columns is more than one byte of neighbours.
    for (int py = std::max(0, y - 1); py < std::min(SCREEN_HEIGHT, y + height + 1); ++py)
        for (int px = std::max(0, x - 5); px < std::min(SCREEN_WIDTH, x + width + 5); ++px) {
            int old = pixel(before, px, py);
            int expected = old;
            if (py >= y && py < y + height && px >= x && px < x + width) {
                int ip = rows[static_cast<std::size_t>(py - y)][static_cast<std::size_t>(px - x)] - '0';
                // For an old pixel 2 and an image pixel 3, copying gives 3, XOR gives 1 and AND
                // gives 2.
                expected = mode == PUT_COPY ? ip : mode == PUT_XOR ? (old ^ ip) : (old & ip);
            }
            ASSERT_EQ(pixel(v, px, py), expected) << "width " << width << " height " << height << " phase " << phase
                                                  << " at " << x << "," << y << " mode " << mode;
        }
    // No other byte of video memory changes, the unused ends of the two
    // banks included.
    VideoMemory others = v;
    // The rows examined above are put back whole, so a difference that remains lies in another row
    // or in a bank's unused end. 100 rows of 80 bytes take 8000 of the 8192 in the first bank.
    for (int py = std::max(0, y - 1); py < std::min(SCREEN_HEIGHT, y + height + 1); ++py)
        std::copy_n(before.begin() + row_offset(py), VIDEO_ROW_BYTES, others.begin() + row_offset(py));
    ASSERT_EQ(others, before) << "width " << width << " at " << x << "," << y;
}

// Every mode and shift direction against the pixel rule, at every target
// position and phase, for narrow and wide images, in the middle of the
// screen and against its right and bottom edges and either bank.
TEST(Raster, PutImageFollowsThePixelRule) {
    std::mt19937 rng(7);
    for (int width : {1, 2, 3, 4, 5, 7, 9, 16, 29, 33, 36, 61, 64, 100, 316})
        for (int phase = 0; phase < 4; ++phase)
            for (int column = 0; column < 4; ++column)
                for (int mode : {PUT_COPY, PUT_XOR, PUT_AND}) {
                    // The base is a multiple of 4, so column is also the position within the byte.
                    // It is 40 except for width 316, where it is 0 and the image still ends at
                    // column 319 when column is 3.
                    const int left = std::min(40, 316 - width) + column;
                    expect_pixel_rule(rng, width, 3, phase, left, 21, mode);
                    const int right = SCREEN_WIDTH - width - column;
                    // The image is 1 + column rows high and starts at row 199 - column, so it ends
                    // on the last row, and the starting bank alternates.
                    expect_pixel_rule(rng, width, 1 + column, phase, right, SCREEN_HEIGHT - 1 - column, mode);
                    expect_pixel_rule(rng, width, 2, phase, right, 0, mode);
                }
    // An image of the whole screen touches all four edges at once.
    for (int mode : {PUT_COPY, PUT_XOR, PUT_AND}) expect_pixel_rule(rng, 320, 200, 0, 0, 0, mode);
}

TEST(Raster, PutImageEdgeCases) {
    // Phase 3 drawn at position 0 shifts left; phase 0 width 2 at position
    // 3 spans two screen bytes.
    VideoMemory v{};
    auto narrow = image_from_rows({"12"}, 3);
    // At phase 3 the two pixels lie in two bytes of the image but go into one screen byte, at
    // positions 0 and 1.
    put_image(v, narrow.data(), 8, 0, PUT_COPY);
    EXPECT_EQ(pixel(v, 8, 0), 1);
    EXPECT_EQ(pixel(v, 9, 0), 2);
    auto wide = image_from_rows({"31"}, 0);
    put_image(v, wide.data(), 11, 2, PUT_COPY);
    EXPECT_EQ(pixel(v, 11, 2), 3);
    EXPECT_EQ(pixel(v, 12, 2), 1);
    // One pixel wide, five rows, phase 3, at (0, 20).
    auto column = image_from_rows({"1", "2", "3", "1", "2"}, 3);
    put_image(v, column.data(), 0, 20, PUT_COPY);
    // Five rows in a column cross between the banks four times, so a wrong row step shows up here.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(pixel(v, 0, 20 + r), "12312"[r] - '0');
    EXPECT_EQ(pixel(v, 1, 20), 0);
    // A four-pixel image at x = 4 replaces its whole byte.
    v.fill(0xFF);
    auto four = image_from_rows({"0120"});
    put_image(v, four.data(), 4, 0, PUT_COPY);
    // The pixels 0, 1, 2, 0 are the bits 00 01 10 00, or 0x18. Over a screen of ones, leftover
    // bits would show.
    EXPECT_EQ(v[1], 0x18);
}

TEST(Raster, XorTwiceRestoresAndAndWithThreeKeeps) {
    VideoMemory v;
    fill_random(v, 3);
    const VideoMemory before = v;
    auto img = image_from_rows({"0123012", "3333111", "2020202"}, 2);
    put_image(v, img.data(), 57, 99, PUT_XOR);
    // Without this, a put_image that drew nothing would pass the restore check that follows.
    EXPECT_NE(v, before);
    put_image(v, img.data(), 57, 99, PUT_XOR);
    EXPECT_EQ(v, before);
    auto threes = image_from_rows({"33333", "33333"}, 1);
    // Three is binary 11, so AND with it leaves each pixel as it was. The screen must already be
    // back in its first state here.
    put_image(v, threes.data(), 10, 10, PUT_AND);
    EXPECT_EQ(v, before);
    put_image(v, img.data(), 57, 99, 2);  // not a mode: nothing drawn
    EXPECT_EQ(v, before);
}

TEST(Raster, PutImageOffTheScreenDrawsNothing) {
    VideoMemory v{};
    auto img = image_from_rows({"33", "33"});
    // Each position puts the 2 x 2 image one pixel over a different edge: left, right, bottom and
    // top. It is refused whole and not clipped, so even the part that would fit is absent.
    for (auto [x, y] : {std::pair{-1, 0}, {319, 0}, {0, 199}, {0, -1}}) put_image(v, img.data(), x, y, PUT_COPY);
    EXPECT_EQ(v, VideoMemory{});
    // The last place where the image fits, ending exactly in the bottom right corner.
    put_image(v, img.data(), 318, 198, PUT_COPY);
    EXPECT_EQ(pixel(v, 319, 199), 3);
}

TEST(Raster, FillRectAndLines) {
    VideoMemory v{};
    // Only the low two bits of the colour count: 5 draws as 1, which in the first position of the
    // byte is 0x40.
    fill_rect(v, 0, 0, 0, 0, 5);
    EXPECT_EQ(pixel(v, 0, 0), 1);
    EXPECT_EQ(v[0], 0x40);
    fill_rect(v, 5, 3, 6, 3, 2);  // inside one byte
    // Byte 1 holds columns 4 to 7, and colour 2 in its middle two gives 00 10 10 00, or 0x28.
    EXPECT_EQ(v[row_offset(3) + 1], 0x28);
    // Both ends fall inside partly covered bytes, and three rows reach into both banks. The
    // columns just outside, 1 and 318, must stay clear.
    fill_rect(v, 2, 9, 317, 11, 3);
    for (int y = 9; y <= 11; ++y) {
        EXPECT_EQ(pixel(v, 1, y), 0);
        EXPECT_EQ(pixel(v, 2, y), 3);
        EXPECT_EQ(pixel(v, 317, y), 3);
        EXPECT_EQ(pixel(v, 318, y), 0);
    }
    VideoMemory l{};
    // A line whose ends coincide is one pixel; the count over the whole screen shows that nothing
    // else was set.
    draw_line(l, 5, 5, 5, 5, 2);
    int set = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) set += pixel(l, x, y) != 0;
    EXPECT_EQ(set, 1);
    // Drawn from right to left, the line still includes both of its ends.
    draw_line(l, 10, 7, 2, 7, 1);
    for (int x = 0; x < 14; ++x) EXPECT_EQ(pixel(l, x, 7), (x >= 2 && x <= 10) ? 1 : 0);
    VideoMemory d{};
    draw_line(d, 0, 0, 3, 1, 3);
    // The row changes halfway, between columns 1 and 2. A pixel is at most 3, so a sum of 12 means
    // that all four are set.
    EXPECT_EQ(pixel(d, 0, 0) + pixel(d, 1, 0) + pixel(d, 2, 1) + pixel(d, 3, 1), 12);
    EXPECT_EQ(pixel(d, 2, 0), 0);
    draw_line(d, 0, 10, 2, 12, 1);
    EXPECT_EQ(pixel(d, 1, 11), 1);
    EXPECT_EQ(pixel(d, 2, 12), 1);
}

TEST(Raster, FlipMirrorsAndTwiceRestores) {
    auto img = image_from_rows({"12301", "00320"}, 1);
    const auto before = img;
    flip_image(img.data());
    // Width 5 at phase 1 occupies positions 1 to 5 of the eight in two bytes. Mirrored, that
    // becomes 2 to 6, hence phase 2.
    EXPECT_EQ(image_phase(img.data()), 2);
    VideoMemory v{};
    put_image(v, img.data(), 8, 0, PUT_COPY);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pixel(v, 8 + i, 0), "10321"[i] - '0');
        EXPECT_EQ(pixel(v, 8 + i, 1), "02300"[i] - '0');
    }
    flip_image(img.data());
    // The whole record is compared, so the phase and the padding bits have to return as well as
    // the pixels.
    EXPECT_EQ(img, before);
}

// Puts a four-byte prefix before the image header and the codes: the total length, which counts
// the prefix itself, and the length after expansion. Eight bytes of header and codes give a total
// of 12.
std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& header_and_stream, int expanded) {
    std::vector<std::uint8_t> p{0, 0, 0, 0};
    for (std::uint8_t b : header_and_stream) p.push_back(b);
    // Written once all bytes are in, since only then is the size final and the data pointer
    // settled.
    write_word(p.data(), static_cast<int>(p.size()));
    write_word(p.data() + 2, expanded);
    return p;
}

TEST(Raster, ExpandImageRunLengthCodes) {
    // A 12 x 1 image (3 bytes) from one repeat: 0x80 0x55.
    auto p = packed({12, 0, 1, 0, 0, 0, 0x80, 0x55}, 9);
    // The header passes through uncoded, so the result is its 6 bytes plus 3 of pixels. A code
    // from 0x80 up repeats the next byte code - 0x80 + 3 times, which makes 0x80 three copies.
    std::vector<std::uint8_t> out(9);
    ASSERT_TRUE(packed_image_valid(p.data(), p.size()));
    ASSERT_TRUE(expand_image(p.data(), out.data(), out.size()));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{12, 0, 1, 0, 0, 0, 0x55, 0x55, 0x55}));
    // 128 literal bytes, then 130 repeats: an 8 x 129 image of two bytes a row.
    std::vector<std::uint8_t> body{8, 0, 129, 0, 0, 0, 0x7F};
    // A code below 0x80 is followed by code + 1 literal bytes, so 0x7F introduces 128. Counting
    // values reveal a byte lost or out of order.
    for (int i = 0; i < 128; ++i) body.push_back(static_cast<std::uint8_t>(i));
    body.push_back(0xFF);
    body.push_back(0xAA);
    // 0xFF is the longest repeat, 127 + 3 = 130. With the literals that makes 258 bytes, two for
    // each of the 129 rows.
    auto big = packed(body, 6 + 258);
    std::vector<std::uint8_t> out2(264);
    ASSERT_TRUE(packed_image_valid(big.data(), big.size()));
    ASSERT_TRUE(expand_image(big.data(), out2.data(), out2.size()));
    for (int i = 0; i < 128; ++i) EXPECT_EQ(out2[6 + i], i);
    for (int i = 128; i < 258; ++i) EXPECT_EQ(out2[6 + i], 0xAA);
}

TEST(Raster, DamagedPackedImagesAreRefused) {
    // stream_broken: the code stream itself cannot be expanded.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool stream_broken;
    };
    // In the broken streams, 0x01 promises two literals where one follows, 0x80 yields 6 + 3 = 9
    // bytes where 10 are declared, and 0x81 yields four copies and overruns 9. The next two have
    // sound codes under an impossible width or phase, and the last ends within the image header.
    const Case cases[] = {
        {"stream ends early", packed({12, 0, 1, 0, 0, 0, 0x01, 0x55}, 9), true},
        {"expanded length disagrees with header", packed({12, 0, 1, 0, 0, 0, 0x80, 0x55}, 10), true},
        {"run overshoots", packed({12, 0, 1, 0, 0, 0, 0x81, 0x55}, 9), true},
        {"zero width", packed({0, 0, 1, 0, 0, 0, 0x80, 0x55}, 9), false},
        {"phase 4", packed({12, 0, 1, 0, 4, 0, 0x80, 0x55}, 9), false},
        {"too short for a header", {8, 0, 9, 0, 1, 0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(packed_image_valid(c.bytes.data(), c.bytes.size())) << c.what;
        // Sixteen bytes is more than any case declares, so a refusal comes from the stream and not
        // from lack of room.
        std::vector<std::uint8_t> out(16);
        if (c.stream_broken) {
            EXPECT_FALSE(expand_image(c.bytes.data(), out.data(), out.size())) << c.what;
        }
    }
    // A total length beyond what was read.
    auto p = packed({12, 0, 1, 0, 0, 0, 0x80, 0x55}, 9);
    // The length field says 12 while 11 bytes are offered.
    EXPECT_FALSE(packed_image_valid(p.data(), p.size() - 1));
    // A destination too small.
    std::vector<std::uint8_t> small(8);
    // The image is valid but expands to 9 bytes, one more than the destination holds.
    EXPECT_FALSE(expand_image(p.data(), small.data(), small.size()));
}

TEST(Raster, GraphicsModeAndColours) {
    test::Machine m;
    // A pattern that is not zero, so the check below proves that setting the mode clears the
    // screen.
    m.platform.video().fill(0x5A);
    set_graphics_mode(m.platform, 0);
    EXPECT_EQ(m.platform.video_state().mode, 4);
    EXPECT_EQ(m.platform.video_state().cursor_start, 0x20);
    EXPECT_EQ(m.platform.video_state().background, 0);
    EXPECT_EQ(m.platform.video(), VideoMemory{});
    set_colours(m.platform, 19, 0);
    // 19 is 16 + 3: the low part selects background colour 3, and the 16 brightens the other
    // colours. Without it, as in the call with 1 below, pixel 2 has the plain red 0xAA0000.
    EXPECT_EQ(pixel_colour(m.platform.video_state(), 0), 0x00AAAAu);
    EXPECT_EQ(pixel_colour(m.platform.video_state(), 3), 0xFFFF55u);  // intensified palette 0
    set_colours(m.platform, 1, 0);
    EXPECT_EQ(pixel_colour(m.platform.video_state(), 0), 0x0000AAu);
    EXPECT_EQ(pixel_colour(m.platform.video_state(), 2), 0xAA0000u);
}

}  // namespace
}  // namespace qm
