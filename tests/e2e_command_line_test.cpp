// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the real program: --help, --version, usage errors,
// --bright, and the default folders, each test with a home folder of its own.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Runs the program with the test's folder as its home (and XDG_DATA_HOME),
// XDG_CONFIG_HOME unset.
RunResult run_at_home(const std::string& args) { return spawn_program(split_args(args), {"XDG_CONFIG_HOME"}); }

TEST(CommandLine, HelpShowsEveryOptionAndTheFoldersInUse) {
    const fs::path home = work_dir();
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    RunResult o = run_at_home("--program-dir /opt/disk --drive b=/mnt/pictures --help");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.rfind("Usage: quillmere ", 0), 0u) << o.out;
    for (const char* option :
         {"--window", "--bright", "--program-dir DIR", "--drive X=DIR", "--printer PATH", "--printouts DIR",
          "--print-command CMD", "--paper letter|a4", "--printer-family epson|ibm|tandy", "--help", "--version",
          "--headless", "--keys FILE", "--screen-out FILE", "--screen-dump FILE", "--sound-log FILE"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
    const std::string docs = (home / "Papers/Quillmere").string();
    for (const std::string& line : {std::string("program disk  /opt/disk\n"), "drive A:      " + docs + "/A\n",
                                    std::string("drive B:      /mnt/pictures\n"), "drive D:      " + docs + "/D\n",
                                    "printouts     " + docs + "/Printouts\n"})
        EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
    // Showing the folders makes none of them.
    EXPECT_FALSE(fs::exists(home / "Papers"));
    o = run_at_home("--printouts /srv/prints --help");
    EXPECT_NE(o.out.find("printouts     /srv/prints\n"), std::string::npos) << o.out;
}

TEST(CommandLine, VersionStartsWithTheNumber) {
    RunResult o = run_at_home("--version");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out.rfind("quillmere ", 0), 0u) << o.out;
    ASSERT_GT(o.out.size(), 10u);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(o.out[10]))) << o.out;
}

TEST(CommandLine, AnOptionItCannotUseIsAUsageErrorWithStatusTwo) {
    for (const char* args : {"--frobnicate 1", "1 --fullscreen", "--keys", "--drive E=/tmp 1", "--drive A 1",
                             "--drive =/tmp 1", "--help=yes", "--paper b5 1", "--printer-family hp 1"}) {
        RunResult o = run_at_home(args);
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_EQ(o.out, "") << args;
        EXPECT_EQ(o.err.rfind("quillmere: ", 0), 0u) << args << ": " << o.err;
        EXPECT_NE(o.err.find("Usage: quillmere"), std::string::npos) << args;
        EXPECT_NE(o.err.find("--help"), std::string::npos) << args;
    }
}

TEST(CommandLine, WordsAfterADoubleDashAreTheProgramsOwn) {
    // "--help" after "--" is the set number, which is no number: status 1,
    // nothing printed, as for any bad set number.
    RunResult o = run_at_home("-- --help");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
}

// A headless run that ends at once, with the drives left to their defaults.
RunResult start_and_leave(const std::string& more = "") {
    const fs::path keys = work_dir() / "keys.txt";
    std::ofstream(keys) << "Esc";
    return run_at_home("--headless --keys " + keys.string() + " --program-dir " + program_dir() + " " + more + " 1");
}

TEST(CommandLine, ADriveFolderInDocumentsIsMadeWhenFirstUsed) {
    const fs::path home = work_dir();
    EXPECT_EQ(start_and_leave().status, 0);
    EXPECT_FALSE(fs::exists(home / "Documents/Quillmere")) << "made before any drive was used";
    // "Load an old picture" looks at drive A: and goes back.
    const fs::path keys = home / "keys.txt";
    std::ofstream(keys) << R"(Enter "l" Enter "a" Enter Esc Esc Esc)";
    EXPECT_EQ(run_at_home("--headless --keys " + keys.string() + " --program-dir " + program_dir() + " 1").status, 0);
    EXPECT_TRUE(fs::is_directory(home / "Documents/Quillmere/A"));
    for (const char* drive : {"B", "C", "D"}) EXPECT_FALSE(fs::exists(home / "Documents/Quillmere" / drive)) << drive;
}

TEST(CommandLine, AnOlderDriveFolderStaysInUse) {
    // The folder is also XDG_DATA_HOME, where the older layout kept drives.
    const fs::path home = work_dir();
    fs::create_directories(home / "quillmere/A");
    EXPECT_EQ(start_and_leave().status, 0);
    EXPECT_FALSE(fs::exists(home / "Documents/Quillmere/A"));
    RunResult help = run_at_home("--help");
    EXPECT_NE(help.out.find("drive A:      " + (home / "quillmere/A").string() + "\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("drive B:      " + (home / "Documents/Quillmere/B").string() + "\n"), std::string::npos)
        << help.out;
}

TEST(CommandLine, APrintoutsFolderThatIsAFileIsRefusedAtStart) {
    const fs::path home = work_dir();
    std::ofstream(home / "afile") << "not a folder";
    const std::string file = (home / "afile").string();
    struct Case {
        std::string more;     // options after the headless run's own
        std::string blocker;  // what the message names as no folder; empty: the run starts
    };
    const Case cases[] = {
        {"--printouts " + file, file},
        {"--printouts " + file + "/", file},
        {"--printouts " + file + "/deeper/still", file},
        // The folder to be made, and one that is there, start as before.
        {"--printouts " + (home / "new/printouts").string(), ""},
        {"--printouts " + home.string(), ""},
        // The port's bytes go to a file: no printouts folder is used.
        {"--printouts " + file + " --printer " + (home / "port.bin").string(), ""},
    };
    for (const Case& c : cases) {
        const RunResult o = start_and_leave(c.more);
        if (c.blocker.empty()) {
            EXPECT_EQ(o.status, 0) << c.more << ": " << o.err;
            EXPECT_EQ(o.err.find("cannot be used"), std::string::npos) << c.more << ": " << o.err;
            continue;
        }
        EXPECT_EQ(o.status, 2) << c.more;
        EXPECT_EQ(o.out, "") << c.more << ": the program started";
        EXPECT_NE(o.err.find("quillmere: the printouts folder "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(": " + c.blocker + " is not a folder\n"), std::string::npos) << c.more << ": " << o.err;
    }
    EXPECT_EQ(slurp(home / "afile"), "not a folder");
    // A settings file's printouts folder is held to the same rule.
    fs::create_directories(home / ".config/quillmere");
    std::ofstream(home / ".config/quillmere/quillmere.conf") << "printouts = " << file << "\n";
    EXPECT_EQ(start_and_leave().status, 2);
}

TEST(CommandLine, BrightChangesTheColoursShownAndNothingElse) {
    const fs::path dir = work_dir();
    auto shot = [&](const std::string& look, const std::string& name) {
        EXPECT_EQ(start_and_leave(look + " --screen-dump " + (dir / (name + ".bin")).string() + " --screen-out " +
                                  (dir / (name + ".png")).string())
                      .status,
                  0);
    };
    shot("", "monitor");
    shot("--bright", "bright");
    EXPECT_EQ(slurp(dir / "bright.bin"), slurp(dir / "monitor.bin"));
    EXPECT_NE(slurp(dir / "bright.png"), slurp(dir / "monitor.png"));
}

}  // namespace
}  // namespace qm::e2e
