// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of redrawing a full scene: 600 objects of mixed kinds and depths,
// the most a picture file holds. A whole redraw (mark_all + redraw_marked)
// is measured against copying the same 1,200 images' rows with memcpy in
// the same run, and one editor move (move_object) against a whole redraw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "bench/blit_work.h"
#include "scene/objects.h"
#include "screen/raster.h"

namespace {

using namespace qm;
using bench::OBJECTS;
using bench::Scene;

// Seconds for copying, row by row as a blit moves them, the bytes of every
// object's mask and image once: 1,200 blits at memcpy speed, the bound a
// redraw is held to.
double row_copy_seconds(Scene& s) {
    Program& p = *s.program;
    auto& m = p.scene.model;
    // The copied bytes are filler, since only the amount moved matters. The source must hold the
    // largest mask or image, and the 128 bytes past the screen's 16384 give rows near its end some
    // room.
    std::vector<std::uint8_t> screen(16384 + 128), bytes(IMAGE_HEADER_BYTES + MASK_BUFFER_BYTES, 0x5A);
    const int reps = 50;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        for (const placed_object* o : s.objects) {
            const size_record& sz = m.kinds[static_cast<std::size_t>(o->kind)]
                                        .sizes[static_cast<std::size_t>(size_level_for_depth(o->depth))];
            for (const image_bytes* packed : {&sz.mask(), &sz.image()}) {
                // Only the header of the packed image is read, for its row length and height;
                // nothing is expanded, so the time is that of the copying alone.
                const std::uint8_t* header = packed_header(packed->data());
                const std::size_t row = static_cast<std::size_t>(image_row_bytes(header));
                const std::uint8_t* src = bytes.data() + IMAGE_HEADER_BYTES;
                // The target starts at the whole byte holding the object's left edge; the
                // remainder of left / 4 is dropped, so no copy needs a shift.
                for (int y = 0; y < image_height(header); ++y, src += row)
                    std::memcpy(screen.data() + static_cast<std::size_t>(row_offset(o->top + y)) +
                                    static_cast<std::size_t>(o->left / 4),
                                src, row);
            }
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

// Goal for a whole redraw of 600 objects.
constexpr double REDRAW_GOAL_MS = 0.25;

void BM_redraw_600(benchmark::State& state) {
    Scene s;
    Program& p = *s.program;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Marking is timed together with drawing, and is repeated in every round so that each one
        // redraws the whole scene.
        mark_all(p);
        redraw_marked(p);
        benchmark::DoNotOptimize(p.video.data());
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["ms_per_redraw"] = each * 1e3;
    // The yardstick is measured on the same scene after the timed loop. Above 1 means slower than
    // bare row copies.
    state.counters["x_row_copy"] = each / row_copy_seconds(s);
    state.counters["x_goal"] = each * 1e3 / REDRAW_GOAL_MS;
}
BENCHMARK(BM_redraw_600)->Unit(benchmark::kMillisecond);

// Seconds for one whole redraw of the scene.
double redraw_seconds(Program& p) {
    const int reps = 200;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        mark_all(p);
        redraw_marked(p);
        benchmark::DoNotOptimize(p.video.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

// Goal for one move among 600 objects, as a share of one whole redraw.
constexpr double MOVE_GOAL_OF_REDRAW = 0.3;

// One "move": the object steps 3 columns and one depth back and forth, as
// the editor moves it. x_bound is its time over 0.3 of a whole redraw in
// the same run; overlapped, the objects its two places touch.
void BM_move_in_600(benchmark::State& state) {
    Scene s;
    Program& p = *s.program;
    placed_object* o = s.objects[300];
    mark_all(p);
    redraw_marked(p);
    int step = 1;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int depth = o->depth + step;
        if (depth < 0 || depth >= DEPTH_COUNT) depth = o->depth - step;
        move_object(p, o, o->x + 3 * step, o->y, depth);
        step = -step;
        benchmark::DoNotOptimize(p.video.data());
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    int overlapped = 0;
    for (const placed_object* q : s.objects) {
        if (q == o) continue;
        const bool meets =
            q->left <= o->right + 3 && o->left - 3 <= q->right && q->top <= o->bottom && o->top <= q->bottom;
        overlapped += meets ? 1 : 0;
    }
    const double redraw = redraw_seconds(p);
    state.counters["ms_per_move"] = each * 1e3;
    state.counters["x_redraw"] = each / redraw;
    state.counters["x_bound"] = each / (redraw * MOVE_GOAL_OF_REDRAW);
    state.counters["overlapped"] = overlapped;
    state.counters["x_row_copy"] = each / row_copy_seconds(s);
}
BENCHMARK(BM_move_in_600)->Unit(benchmark::kMillisecond);

}  // namespace
