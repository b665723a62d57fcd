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

// Every key of a script is taken before the run ends: "b" moves the main
// menu's highlight to "Book", as it does when it is the only key.
TEST(EndToEnd, UsedUpScriptEndsTheRunCleanly) {
    auto screen_after = [](const std::string& keys) {
        const fs::path dump = work_dir() / "screen.bin";
        fs::remove(dump);
        RunResult r = run_program("--screen-dump " + dump.string() + " 1", keys);
        EXPECT_EQ(r.status, 0) << keys;
        return slurp(dump);
    };
    const std::string typed = screen_after(R"("ab")");
    EXPECT_EQ(typed.size(), 16384u);
    EXPECT_EQ(typed, screen_after(R"("b")"));
    EXPECT_NE(typed, screen_after(""));
}

TEST(EndToEnd, BadKeyScriptIsReported) {
    RunResult r = run_program("1", "NoSuchKey");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unknown key in key script: NoSuchKey"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qm::e2e

namespace qm::e2e {
namespace {

TEST(EndToEnd, WithoutADisplayTheProgramPointsToHeadless) {
    RunResult r = spawn_program({"--program-dir", program_dir(), "1"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qm::e2e
