// SPDX-License-Identifier: GPL-3.0-or-later
// The headless program from its start to the main menu and its end, as a
// test run or the thumbnailer starts it: the whole process, timed from
// outside, with the peak of its own memory. Bounds: 4 ms and 4 MB; the
// counters time_to_bound and memory_to_bound are the ratios (under 1 meets
// the bound). A process that does nothing (/bin/true) runs in turn with it,
// pair by pair, as the floor of a process start on this machine
// (times_empty_start), which keeps the figure readable on a busy machine.
//
// The peak is read at the program's exit, before its memory goes (a traced
// exit stop), in one run of its own: a parent's count of its child's peak
// would also count the pages the child shared with the parent before it
// started the program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double BOUND_MS = 4.0;
constexpr double BOUND_MB = 4.0;

struct Run {
    double seconds = 0;
    long peak_kb = -1;
    bool ok = false;
};

long peak_kb_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Runs the program once, timed; with peak, traced to read its peak memory
// at its exit.
Run run_once(const std::vector<std::string>& args, const std::vector<std::string>& env, bool peak) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (peak) ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) return run;
    int status = 0;
    bool traced = false;
    while (::waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        int deliver = 0;
        if (!traced && WSTOPSIG(status) == SIGTRAP) {
            // Stopped at the start of the program: stop again at its exit.
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            traced = true;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            run.peak_kb = peak_kb_of(pid);
        } else {
            deliver = WSTOPSIG(status);
        }
        // The signal to pass on goes as the call's last word.
        ::ptrace(PTRACE_CONT, pid, nullptr, static_cast<long>(deliver));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A home of the benchmark's own for the program's default folders.
struct Home {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qm-start-bench-" + std::to_string(::getpid()));
    Home() {
        std::filesystem::create_directories(path);
        std::ofstream(path / "keys.txt") << "";
    }
    ~Home() { std::filesystem::remove_all(path); }
    std::vector<std::string> env() const {
        const std::string home = path.string();
        return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                "XDG_DOCUMENTS_DIR=" + home + "/Documents", "PATH=/usr/bin:/bin"};
    }
};

void BM_HeadlessStartToMainMenuAndExit(benchmark::State& state) {
    const Home home;
    const std::vector<std::string> program{QUILLMERE_BIN,
                                           "--headless",
                                           "--keys",
                                           (home.path / "keys.txt").string(),
                                           "--program-dir",
                                           std::string(QUILLMERE_SOURCE_DIR) + "/data",
                                           "1"};
    const std::vector<std::string> empty{"/bin/true"};
    const Run traced = run_once(program, home.env(), true);
    if (!traced.ok || traced.peak_kb < 0) {
        state.SkipWithError("the program failed, or its peak could not be read");
        return;
    }
    double program_s = 0, empty_s = 0;
    for (auto _ : state) {
        const Run run = run_once(program, home.env(), false);
        const Run floor = run_once(empty, home.env(), false);
        if (!run.ok || !floor.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        program_s += run.seconds;
        empty_s += floor.seconds;
    }
    const double ms = program_s * 1000 / static_cast<double>(state.iterations());
    const double peak_mb = static_cast<double>(traced.peak_kb) / 1024;
    state.counters["peak_MB"] = peak_mb;
    state.counters["time_to_bound"] = ms / BOUND_MS;
    state.counters["memory_to_bound"] = peak_mb / BOUND_MB;
    state.counters["empty_start_ms"] = empty_s * 1000 / static_cast<double>(state.iterations());
    state.counters["times_empty_start"] = program_s / empty_s;
}
BENCHMARK(BM_HeadlessStartToMainMenuAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
