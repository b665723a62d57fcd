// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of played key scripts: a repeat is a count, so playing Esc*N takes
// the same heap for every N, and a long typed text takes about its own
// length. The heap in use (glibc's count) is sampled while the keys are
// read; a run whose heap grows with the count fails.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/key_script.h"

namespace {

using namespace qm;

std::size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Plays keys keys of the script and returns the largest growth of the heap
// over `before` seen while doing so.
std::size_t play(HeadlessPlatform& platform, std::uint64_t keys, std::size_t before) {
    std::size_t peak = heap_in_use();
    for (std::uint64_t i = 0; i < keys; ++i) {
        benchmark::DoNotOptimize(platform.read_key());
        if ((i & 0xFFFF) == 0) peak = std::max(peak, heap_in_use());
    }
    peak = std::max(peak, heap_in_use());
    return peak > before ? peak - before : 0;
}

// Gives the platform the key script text; false, with the benchmark
// stopped, when the text does not parse.
bool give_script(benchmark::State& state, HeadlessPlatform& platform, const std::string& text) {
    KeyScript script;
    std::string error;
    if (!parse_key_script(text, script, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    platform.set_script(std::move(script));
    return true;
}

void BM_RepeatedKeyPlaysInConstantMemory(benchmark::State& state) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const std::string text = "Esc*" + std::to_string(count);
    std::size_t grown = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        HeadlessPlatform platform;
        if (!give_script(state, platform, text)) return;
        grown = std::max(grown, play(platform, count, before));
    }
    state.counters["heap_growth_bytes"] = static_cast<double>(grown);
    state.counters["keys"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    // A machine and a one-token script, whatever the count.
    if (grown > 64 * 1024) state.SkipWithError("the heap grows with the repeat count");
}
BENCHMARK(BM_RepeatedKeyPlaysInConstantMemory)->Arg(1000)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_LongTextTakesAboutItsLength(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string text = std::string(1, '"').append(length, 'a').append(1, '"');
    double per_byte = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        HeadlessPlatform platform;
        if (!give_script(state, platform, text)) return;
        per_byte = static_cast<double>(play(platform, length, before)) / static_cast<double>(length);
    }
    state.counters["heap_per_script_byte"] = per_byte;
    if (per_byte > 2) state.SkipWithError("a typed text takes more than twice its length");
}
BENCHMARK(BM_LongTextTakesAboutItsLength)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);

}  // namespace
