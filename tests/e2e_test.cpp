// Runs the real program through its headless front end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
};

fs::path work_dir() {
    fs::path p = fs::temp_directory_path() /
                 ("qm-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(p);
    return p;
}

RunResult run_program(const std::string& args, const std::string& keys = "") {
    fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << keys;
    std::string cmd = std::string(QUILLMERE_BIN) + " --headless --keys " + (dir / "keys.txt").string() +
                      " --drive A=" + dir.string() + " --drive B=" + dir.string() + " " + args + " </dev/null";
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

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(EndToEnd, BadSceneNumbersEndWithStatusOneAndSayNothing) {
    for (const char* arg : {"", "0", "4", "x", "-", "70000"}) {
        RunResult r = run_program(arg, "Esc");
        EXPECT_EQ(r.status, 1) << arg;
        EXPECT_EQ(r.out, "") << arg;
    }
}

TEST(EndToEnd, StartsEachSetAndWritesTheOutputs) {
    for (const char* set : {"1", "2", "3"}) {
        fs::path dir = work_dir();
        fs::remove(dir / "screen.bin");
        fs::remove(dir / "screen.png");
        RunResult r = run_program("--screen-dump " + (dir / "screen.bin").string() + " --screen-out " + (dir / "screen.png").string() +
                        " --sound-log " + (dir / "sound.log").string() + " " + set,
                    "Esc");
        EXPECT_EQ(r.status, 0) << set;
        std::string dump = slurp(dir / "screen.bin");
        ASSERT_EQ(dump.size(), 16384u) << set;
        std::string png = slurp(dir / "screen.png");
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
}

TEST(EndToEnd, UsedUpScriptEndsTheRunCleanly) {
    RunResult r = run_program("1", "\"abc\"");
    EXPECT_EQ(r.status, 0);
}

TEST(EndToEnd, BadKeyScriptIsReported) {
    RunResult r = run_program("1", "NoSuchKey");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
