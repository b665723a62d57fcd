// SPDX-License-Identifier: GPL-3.0-or-later
// The settings files and the classroom locks, through the real program:
// which setting wins, what a line the program cannot use does, and each
// lock held end to end.
#include "e2e_support.h"
#include "platform/settings.h"

namespace qm::e2e {
namespace {

// The machine's (the further one) and the user's settings files of this test;
// every run of the program in the test reads these two and no others.
struct SettingsFiles {
    // The further machine's file (e2e_support.h), which the program reads
    // as the machine's own.
    fs::path system = machine_settings_file();
    // The runs' own configuration folder (XDG_CONFIG_HOME, e2e_support.h).
    fs::path config = environment_dir() / "config";
    fs::path user = config / "quillmere" / "quillmere.conf";

    SettingsFiles() {
        fs::remove(system);
        fs::remove_all(config / "quillmere");
        fs::create_directories(user.parent_path());
    }
    void write(const std::string& system_text, const std::string& user_text) const {
        fs::remove(system);
        fs::remove(user);
        if (!system_text.empty()) std::ofstream(system) << system_text;
        if (!user_text.empty()) std::ofstream(user) << user_text;
    }
};

// The folder --help names on the line that starts with label.
std::string folder_in_help(const std::string& help, const std::string& label) {
    const std::size_t at = help.find("  " + label);
    if (at == std::string::npos) return "";
    std::size_t start = help.find('/', at);
    std::size_t end = help.find('\n', at);
    return start < end ? help.substr(start, end - start) : "";
}

TEST(Settings, TheUsersFileOverridesTheMachinesAndTheCommandLineOverridesBoth) {
    const SettingsFiles files;
    struct Case {
        const char* what;
        std::string system, user, args;
        std::string drive_a, drive_b, printouts;
    };
    const Case cases[] = {
        {"the machine's file alone", "drive-a = /srv/class/a\nprintouts = /srv/class/printouts\n", "", "",
         "/srv/class/a", "", "/srv/class/printouts"},
        {"the user's file over the machine's", "drive-a = /srv/class/a\ndrive-b = /srv/class/b\n",
         "drive-a = /home/pupil/a\n", "", "/home/pupil/a", "/srv/class/b", ""},
        {"the command line over both", "drive-a = /srv/class/a\n", "drive-a = /home/pupil/a\n", "--drive A=/media/a",
         "/media/a", "", ""},
        {"a later line of one file over an earlier one", "drive-a = /one\ndrive-a = /two\n", "", "", "/two", "", ""},
        {"comments, blanks, spaces and case", "# drive-a = /not-this\n\n   DRIVE-A   =   /spaced out#1   \n", "", "",
         "/spaced out#1", "", ""},
        {"a bad line leaves the others", "paper = legal\ndrive-b = /srv/b\n", "colour = red\n", "", "", "/srv/b", ""},
    };
    for (const Case& c : cases) {
        files.write(c.system, c.user);
        const RunResult r = spawn_program(split_args("--help " + c.args));
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
        if (!c.drive_a.empty()) {
            EXPECT_EQ(folder_in_help(r.out, "drive A:"), c.drive_a) << c.what;
        }
        if (!c.drive_b.empty()) {
            EXPECT_EQ(folder_in_help(r.out, "drive B:"), c.drive_b) << c.what;
        }
        if (!c.printouts.empty()) {
            EXPECT_EQ(folder_in_help(r.out, "printouts"), c.printouts) << c.what;
        }
        // Both files are named in the help, whether they are there or not.
        EXPECT_NE(r.out.find(files.system.string()), std::string::npos) << c.what;
        EXPECT_NE(r.out.find(files.user.string()), std::string::npos) << c.what;
    }
}

TEST(Settings, ALineThatCannotBeUsedIsNamedByFileAndLineAndTheProgramStarts) {
    const SettingsFiles files;
    struct Case {
        std::string system, user;
        std::string message;
    };
    const std::string sys = files.system.string();
    const std::string user = files.user.string();
    const Case cases[] = {
        {"# a comment\ncolour = red\n", "", sys + ":2: unknown setting 'colour'; not used"},
        {"", "\n\npaper = legal\n", user + ":3: 'paper = legal': give letter or a4; not used"},
        {"window = maybe\n", "", sys + ":1: 'window = maybe': give on or off; not used"},
        {"just words\n", "", sys + ":1: 'just words' is not a setting (give NAME = VALUE); not used"},
        {"printouts =\n", "", sys + ":1: 'printouts' has no value; not used"},
        {"prints-per-minute = lots\n", "", sys + ":1: 'prints-per-minute = lots': give a number from 0"},
        {"printer-family = daisywheel\n", "", sys + ":1: 'printer-family = daisywheel': give epson, ibm or tandy"},
        {"", std::string(SETTINGS_FILE_LIMIT + 1, '#'), user + ": not a settings file"},
    };
    for (const Case& c : cases) {
        files.write(c.system, c.user);
        // The main menu comes up and Escape ends the run as ever.
        const RunResult r = run_program("--sound-log " + (work_dir() / "sounds.txt").string() + " 1", "Esc");
        EXPECT_EQ(r.status, 0) << c.message;
        EXPECT_NE(r.err.find("quillmere: " + c.message), std::string::npos) << r.err;
        EXPECT_EQ(slurp(work_dir() / "sounds.txt"), "") << c.message;
    }
    // A folder where the file should be is said once and changes nothing.
    files.write("", "");
    fs::create_directories(files.system);
    const RunResult r = run_program("1", "Esc");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(sys + ": not a settings file"), std::string::npos) << r.err;
    fs::remove(files.system);
}

TEST(Settings, TheFurtherMachineFileIsReadAfterTheMachinesOwnAndNotInItsPlace) {
    const SettingsFiles files;
    files.write("", "");
    const RunResult r = spawn_program({"--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string machine = machine_settings_path();
    const std::size_t at = r.out.find("\n  " + machine);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(at, r.out.find("\n  " + files.system.string())) << r.out;
    // The test builds' machine file is their own, never the machine's.
    EXPECT_NE(machine, "/etc/quillmere/quillmere.conf");
}

TEST(Settings, CheckSettingsTellsWhatEachFileSetsAndWhatItCouldNotUse) {
    const SettingsFiles files;
    const std::string sys = files.system.string();
    const std::string user = files.user.string();
    struct Case {
        const char* what;
        std::string system, user;
        std::vector<std::string> args;
        int status;
        // Lines of the report, in this order; and text it must not hold.
        std::vector<std::string> lines;
        std::string absent;
    };
    const std::string more_bad = "a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nf = 6\ng = 7\n";
    const Case cases[] = {
        {"no files",
         "",
         "",
         {},
         0,
         {"the further machine file: " + sys + "\n  not there\n", "the user's file: " + user + "\n  not there\n",
          "Locks in effect: quit on, save on, print on, prints-per-minute 0 (no limit)\n", "Every line was used.\n"},
         "cannot use"},
        {"every line used, a lock of the machine's",
         "print = off\n# a comment\npaper = a4\n",
         "\ndrive-a = /home/pupil/a\n",
         {},
         0,
         {"  read\n  sets " + sys + ":1: print = off\n  sets " + sys + ":3: paper = a4\n",
          "  read\n  sets " + user + ":2: drive-a = /home/pupil/a\n",
          "Locks in effect: quit on, save on, print off, prints-per-minute 0 (no limit)\n", "Every line was used.\n"},
         "cannot use"},
        {"lines the user's file cannot use, among used ones, in the file's order",
         "",
         "paper = a4\nbogus = 1\nwindow = maybe\nprinter-family = tandy\n",
         {},
         1,
         {"  sets " + user + ":1: paper = a4\n", "  cannot use " + user + ":2: unknown setting 'bogus'; not used\n",
          "  cannot use " + user + ":3: 'window = maybe': give on or off; not used\n",
          "  sets " + user + ":4: printer-family = tandy\n", "Some lines could not be used.\n"},
         "lock holds"},
        {"a lock's line the machine's file cannot use holds the lock",
         "save = perhaps\nprints-per-minute = 61\n",
         "",
         {},
         1,
         {"  cannot use " + sys + ":1: 'save = perhaps': give on or off; not used, and the lock holds\n",
          "  cannot use " + sys + ":2: 'prints-per-minute = 61': give a number from 0",
          "Locks in effect: quit on, save off, print off, prints-per-minute 0 (no limit)\n"},
         ""},
        {"every line told, not only the first few, and escaped",
         "",
         more_bad + "paper = \x1b[31mred\n",
         {},
         1,
         {"  cannot use " + user + ":1: unknown setting 'a'", "  cannot use " + user + ":7: unknown setting 'g'",
          "  cannot use " + user + ":8: 'paper = \\x1b[31mred': give letter or a4; not used\n"},
         "\x1b"},
        {"the command line lifts the user's lock, not the machine's",
         "save = off\n",
         "print = off\nquit = off\n",
         {"--print", "--save"},
         0,
         {"Locks in effect: quit off, save off, print on, prints-per-minute 0 (no limit)\n"},
         ""},
        {"a limit of the user's file",
         "",
         "prints-per-minute = 3\n",
         {},
         0,
         {"Locks in effect: quit on, save on, print on, prints-per-minute 3\n"},
         "(no limit)"},
    };
    for (const Case& c : cases) {
        files.write(c.system, c.user);
        std::vector<std::string> args = c.args;
        args.emplace_back("--check-settings");
        const RunResult r = spawn_program(args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        // What it could not use is told in the report alone.
        EXPECT_EQ(r.err, "") << c.what;
        std::size_t at = r.out.find("the machine's file: " + machine_settings_path() + "\n");
        EXPECT_NE(at, std::string::npos) << c.what << "\n" << r.out;
        for (const std::string& line : c.lines) {
            const std::size_t next = r.out.find(line, at == std::string::npos ? 0 : at);
            EXPECT_NE(next, std::string::npos) << c.what << ": no '" << line << "' (in this order) in\n" << r.out;
            if (next != std::string::npos) at = next + line.size();
        }
        if (!c.absent.empty()) {
            EXPECT_EQ(r.out.find(c.absent), std::string::npos) << c.what << "\n" << r.out;
        }
    }
    // Files that cannot be read whole: the machine's sets every lock.
    files.write("", "");
    fs::create_directories(files.system);
    std::ofstream(files.user) << std::string(SETTINGS_FILE_LIMIT + 1, '#');
    const RunResult r = spawn_program({"--check-settings"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> report = {
        "the further machine file: " + sys + "\n  not read\n  cannot use " + sys + ": not a settings file",
        "every classroom lock holds",
        "the user's file: " + user + "\n  not read\n  cannot use " + user +
            ": not a settings file (a plain file of at most 64 KB); not used\n",
        std::string("Locks in effect: quit off, save off, print off")};
    for (const std::string& line : report) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    fs::remove(files.system);
    // A command line it cannot use is a usage error, as ever.
    EXPECT_EQ(spawn_program({"--check-settings", "--paper", "b5"}).status, 2);
}

TEST(Settings, ASwitchInAFileIsTheOptionAndTheCommandLineCanTurnItBack) {
    const SettingsFiles files;
    const fs::path shot = work_dir() / "shot.png";
    auto screen = [&](const std::string& args) {
        fs::remove(shot);
        const RunResult r = run_program("--screen-out " + shot.string() + " " + args + " 1", "");
        EXPECT_EQ(r.status, 0) << r.err;
        return slurp(shot);
    };
    files.write("", "");
    const std::string monitor = screen("");
    const std::string bright = screen("--bright");
    ASSERT_NE(monitor, bright);
    files.write("bright = on\n", "");
    EXPECT_EQ(screen(""), bright);
    EXPECT_EQ(screen("--no-bright"), monitor);
    files.write("bright = yes\n", "bright = off\n");
    EXPECT_EQ(screen(""), monitor);
}

// The bells of a run, one line each.
int bells_in(const std::string& sound_log) {
    int n = 0;
    for (std::size_t at = sound_log.find("bell"); at != std::string::npos; at = sound_log.find("bell", at + 1)) ++n;
    return n;
}

TEST(ClassroomLocks, TheChildCannotEndTheProgramFromTheMainMenu) {
    const SettingsFiles files;
    const fs::path sounds = work_dir() / "sounds.txt";
    // Escape, then "Quit" chosen with Enter, then a letter no row starts
    // with: a program still at its main menu rings three bells; one that
    // ended at the Escape rings none.
    const std::string keys = R"(Esc "q" Enter "x")";
    struct Case {
        const char* what;
        std::string system, user, args;
        int bells;
    };
    const Case cases[] = {
        {"no lock", "", "", "", 0},
        {"the option", "", "", "--no-quit", 3},
        {"the machine's file", "quit = off\n", "", "", 3},
        {"the user's file", "", "quit = off\n", "", 3},
        {"the user's file's lock lifted on the command line", "", "quit = off\n", "--quit", 0},
        {"the machine's lock is not lifted by the user's file", "quit = off\n", "quit = on\n", "", 3},
        {"nor by the command line", "quit = off\n", "", "--quit", 3},
        // A machine's file the program cannot use whole fails closed.
        {"a byte-order mark", "\xEF\xBB\xBFquit = off\n", "", "--quit", 3},
        {"a bad value on the lock's line", "quit = of\n", "", "--quit", 3},
        {"a NUL in the file", std::string("# \0\n", 4), "", "--quit", 3},
        {"a file over the limit", std::string(SETTINGS_FILE_LIMIT + 1, '#'), "", "--quit", 3},
    };
    for (const Case& c : cases) {
        files.write(c.system, c.user);
        fs::remove(sounds);
        const RunResult r = run_program("--sound-log " + sounds.string() + " " + c.args + " 1", keys);
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_EQ(bells_in(slurp(sounds)), c.bells) << c.what;
    }
    // A folder where the machine's file should be: every lock holds, and
    // the teacher is told at the start.
    files.write("", "");
    fs::create_directories(files.system);
    fs::remove(sounds);
    const RunResult r = run_program("--sound-log " + sounds.string() + " --quit 1", keys);
    EXPECT_EQ(bells_in(slurp(sounds)), 3);
    EXPECT_NE(r.err.find(files.system.string() + ": not a settings file (a plain file of at most 64 KB); every "
                                                 "classroom lock holds (quit, save and print are off)"),
              std::string::npos)
        << r.err;
    fs::remove(files.system);
}

// Draws a cow in a new picture and opens "save" on drive A: as "cow".
const std::string SAVE_A_COW = R"(Enter "s" Enter Enter "cow" Enter Enter "s" Enter "a" Enter "cow" Enter Space )";

TEST(ClassroomLocks, WithSavingOffNothingIsSavedAndNothingAsksToSave) {
    const SettingsFiles files;
    const fs::path sounds = work_dir() / "sounds.txt";
    const fs::path picture = work_dir() / "cow.fmp";
    files.write("", "");
    fs::remove(picture);
    RunResult r = run_program("1", SAVE_A_COW);
    ASSERT_TRUE(fs::exists(picture)) << r.err;
    fs::remove(picture);

    files.write("save = off\n", "");
    // "save" rings the bell; the keys meant for its questions then meet
    // the editor's menu. Leaving the editor ("quit") asks nothing: the
    // next Enter is the picture menu's first row.
    const std::string screen = (work_dir() / "screen.bin").string();
    r = run_program("--sound-log " + sounds.string() + " --screen-dump " + screen + " 1",
                    R"(Enter "s" Enter Enter "cow" Enter Enter "s" Enter "q" Enter)");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_GE(bells_in(slurp(sounds)), 1);
    // Back at the picture menu: the picture area is cleared.
    const std::string dump = slurp(screen);
    ASSERT_EQ(dump.size(), 16384u);
    int drawn = 0;
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x) drawn += dump_pixel(dump, x, y) != 0;
    EXPECT_EQ(drawn, 0);
}

TEST(ClassroomLocks, PrintingOffAndAPrintoutsPerMinuteLimitHold) {
    const SettingsFiles files;
    const fs::path out = work_dir() / "printouts";
    // The print menu can choose a printer: the runs get a program disk of
    // their own.
    const fs::path disk = own_program_disk("classroom");
    auto printouts = [&]() {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out, ec)) n += e.path().extension() == ".pdf";
        return n;
    };
    // A cow, then "print" and "print screen" answered, three times, the
    // second soon after the first and the third a minute later; each print
    // is a job of its own. "p" picks "print screen" again after a refused
    // print, whose answer key moved the highlight.
    const std::string keys = R"(Enter "s" Enter Enter "cow" Enter Enter "p" Enter )"
                             R"("p" Enter Space Wait:5 "p" Enter Space Wait:61 "p" Enter Space Wait:5)";
    struct Case {
        const char* what;
        std::string system, args;
        int printed;
    };
    const Case cases[] = {
        {"no lock", "", "", 3},
        {"printing off", "print = off\n", "", 0},
        {"printing off on the command line", "", "--no-print", 0},
        {"one a minute", "prints-per-minute = 1\n", "", 2},
        {"the machine's limit holds against a higher one", "prints-per-minute = 1\n", "--prints-per-minute 5", 2},
    };
    for (const Case& c : cases) {
        files.write(c.system, "");
        fs::remove_all(out);
        const RunResult r = run_program("--program-dir " + disk.string() + " " + c.args + " 1", keys);
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_EQ(printouts(), c.printed) << c.what;
    }
}

}  // namespace
}  // namespace qm::e2e
