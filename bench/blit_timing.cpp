// SPDX-License-Identifier: GPL-3.0-or-later
// The blits' speed on one fixed work, built both for the desktop and as
// WebAssembly, so the two can be held against each other: a 64 x 48 blit in
// each mode at every target column (and a phase 3 image shifted left), and
// a whole redraw of 600 objects. Prints one line a case:
//   put_image MODE PHASE COLUMN NS_PER_BLIT
//   redraw_600 MS_PER_REDRAW
// bench/browser_blit.sh runs both builds and prints their ratios; the
// browser benchmark (tests/web/bench.mjs) runs this file in Chromium.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/blit_work.h"
#include "scene/objects.h"
#include "screen/raster.h"

namespace {

using namespace qm;

// Keeps the compiler from dropping work whose result nothing reads.
std::uint8_t checksum(const VideoMemory& video) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : video) sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shortest of several runs of `reps` calls of f, in seconds a call.
template <typename F>
double best_seconds(int reps, F&& f) {
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) f();
        best = std::min(best, seconds_since(start) / reps);
    }
    return best;
}

}  // namespace

int main() {
    unsigned sink = 0;
    struct blit_case {
        int phase, column;
    };
    const blit_case cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {3, 1}};
    for (int mode : {PUT_COPY, PUT_XOR, PUT_AND})
        for (const blit_case c : cases) {
            const auto img = bench::random_image(64, 48, c.phase);
            VideoMemory video{};
            const double each = best_seconds(20000, [&] { put_image(video, img.data(), 100 + c.column, 50, mode); });
            sink += checksum(video);
            std::printf("put_image %d %d %d %.1f\n", mode, c.phase, c.column, each * 1e9);
        }
    bench::Scene scene;
    Program& p = *scene.program;
    const double redraw = best_seconds(50, [&] {
        mark_all(p);
        redraw_marked(p);
    });
    sink += checksum(p.video);
    std::printf("redraw_600 %.3f\n", redraw * 1e3);
    std::fprintf(stderr, "(checksum %u)\n", sink);
    return 0;
}
