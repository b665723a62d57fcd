// SPDX-License-Identifier: GPL-3.0-or-later
// Saves to a drive on a WebDAV server (lighttpd, started in a folder of the
// bench's own): one save alone, and thirty machines saving at once, each
// its own picture. The figure to hold: with thirty at once, the slowest
// save takes at most three times a save alone ("slowest_vs_alone").
//
//   build/release/bench/quillmere_remote_drive_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl_transport.h"
#include "platform/files.h"
#include "tests/dav_server.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int MACHINES = 30;

struct Server {
    fs::path root = fs::temp_directory_path() / "qm-bench-remote-drive";
    std::unique_ptr<test::DavServer> server;
    Server() {
        fs::remove_all(root);
        if (!test::DavServer::missing(test::DavServer::LIGHTTPD).empty()) return;
        server = std::make_unique<test::DavServer>(test::DavServer::LIGHTTPD, root);
        if (!server->start()) server.reset();
    }
    ~Server() {
        server.reset();
        fs::remove_all(root);
    }
    void empty() const {
        for (const auto& e : fs::directory_iterator(server->folder())) fs::remove(e.path());
    }
};

Server& server() {
    static Server s;
    return s;
}

// A machine: its file layer with drive A: on the server.
std::unique_ptr<Files> machine() {
    auto files = std::make_unique<Files>("/nonexistent-program-disk");
    files->set_transport_factory([](const std::string&) { return make_curl_transport({}); });
    files->set_drive(1, server().server->url());
    return files;
}

// A save as the program makes it: the look for the name, then the file.
double timed_save(Files& files, const std::string& name, const std::vector<std::uint8_t>& picture) {
    const auto start = clock_type::now();
    files.writable(name);
    if (write_replacing(files, name, picture.data(), picture.size()) != REPLACE_DONE) return -1;
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

const std::vector<std::uint8_t> PICTURE(241, 7);

void BM_OneSaveAlone(benchmark::State& state) {
    if (!server().server) {
        state.SkipWithError("lighttpd with mod_webdav could not start");
        return;
    }
    server().empty();
    const std::unique_ptr<Files> files = machine();
    int n = 0;
    for (auto _ : state) {
        if (timed_save(*files, "A:alone" + std::to_string(n++ % 1000) + ".fmp", PICTURE) < 0)
            state.SkipWithError("a save failed");
    }
}
BENCHMARK(BM_OneSaveAlone)->Unit(benchmark::kMillisecond);

void BM_ThirtySavesAtOnce(benchmark::State& state) {
    if (!server().server) {
        state.SkipWithError("lighttpd with mod_webdav could not start");
        return;
    }
    std::vector<std::unique_ptr<Files>> machines;
    machines.reserve(MACHINES);
    for (int i = 0; i < MACHINES; ++i) machines.push_back(machine());
    // A save alone, for the figure's measure.
    std::vector<double> alone;
    alone.reserve(20);
    for (int i = 0; i < 20; ++i)
        alone.push_back(timed_save(*machines[0], "A:solo" + std::to_string(i) + ".fmp", PICTURE));
    std::sort(alone.begin(), alone.end());
    const double median_alone = alone[alone.size() / 2];
    double slowest = 0;
    int round = 0;
    for (auto _ : state) {
        server().empty();
        std::vector<double> times(MACHINES, 0);
        std::vector<std::thread> threads;
        threads.reserve(MACHINES);
        for (int i = 0; i < MACHINES; ++i)
            threads.emplace_back([&, i] {
                times[static_cast<std::size_t>(i)] =
                    timed_save(*machines[static_cast<std::size_t>(i)],
                               "A:m" + std::to_string(i) + "r" + std::to_string(round) + ".fmp", PICTURE);
            });
        for (std::thread& t : threads) t.join();
        ++round;
        for (const double t : times) {
            if (t < 0) state.SkipWithError("a save failed");
            slowest = std::max(slowest, t);
        }
    }
    state.counters["alone_ms"] = median_alone * 1000;
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["slowest_vs_alone"] = slowest / median_alone;
}
BENCHMARK(BM_ThirtySavesAtOnce)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
