// Runs the real program through its headless front end, for the
// end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace qm::e2e {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
};

// A fresh folder for the current test (drives A: and B: by default). Its
// name tells build trees apart, so that the same test run from two
// checkouts at once does not share it.
inline fs::path work_dir() {
    const std::string tree = std::to_string(std::hash<std::string>{}(QUILLMERE_BIN) % 1000000);
    fs::path p = fs::temp_directory_path() /
                 ("qm-e2e-" + tree + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(p);
    return p;
}

// The program disk as built.
inline std::string program_dir() { return std::string(QUILLMERE_SOURCE_DIR) + "/data"; }

// Runs `quillmere --headless` with a key script and further arguments; the
// drives A: and B: are the test's folder unless args name them. The home
// folder is the test's too (beside its folder, which tests may empty), so
// that the default folders of drives C: and D: are made there.
inline RunResult run_program(const std::string& args, const std::string& keys = "") {
    fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << keys;
    std::string cmd = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + dir.string() + "-home " +
                      std::string(QUILLMERE_BIN) + " --headless --keys " + (dir / "keys.txt").string() +
                      " --program-dir " + program_dir() + " --drive A=" + dir.string() + " --drive B=" +
                      dir.string() + " " + args + " </dev/null";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixel value 0-3 at (x, y) of a raw screen dump.
inline int dump_pixel(const std::string& dump, int x, int y) {
    auto byte = static_cast<unsigned char>(dump[static_cast<std::size_t>((y % 2) * 8192 + (y / 2) * 80 + x / 4)]);
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace qm::e2e
