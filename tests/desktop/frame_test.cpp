// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the raster into the window's image: placement, scaling, cutting to
// a small window, and drawing only what changed.
#include "platform/window/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace qm {
namespace {

constexpr std::uint32_t COLOURS[4] = {0x0000AA, 0x00AA00, 0xAA0000, 0xAA5500};
constexpr std::uint32_t UNTOUCHED = 0xDEAD;

VideoMemory noise(unsigned seed) {
    VideoMemory v{};
    std::mt19937 rng(seed);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

void set_pixel(VideoMemory& v, int x, int y, int value) {
    std::uint8_t& b = v[(y % 2) * 8192 + (y / 2) * 80 + x / 4];
    const int shift = 6 - 2 * (x % 4);
    b = static_cast<std::uint8_t>((b & ~(3 << shift)) | (value << shift));
}

// A window image with a margin of guard pixels on every side.
struct Image {
    static constexpr int GUARD = 8;
    int width, height, pitch;
    std::vector<std::uint32_t> store;
    Image(int w, int h) : width(w), height(h), pitch(w + 2 * GUARD), store(pitch * (h + 2 * GUARD), UNTOUCHED) {}
    FrameBuffer frame() { return {store.data() + GUARD * pitch + GUARD, width, height, pitch}; }
    std::uint32_t at(int x, int y) const { return store[(y + GUARD) * pitch + x + GUARD]; }
};

// What each window pixel should be: the raster pixel it enlarges, or the
// border (left as it was).
void expect_picture(const Image& img, const Placement& p, const VideoMemory& v, std::uint32_t border) {
    int wrong = 0;
    for (int y = -Image::GUARD; y < img.height + Image::GUARD; ++y)
        for (int x = -Image::GUARD; x < img.width + Image::GUARD; ++x) {
            const bool in_frame = x >= 0 && y >= 0 && x < img.width && y < img.height;
            const int rx = x - p.x, ry = y - p.y;
            std::uint32_t want = in_frame ? border : UNTOUCHED;
            // The raster pixel whose block holds the window pixel's centre.
            if (in_frame && rx >= 0 && ry >= 0 && rx < p.w && ry < p.h)
                want = COLOURS[raster_pixel(v, static_cast<int>((rx + 0.5) * 320 / p.w),
                                            static_cast<int>((ry + 0.5) * 200 / p.h))];
            if (img.at(x, y) != want && ++wrong <= 3) ADD_FAILURE() << "window pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

// The common screens, and windows about their insides.
constexpr std::pair<int, int> SCREENS[] = {{800, 600},  {1024, 768},  {1280, 720},  {1280, 800},
                                           {1366, 768}, {1920, 1080}, {2560, 1440}, {3840, 2160},
                                           {1366, 728}, {1920, 1040}, {651, 421}};

TEST(Frame, ThePictureFillsTheLimitingSideAtTheMonitorShapeCentred) {
    for (auto [w, h] : SCREENS) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Placement p = place_picture(w, h);
        // At least 95 % of the side that limits a 4:3 picture.
        const double limit = std::min(w / 4.0, h / 3.0);
        EXPECT_GE(std::min(p.w / 4.0, p.h / 3.0), 0.95 * limit);
        EXPECT_LE(p.w, w);
        EXPECT_LE(p.h, h);
        // The shape of a 4:3 monitor, to a pixel.
        EXPECT_NEAR(p.w * 3.0 / 4.0, p.h, 1.0);
        // Centred, to a pixel.
        EXPECT_NEAR(p.x, w - p.x - p.w, 1);
        EXPECT_NEAR(p.y, h - p.y - p.h, 1);
    }
    // Where the old whole-number rule drew a quarter of the screen.
    EXPECT_EQ(place_picture(1366, 768).h, 768);
    EXPECT_EQ(place_picture(1024, 768).w, 1024);
    // A window smaller than the picture shows it at one pixel each, cut.
    const Placement small = place_picture(100, 50);
    EXPECT_EQ(small.w, 320);
    EXPECT_EQ(small.h, 200);
    EXPECT_EQ(small.x, -110);
    EXPECT_EQ(small.y, -75);
}

TEST(Frame, EveryRasterPixelIsASolidBlockAndTheBlocksDifferByOnePixelAtMost) {
    // A checkerboard: every raster pixel differs from its four neighbours,
    // so each run of one colour along a window row or column is one block.
    VideoMemory board{};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) set_pixel(board, x, y, 1 + (x + y) % 2);
    for (auto [w, h] : SCREENS) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Placement p = place_picture(w, h);
        Image img(w, h);
        fill_frame(img.frame(), COLOURS[0]);
        draw_picture(img.frame(), p, board, COLOURS, WHOLE_RASTER);
        auto runs = [&](bool across, int line) {
            std::vector<int> lengths;
            const int n = across ? p.w : p.h;
            for (int i = 0, run = 1; i < n; ++i, ++run) {
                const auto at = [&](int k) {
                    return across ? img.at(p.x + k, p.y + line) : img.at(p.x + line, p.y + k);
                };
                if (i + 1 == n || at(i + 1) != at(i)) {
                    lengths.push_back(run);
                    run = 0;
                }
            }
            return lengths;
        };
        for (bool across : {true, false}) {
            const std::vector<int> lengths = runs(across, across ? p.h / 2 : p.w / 2);
            const int count = across ? 320 : 200;
            ASSERT_EQ(static_cast<int>(lengths.size()), count) << (across ? "columns" : "rows");
            const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
            EXPECT_LE(*longest - *shortest, 1) << (across ? "columns" : "rows");
            EXPECT_EQ(*shortest, (across ? p.w : p.h) / count);
        }
    }
}

TEST(Frame, EveryWindowPixelShowsTheRasterPixelItEnlargesAndNothingOutsideIsWritten) {
    const VideoMemory v = noise(1);
    for (auto [w, h] : {std::pair{651, 421}, std::pair{1280, 1000}, std::pair{100, 50}, std::pair{330, 90}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Image img(w, h);
        fill_frame(img.frame(), COLOURS[0]);
        const Placement p = place_picture(w, h);
        const WindowRect r = draw_picture(img.frame(), p, v, COLOURS, WHOLE_RASTER);
        expect_picture(img, p, v, COLOURS[0]);
        // The rectangle reported is the part of the frame drawn.
        EXPECT_EQ(r.x, std::max(0, p.x));
        EXPECT_EQ(r.w, std::min(w, p.x + p.w) - r.x);
        EXPECT_EQ(r.h, std::min(h, p.y + p.h) - std::max(0, p.y));
    }
}

TEST(Frame, TheChangedBoxHoldsEveryChangedPixel) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        PixelBox want;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"the first pixel", {{0, 0}}, {0, 0, 3, 0}},
        {"the last pixel", {{319, 199}}, {316, 199, 319, 199}},
        {"an odd and an even row", {{5, 1}, {300, 150}}, {4, 1, 303, 150}},
    };
    const VideoMemory before = noise(2);
    for (const auto& c : cases) {
        VideoMemory after = before;
        for (auto [x, y] : c.pixels) set_pixel(after, x, y, raster_pixel(before, x, y) ^ 1);
        const PixelBox got = changed_pixels(before, after);
        EXPECT_EQ(got.empty(), c.want.empty()) << c.what;
        if (got.empty() || c.want.empty()) continue;
        EXPECT_EQ(got.x0, c.want.x0) << c.what;
        EXPECT_EQ(got.y0, c.want.y0) << c.what;
        EXPECT_EQ(got.x1, c.want.x1) << c.what;
        EXPECT_EQ(got.y1, c.want.y1) << c.what;
    }
}

TEST(Frame, DrawingOnlyTheChangeGivesTheSameWindowAsDrawingAll) {
    const VideoMemory before = noise(3);
    VideoMemory after = before;
    // A blinking cursor's cell, and a stroke at the picture's corner.
    for (int y = 120; y < 128; ++y)
        for (int x = 37; x < 43; ++x) set_pixel(after, x, y, 3 - raster_pixel(before, x, y));
    set_pixel(after, 319, 0, 3 - raster_pixel(before, 319, 0));
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{200, 150}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Placement p = place_picture(w, h);
        Image img(w, h);
        fill_frame(img.frame(), COLOURS[0]);
        draw_picture(img.frame(), p, before, COLOURS, WHOLE_RASTER);
        draw_picture(img.frame(), p, after, COLOURS, changed_pixels(before, after));
        expect_picture(img, p, after, COLOURS[0]);
    }
}

}  // namespace
}  // namespace qm
