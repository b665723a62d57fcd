// The entry point and the headless front end, through the real program.
#include "e2e_support.h"

namespace qm::e2e {
namespace {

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
}  // namespace qm::e2e

namespace qm::e2e {
namespace {

TEST(EndToEnd, WithoutADisplayTheProgramPointsToHeadless) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(QUILLMERE_BIN) +
                            " --program-dir " + program_dir() + " 1 2>&1 >/dev/null </dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) err.append(buf, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace
}  // namespace qm::e2e
