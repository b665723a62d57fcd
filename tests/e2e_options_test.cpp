// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line and environment mistakes, through the real program.
#include <sys/stat.h>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Runs a shell command line (to choose the working folder and the
// environment); its status and what it wrote to standard output and
// standard error, together.
RunResult run_shell(const std::string& cmd) {
    RunResult r;
    FILE* pipe = ::popen((cmd + " 2>&1 </dev/null").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(EndToEndOptions, KeyScriptsThatCannotBePlayedEndWithStatusOneAndSayWhy) {
    const fs::path dir = work_dir();
    struct Case {
        std::string args, keys, message;
    };
    const Case cases[] = {
        {"--keys " + dir.string() + " 1", "", "the key script " + dir.string() + " is a folder"},
        {"--keys " + (dir / "none.txt").string() + " 1", "", "cannot read key script"},
        {"1", "Esc*999999999", "repeat count too large in key script: Esc*999999999"},
    };
    for (const auto& c : cases) {
        // The later --keys takes the place of the script run_program gives.
        RunResult r = run_program(c.args, c.keys);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(EndToEndOptions, ANamedPipeAsTheUserDirsFileDoesNotHoldTheStart) {
    // Nobody writes to the pipe: a reader that waited on its open would
    // hang here until the test's timeout.
    const fs::path user_dirs = environment_dir() / "config/user-dirs.dirs";
    fs::create_directories(user_dirs.parent_path());
    fs::remove(user_dirs);
    ASSERT_EQ(::mkfifo(user_dirs.c_str(), 0600), 0);
    const RunResult r = run_program("1", "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    const RunResult help = spawn_program({"--help"});
    EXPECT_NE(help.out.find("drive A:      " + (work_dir() / "Documents/Quillmere/A").string() + "\n"),
              std::string::npos)
        << help.out;
    fs::remove(user_dirs);
}

TEST(EndToEndOptions, ARelativeDataHomeIsIgnored) {
    const fs::path dir = work_dir();
    const std::string relative = "qm-relative-data-home";
    fs::remove_all(dir / "home");
    fs::remove_all(dir / relative);
    std::ofstream(dir / "keys.txt") << R"(Enter "l" Enter "c" Enter Esc Esc Esc)";
    // Drive C: is looked at ("Load an old picture"), so its default folder
    // is made; D: is not used.
    RunResult r = run_shell("cd " + dir.string() + " && env -u XDG_CONFIG_HOME HOME=" + (dir / "home").string() +
                            " XDG_DATA_HOME=" + relative + "/data " + QUILLMERE_BIN + " --headless --keys " +
                            (dir / "keys.txt").string() + " --program-dir " + program_dir() +
                            " --drive A=" + dir.string() + " --drive B=" + dir.string() + " 1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_directory(dir / "home/Documents/Quillmere/C"));
    EXPECT_FALSE(fs::exists(dir / "home/Documents/Quillmere/D"));
    EXPECT_FALSE(fs::exists(dir / relative));
    EXPECT_FALSE(fs::exists("/" + relative));
}

}  // namespace
}  // namespace qm::e2e
