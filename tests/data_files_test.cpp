// SPDX-License-Identifier: GPL-3.0-or-later
// The program disk as committed: every file the loader reads, in the
// layouts, counts and limits the program relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/shell_state.h"
#include "scene/objects.h"
#include "screen/raster.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The path comes from a build-time macro naming the source tree, so the tests read the committed
// files whatever directory they are run from.
const fs::path DATA = fs::path(QUILLMERE_SOURCE_DIR) / "data";

// Binary mode keeps each byte as stored, with no line-ending translation. A file that cannot be
// opened yields an empty vector instead of an error, so callers notice it through a failed count
// or validity check.
std::vector<std::uint8_t> file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits a file into image_records; false when it is not exactly `count`.
bool split_records(const std::vector<std::uint8_t>& bytes, std::size_t count, std::vector<const std::uint8_t*>& out) {
    // Records lie end to end with no index, so each one's own size leads to the next. The pointers
    // put in out refer into bytes, which must therefore outlive them unchanged.
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Checked against the bytes that remain before the size is asked for, so a truncated last
        // record ends the walk. Stray bytes at the end either fail here or add to the count.
        if (!image_record_valid(bytes.data() + at, bytes.size() - at)) return false;
        out.push_back(bytes.data() + at);
        at += image_record_size(bytes.data() + at);
    }
    return out.size() == count;
}

TEST(ProgramDisk, FontArrowAndZiboFiles) {
    struct Case {
        const char* name;
        std::size_t count;
    };
    for (const Case& c : {Case{"letters.cap", 26}, Case{"letters.alf", 26}, Case{"numerals.num", 10},
                          Case{"punc.pnc", 12}, Case{"char_sq.dat", 4}}) {
        std::vector<const std::uint8_t*> records;
        const auto bytes = file_bytes(DATA / c.name);
        ASSERT_TRUE(split_records(bytes, c.count, records)) << c.name;
        for (const auto* r : records) {
            // One cell: 6 columns apart, and short enough for the third
            // command line (rows 190-199).
            EXPECT_LE(image_width(r), 6) << c.name;
            EXPECT_LE(image_height(r), 10) << c.name;
            EXPECT_EQ(image_height(r), image_height(records[0])) << c.name << ": one height for the font";
        }
    }
    const auto arrow = file_bytes(DATA / "pointer.dat");
    ASSERT_LE(arrow.size(), 22u);
    ASSERT_TRUE(image_record_valid(arrow.data(), arrow.size()));
    EXPECT_LE(image_width(arrow.data()), 10);
    EXPECT_LE(image_height(arrow.data()), 5);

    std::vector<const std::uint8_t*> zibo;
    const auto z = file_bytes(DATA / "z.dat");
    ASSERT_TRUE(split_records(z, 5, zibo));
    // Each picture is a square with one centre pixel and this many pixels on every side: margin 6
    // gives 13 by 13, margin 19 gives 39 by 39.
    const int margins[5] = {6, 9, 12, 16, 19};  // smallest first
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(image_width(zibo[static_cast<std::size_t>(i)]), 2 * margins[i] + 1);
        EXPECT_EQ(image_height(zibo[static_cast<std::size_t>(i)]), 2 * margins[i] + 1);
    }
}

// Builds the file name stem from an object name: at most eight characters, then spaces become
// underscores. "garden gate" would give "garden_g"; a shorter name is not padded.
std::string graphics_base(const char* name) {
    std::string base(name);
    if (base.size() > 8) base.resize(8);
    for (char& ch : base)
        if (ch == ' ') ch = '_';
    return base;
}

TEST(ProgramDisk, ObjectGraphicsOfEverySet) {
    for (int set = 0; set < 3; ++set) {
        for (int kind = 0; kind < OBJECTS_PER_SET; ++kind) {
            const char* name = object_names[set][kind];
            const std::string base = graphics_base(name);
            // The set's own extension is tried first, and .gnx serves only when no such file
            // exists.
            fs::path path = DATA / (base + "." + scene_set_table[set].graphics_ext);
            if (!fs::exists(path)) path = DATA / (base + ".gnx");
            ASSERT_TRUE(fs::exists(path)) << name;
            const auto bytes = file_bytes(path);
            // Runs through the whole file: image then mask for each of three levels, every packed
            // length moving it on. It must end exactly at the file's size.
            std::size_t at = 2;  // the unused word
            int heights[3] = {}, widths[3] = {};
            for (int level = 0; level < 3; ++level) {
                const std::uint8_t* parts[2] = {};
                for (auto& part : parts) {
                    // The offset is compared with the size first, so a file that ends early fails
                    // here before anything past its end is read.
                    ASSERT_TRUE(at < bytes.size() && packed_image_valid(bytes.data() + at, bytes.size() - at))
                        << name << " level " << level;
                    part = bytes.data() + at;
                    at += static_cast<std::size_t>(packed_total_length(part));
                }
                std::vector<std::uint8_t> image(IMAGE_BUFFER_BYTES), mask(MASK_BUFFER_BYTES);
                ASSERT_TRUE(expand_image(parts[0], image.data(), image.size())) << name << ": image fits its buffer";
                ASSERT_TRUE(expand_image(parts[1], mask.data(), mask.size())) << name << ": mask fits its buffer";
                const int w = image_width(image.data()), h = image_height(image.data());
                // The six bytes ahead of the pixels must match, because the loop below uses the
                // image's width, height and phase to find pixels in both buffers.
                ASSERT_EQ(std::vector<std::uint8_t>(mask.begin(), mask.begin() + 6),
                          std::vector<std::uint8_t>(image.begin(), image.begin() + 6))
                    << name << ": image and mask of one size";
                ASSERT_LT(h, 155) << name;
                ASSERT_LT(w, 320) << name;
                // Masks hold 0 on the object and 3 around it; the image is
                // 0 wherever the background shows.
                const int phase = image_phase(image.data()), bytes_per_row = row_bytes(w, phase);
                int object_pixels = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Pixels are packed four to a byte, leftmost in the high bits, and the
                        // phase shifts the row's start. With phase 2 and x 5, slot is 7: the row's
                        // second byte, shift 0.
                        const int slot = phase + x;
                        const std::size_t at_byte = static_cast<std::size_t>(6 + y * bytes_per_row + slot / 4);
                        const int shift = 6 - 2 * (slot % 4);
                        const int m = (mask[at_byte] >> shift) & 3, v = (image[at_byte] >> shift) & 3;
                        ASSERT_TRUE(m == 0 || m == 3) << name;
                        if (m == 3) {
                            ASSERT_EQ(v, 0) << name << " at " << x << "," << y;
                        }
                        // Adds one for each object pixel, so a mask that is background throughout
                        // fails the check after the loop.
                        object_pixels += m == 0;
                    }
                EXPECT_GT(object_pixels, 0) << name;
                heights[level] = h;
                widths[level] = w;
            }
            EXPECT_EQ(at, bytes.size()) << name << ": nothing after the far mask";
            // Levels run from nearest to farthest, and neither side may grow with distance; equal
            // sizes are allowed.
            EXPECT_GE(heights[0], heights[1]) << name;
            EXPECT_GE(heights[1], heights[2]) << name;
            EXPECT_GE(widths[0], widths[1]) << name;
            EXPECT_GE(widths[1], widths[2]) << name;
        }
    }
}

}  // namespace
}  // namespace qm
