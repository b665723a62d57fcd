// SPDX-License-Identifier: GPL-3.0-or-later
// Which front end a run loads: a headless run never loads the desktop
// module, SDL, a display library or the sound stack; a desktop run without
// its module says so and ends.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

TEST(FrontEnd, AHeadlessRunLoadsNoWindowOrSoundLibrary) {
    const fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << R"(Enter "s" Enter Enter "cow" Enter Enter Esc)";
    // The dynamic loader names every library it starts, the program's own
    // and those loaded later by name.
    const RunResult r =
        spawn_program(split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " +
                                 program_dir() + " --drive A=" + dir.string() + " 1"),
                      {}, {"LD_DEBUG=libs"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.err.find("calling init: "), std::string::npos) << "the loader reported nothing";
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("calling init: ") == std::string::npos) continue;
        for (const char* library : {"quillmere-desktop", "libSDL2", "libX11", "libxcb", "libwayland", "libasound",
                                    "libpulse", "libpipewire", "libGL", "libEGL", "libdbus", "libespeak"})
            EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
}

TEST(FrontEnd, AWindowWithoutItsModuleIsRefusedWithAMessage) {
    // The executable alone, as a broken installation would leave it.
    const fs::path bin = work_dir() / "bin";
    fs::create_directories(bin);
    fs::copy_file(QUILLMERE_BIN, bin / "quillmere");
    const RunResult r = spawn_file((bin / "quillmere").string(), {"--program-dir", program_dir(), "1"},
                                   test_environment({}, {"DISPLAY=:0"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("quillmere-desktop.so"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qm::e2e
