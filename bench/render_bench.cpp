// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-render as a file manager calls it: one whole process per
// thumbnail, start-up included, and a picture's full-size image. The bound
// is a tenth of a second per file (a folder of a hundred pictures shows its
// thumbnails within ten seconds on one core); x_bound is the time taken as
// a share of it, so below 1 is within it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double BOUND_SECONDS = 0.1;

// A Farm picture of five objects and a caption.
std::string farm_picture() {
    std::string out = "Farm";
    auto word = [&](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    word(1);
    word(5);
    for (int i = 0; i < 5; ++i)
        for (int w : {i * 5, 60 + 50 * i, 90, 25 + 5 * i, i % 2}) word(w);
    const std::string caption = "A day on the farm";
    word(static_cast<int>(caption.size()));
    out += caption;
    out += '\0';
    return out;
}

int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void render_process(benchmark::State& state, const std::vector<std::string>& size) {
    const fs::path dir = fs::temp_directory_path() / "qm-bench-render";
    fs::create_directories(dir);
    std::ofstream(dir / "farm.fmp", std::ios::binary) << farm_picture();
    std::vector<std::string> args{QUILLMERE_RENDER_BIN};
    args.insert(args.end(), size.begin(), size.end());
    args.push_back((dir / "farm.fmp").string());
    args.push_back((dir / "out.png").string());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (run(args) != 0) state.SkipWithError("quillmere-render failed");
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["ms_per_file"] = each * 1e3;
    state.counters["x_bound"] = each / BOUND_SECONDS;
    fs::remove_all(dir);
}

void BM_RenderThumbnailProcess(benchmark::State& state) { render_process(state, {"--size", "256"}); }
void BM_RenderFullImageProcess(benchmark::State& state) { render_process(state, {}); }

}  // namespace

BENCHMARK(BM_RenderThumbnailProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFullImageProcess)->Unit(benchmark::kMillisecond);
