// SPDX-License-Identifier: GPL-3.0-or-later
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
    std::vector<std::string> screens;
    for (const char* set : {"1", "2", "3"}) {
        fs::path dir = work_dir();
        fs::remove(dir / "screen.bin");
        fs::remove(dir / "screen.png");
        RunResult r =
            run_program("--screen-dump " + (dir / "screen.bin").string() + " --screen-out " +
                            (dir / "screen.png").string() + " --sound-log " + (dir / "sound.log").string() + " " + set,
                        "Esc");
        EXPECT_EQ(r.status, 0) << set;
        std::string dump = slurp(dir / "screen.bin");
        ASSERT_EQ(dump.size(), 16384u) << set;
        std::string png = slurp(dir / "screen.png");
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        screens.push_back(dump);
    }
    // Each set stands on the main menu with its own object names beside it:
    // the menus are the same, the name lists are not.
    auto differs_at = [&](const std::string& a, const std::string& b, int x1, int x2) {
        for (int y = 156; y < 200; ++y)
            for (int x = x1; x <= x2; ++x)
                if (dump_pixel(a, x, y) != dump_pixel(b, x, y)) return true;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        const std::string& a = screens[static_cast<std::size_t>(i)];
        const std::string& b = screens[static_cast<std::size_t>((i + 1) % 3)];
        EXPECT_FALSE(differs_at(a, b, 0, 250)) << i;
        EXPECT_TRUE(differs_at(a, b, 256, 318)) << i;
    }
    bool menu_drawn = false;
    for (int x = 10; x < 150 && !menu_drawn; ++x) menu_drawn = dump_pixel(screens[0], x, 163) != 0;
    EXPECT_TRUE(menu_drawn);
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
    RunResult r =
        spawn_program({"--program-dir", program_dir(), "1"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qm::e2e
