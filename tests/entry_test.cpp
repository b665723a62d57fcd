// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "fixture_disk.h"
#include "screen/areas.h"
#include "shell/startup.h"
#include "test_support.h"

namespace qm {
namespace {

// A program disk the runs can load.
std::string fixture_disk() {
    // The static is filled on the first call, so the disk is written once per process and every
    // later run loads the same directory.
    static const std::string dir = [] {
        const auto path = test::process_temp_dir("disk");
        test::write_program_disk(path);
        return path.string();
    }();
    return dir;
}

TEST(EntryPoint, ArgumentRules) {
    struct Case {
        std::vector<std::string> args;
        int status;
        int scene_set;
    };
    // Leading digits decide, after an optional plus: "1abc" counts as 1, but " 1" is refused.
    // 65537 and 65538 would turn into 1 and 2 if cut to 16 bits, so these rows fail should the
    // range check come after such a cut. The -1 in refused rows is never compared.
    const Case cases[] = {
        {{"1"}, 0, FARM},    {{"2"}, 0, SAFARI},  {{"3"}, 0, MAIN_STR},
        {{"+2"}, 0, SAFARI}, {{"1abc"}, 0, FARM}, {{"3", "extra"}, 0, MAIN_STR},
        {{}, 1, -1},         {{"0"}, 1, -1},      {{"4"}, 1, -1},
        {{"abc"}, 1, -1},    {{"+"}, 1, -1},      {{"-"}, 1, -1},
        {{"-1"}, 1, -1},     {{""}, 1, -1},       {{" 1"}, 1, -1},
        {{"65537"}, 1, -1},  {{"65538"}, 1, -1},  {{"99999999999999999999"}, 1, -1},
    };
    for (const auto& c : cases) {
        test::Machine m;
        m.platform.set_program_dir(fixture_disk());
        // One key is enough to end an accepted run; a refused argument must leave it in the
        // script, which the else branch checks.
        m.script("Esc");
        const int status = program_main(m.program, c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(status, c.status) << shown;
        EXPECT_EQ(m.platform.stdout_text(), "") << shown;
        if (c.status == 0) {
            EXPECT_EQ(m.program.shell.scene_set, c.scene_set) << shown;
            // The run ends in the four-colour mode with a blue background.
            EXPECT_EQ(m.platform.video_state().mode, 4) << shown;
            EXPECT_EQ(m.platform.video_state().background, 1) << shown;
            EXPECT_EQ(m.program.shell.blue_background, 1) << shown;
        } else {
            EXPECT_EQ(m.platform.video_state().mode, 4) << "untouched machine";
            EXPECT_EQ(m.platform.script_left(), 1u) << shown << ": no key read";
        }
    }
}

TEST(EntryPoint, StepBackgroundCyclesTheLoadingColours) {
    test::Machine m;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        step_background(m.program, 1);
        seen.push_back(m.platform.video_state().background);
    }
    // Six values make a round, so the seventh call shows 16 again.
    EXPECT_EQ(seen, (std::vector<int>{16, 3, 18, 0, 19, 2, 16}));
    step_background(m.program, 0);
    EXPECT_EQ(m.platform.video_state().background, 1);
    EXPECT_EQ(m.program.shell.loading_colour_index, 1);
}

TEST(EntryPoint, TwoProgramsRunSideBySide) {
    test::Machine a, b;
    a.platform.set_program_dir(fixture_disk());
    b.platform.set_program_dir(fixture_disk());
    a.script("Esc");
    b.script("Wait:1 Esc");
    EXPECT_EQ(program_main(a.program, {"1"}), 0);
    EXPECT_EQ(program_main(b.program, {"3"}), 0);
    // Checked only after b has run: a scene set shared between programs would read MAIN_STR here
    // instead of FARM.
    EXPECT_EQ(a.program.shell.scene_set, FARM);
    EXPECT_EQ(b.program.shell.scene_set, MAIN_STR);
}

}  // namespace
}  // namespace qm
