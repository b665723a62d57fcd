// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the raster primitives, against memcpy of the same bytes measured
// in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bench/blit_work.h"
#include "screen/raster.h"

namespace {

using namespace qm;
using bench::random_image;

// Seconds per memcpy of `bytes` bytes, in rows of `row` bytes as a screen
// copy would move them.
double memcpy_seconds(std::size_t bytes, std::size_t row) {
    // The buffers hold 16384 bytes, so `bytes` must not exceed that and should be a whole number
    // of rows. The largest request here is the picture area, 80 * 155 = 12400 bytes.
    static std::vector<std::uint8_t> src(16384), dst(16384);
    const int reps = 20000;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        // With `row` equal to `bytes` this is a single memcpy; with rows of 80 the picture area
        // takes 155 of them.
        for (std::size_t off = 0; off < bytes; off += row) std::memcpy(dst.data() + off, src.data() + off, row);
        // Without these two calls the compiler could drop the copies, as nothing reads the
        // destination.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

// `seconds_each` is the time of one iteration, and `bytes` must be what that iteration writes, or
// the ratio compares different amounts of work.
void report(benchmark::State& state, double pixels, std::size_t bytes, std::size_t row, double seconds_each) {
    state.counters["pixels/s"] =
        benchmark::Counter(pixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The memcpy time is measured here, after the benchmark's own loop, so it does not add to the
    // loop's time.
    state.counters["x_memcpy"] = seconds_each / memcpy_seconds(bytes, row);
}

// Seconds for `batch` screen copies of `rows` rows of `row` bytes, the
// bound each blit is held to.
double row_memcpy_batch(std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& dst, std::size_t rows,
                        std::size_t row, int batch) {
    auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < batch; ++b) {
        // Source rows lie close together while target rows are 80 bytes apart, as on the screen.
        // For 48 rows the last one starts at 47 * 80 = 3760, well inside the 16384 bytes of the
        // target.
        for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst.data() + r * 80, src.data() + r * row, row);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 64 x 48 in each mode; the phase and target column choose the shift. Each
// batch of blits is followed by a batch of row copies of the same bytes, so
// the ratio (x_memcpy, goal: at most 1.5 aligned, 1.8 shifted) holds on a
// loaded machine too.
void BM_put_image(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int phase = static_cast<int>(state.range(1));
    const int x = 100 + static_cast<int>(state.range(2));
    auto img = random_image(64, 48, phase);
    VideoMemory video{};
    const std::size_t row = static_cast<std::size_t>(row_bytes(64, phase));
    std::vector<std::uint8_t> src(img.begin() + IMAGE_HEADER_BYTES, img.end()), dst(16384);
    constexpr int BATCH = 64;
    double blit = 0, copy = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < BATCH; ++b) {
            put_image(video, img.data(), x, 50, mode);
            benchmark::DoNotOptimize(video.data());
            benchmark::ClobberMemory();
        }
        blit += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        copy += row_memcpy_batch(src, dst, 48, row, BATCH);
    }
    state.counters["ns_per_blit"] = 1e9 * blit / (static_cast<double>(state.iterations()) * BATCH);
    state.counters["x_memcpy"] = blit / copy;
    state.counters["x_bound"] = blit / copy / ((x & 3) == phase ? 1.5 : 1.8);
}
// Arguments: mode, image phase, target column mod 4.
BENCHMARK(BM_put_image)
    ->ArgNames({"mode", "phase", "col"})
    ->ArgsProduct({{PUT_COPY, PUT_XOR, PUT_AND}, {0}, {0, 1, 2, 3}})
    ->ArgsProduct({{PUT_COPY, PUT_XOR, PUT_AND}, {3}, {1}});

void BM_fill_picture_area(benchmark::State& state) {
    VideoMemory video{};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The corners are inclusive: 0 to 319 and 0 to 154 make the 320 x 155 pixels reported
        // below.
        fill_rect(video, 0, 0, 319, 154, 2);
        benchmark::DoNotOptimize(video.data());
    }
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    report(state, 320.0 * 155, 80 * 155, 80, each);
}
BENCHMARK(BM_fill_picture_area);

// A typical object: 60 x 40 with runs of background and of colour.
void BM_expand_image(benchmark::State& state) {
    const int width = 60, height = 40;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(row_bytes(width, 0) * height));
    // Groups of seven bytes: one of zeros, then two whose values change from byte to byte. Bytes 0
    // to 6 are zero, 7 to 20 vary, 21 to 27 are zero again.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = (i / 7) % 3 == 0 ? 0x00 : static_cast<std::uint8_t>(i * 37);
    // Room for the ten header bytes, filled in after the loop because the packed size is not known
    // before.
    std::vector<std::uint8_t> packed(10);
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t run = 1;
        while (i + run < raw.size() && raw[i + run] == raw[i] && run < 130) ++run;
        // A run of 3 to 130 equal bytes becomes a control byte from 0x80 to 0xFF and the value
        // once. The seven zeros at the start become 0x84, 0x00.
        if (run >= 3) {
            packed.push_back(static_cast<std::uint8_t>(0x80 + run - 3));
            packed.push_back(raw[i]);
            i += run;
        } else {
            // A literal stretch ends at 128 bytes or where three equal bytes begin. A run of three
            // was ruled out above, so at least one byte is taken and `lit - 1` cannot wrap. Bytes
            // 7 to 20 give 14 literals behind a control byte of 0x0D.
            std::size_t lit = 0;
            while (i + lit < raw.size() && lit < 128 &&
                   !(i + lit + 2 < raw.size() && raw[i + lit] == raw[i + lit + 1] && raw[i + lit] == raw[i + lit + 2]))
                ++lit;
            packed.push_back(static_cast<std::uint8_t>(lit - 1));
            packed.insert(packed.end(), raw.begin() + static_cast<long>(i), raw.begin() + static_cast<long>(i + lit));
            i += lit;
        }
    }
    // The first word is the packed size with its header, the second the size once expanded: six
    // header bytes and the pixels. The image's own width, height and phase follow.
    write_word(packed.data(), static_cast<int>(packed.size()));
    write_word(packed.data() + 2, static_cast<int>(6 + raw.size()));
    write_word(packed.data() + 4, width);
    write_word(packed.data() + 6, height);
    write_word(packed.data() + 8, 0);
    std::vector<std::uint8_t> out(6 + raw.size());
    // The record is checked before the timed loop; an error set here keeps the loop from running
    // at all.
    if (!packed_image_valid(packed.data(), packed.size())) state.SkipWithError("bad packing");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        expand_image(packed.data(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    // Rows are as long as the whole image here, so the yardstick is one memcpy of all its pixel
    // bytes.
    report(state, double(width) * height, raw.size(), raw.size(), each);
}
BENCHMARK(BM_expand_image);

}  // namespace

// Defines main, which runs the benchmarks registered by the BENCHMARK lines. A program can have
// only one, so no other file linked with this one may define it too.
BENCHMARK_MAIN();
