// SPDX-License-Identifier: GPL-3.0-or-later
// The work the blit benchmarks do, shared by the desktop's benchmarks and
// the blit timing run in the browser: a random image record, and the scene
// the redraws draw, 600 objects of mixed kinds and depths (the most a
// picture file holds) on a headless program.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "scene/objects.h"
#include "screen/raster.h"

namespace bench {

using namespace qm;

// An image record of width x height and phase with random pixels.
inline std::vector<std::uint8_t> random_image(int width, int height, int phase) {
    std::vector<std::uint8_t> img(image_record_size(width, height, phase));
    write_word(img.data(), width);
    write_word(img.data() + 2, height);
    write_word(img.data() + 4, phase);
    std::mt19937 rng(1);
    for (std::size_t i = IMAGE_HEADER_BYTES; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(rng());
    return img;
}

inline constexpr int OBJECTS = 600;

// The mask's bytes: the screen kept in a third of them.
inline std::uint8_t mask_byte(std::size_t i) { return (i / 7) % 3 == 0 ? 0xFF : 0x00; }

// A packed image of w x h with runs and literal stretches, as the object
// graphics have; as theirs, the image is 0 where the mask keeps the screen.
inline image_bytes packed_object(int w, int h, std::mt19937& rng, bool mask) {
    std::vector<std::uint8_t> record(image_record_size(w, h, 0));
    write_word(record.data(), w);
    write_word(record.data() + 2, h);
    write_word(record.data() + 4, 0);
    for (std::size_t i = IMAGE_HEADER_BYTES; i < record.size(); ++i)
        record[i] = mask ? mask_byte(i) : static_cast<std::uint8_t>(rng() & 0x55 & ~mask_byte(i));
    image_bytes out(4, 0);
    out.insert(out.end(), record.begin(), record.begin() + IMAGE_HEADER_BYTES);
    for (std::size_t i = IMAGE_HEADER_BYTES; i < record.size();) {
        std::size_t run = 1;
        while (i + run < record.size() && run < 130 && record[i + run] == record[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(0x80 + run - 3));
            out.push_back(record[i]);
            i += run;
        } else {
            const std::size_t n = std::min<std::size_t>(16, record.size() - i);
            out.push_back(static_cast<std::uint8_t>(n - 1));
            out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(i),
                       record.begin() + static_cast<std::ptrdiff_t>(i + n));
            i += n;
        }
    }
    write_word(out.data(), static_cast<int>(out.size()));
    write_word(out.data() + 2, static_cast<int>(record.size()));
    return out;
}

struct Scene {
    HeadlessPlatform platform;
    std::unique_ptr<Program> program;
    std::vector<placed_object*> objects;

    Scene() {
        platform.set_video_mode(4);
        program = std::make_unique<Program>(platform);
        Program& p = *program;
        std::mt19937 rng(7);
        for (int k = 0; k < OBJECTS_PER_SET; ++k) {
            // Level 0 from 24 x 18 up to about 80 x 60; smaller farther away.
            const int w0 = 24 + (k * 7) % 57, h0 = 18 + (k * 5) % 43;
            for (int level = 0; level < 3; ++level) {
                const int w = w0 * (3 - level) / 3 + 4, h = h0 * (3 - level) / 3 + 3;
                size_record& s =
                    p.scene.model.kinds[static_cast<std::size_t>(k)].sizes[static_cast<std::size_t>(level)];
                image_bytes image = packed_object(w, h, rng, false);
                s.set_images(std::move(image), packed_object(w, h, rng, true));
                s.half_width = w / 2;
                s.half_height = h / 2;
            }
        }
        for (int i = 0; i < OBJECTS; ++i) {
            const int kind = static_cast<int>(rng() % OBJECTS_PER_SET);
            const int depth = static_cast<int>(rng() % DEPTH_COUNT);
            const size_record& s = p.scene.model.kinds[static_cast<std::size_t>(kind)]
                                       .sizes[static_cast<std::size_t>(size_level_for_depth(depth))];
            const int x = s.half_width + static_cast<int>(rng() % static_cast<unsigned>(320 - 2 * s.half_width));
            const int y = s.half_height + static_cast<int>(rng() % static_cast<unsigned>(155 - 2 * s.half_height));
            placed_object* o = new_object(p, kind, x, y, depth, static_cast<int>(rng() % 2));
            put_in_front_of_depth(p, o);
            objects.push_back(o);
        }
        count_objects(p);
    }
};

}  // namespace bench
