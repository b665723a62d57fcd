// SPDX-License-Identifier: GPL-3.0-or-later
// The option table: every lasting option read alike from the machine's
// settings file, the user's and the command line; the classroom locks of
// the machine's file holding when it cannot be read whole; what is told
// about lines that cannot be used; and the README and the manual page
// listing what the table holds.
#include "app/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Reads the files (path, machine) and the command line as the program does;
// what it tells is in told.
struct Reading {
    Options options;
    OptionsResult result;
    std::vector<std::string> told;
};

Reading read_all(const std::vector<std::pair<fs::path, bool>>& files, const std::vector<std::string>& args = {}) {
    const std::span<const SettingRow> rows = setting_rows();
    std::vector<SettingsFile> read;
    read.reserve(files.size());
    for (const auto& [path, machine] : files) read.push_back(read_settings_file(path.string(), machine, rows));
    Reading r;
    // The callback adds to told while the options are filled in place, so one Reading holds the
    // values, the result and the messages of the same run. The files are handed over in the
    // caller's order.
    r.result = read_options(read, args, r.options, [&](const std::string& text) { r.told.push_back(text); });
    return r;
}

// Each line gets its own line end, and no lines at all give an empty text. The test of the locks
// relies on that to check that nothing was told.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// A value each lasting VALUE option takes; SWITCH options are tried on and
// off.
const std::map<std::string, std::string> SAMPLE_VALUES = {
    {"program-dir", "/srv/disk"},
    {"drive-a", "/srv/a"},
    {"drive-b", "/srv/b"},
    {"drive-c", "/srv/c"},
    {"drive-d", "/srv/d"},
    {"printer", "/dev/usb/lp0"},
    {"printouts", "/srv/printouts"},
    {"print-command", "lp -d Room 4"},
    {"paper", "a4"},
    {"printer-family", "ibm"},
    {"keyboard", "qwerty"},
    {"language", "pt_BR"},
    {"picture-panel", "off"},
    {"printout-style", "colour"},
    {"printout-background", "screen"},
    {"picture-images", "off"},
    {"prints-per-minute", "2"},
    {"drive-a-user", "teacher"},
    {"drive-b-user", "class 3b"},
    {"drive-c-user", "c"},
    {"drive-d-user", "d"},
    {"drive-a-password", "pa"},
    {"drive-b-password", "s3cret = yes"},
    {"drive-c-password", "pc"},
    {"drive-d-password", "pd"},
};

// The command line's Options are the model here: for each value the same setting is written to a
// settings file, read back, and the two whole Options are compared. A setting that also touched
// some other field would show up too.
TEST(OptionTable, EveryLastingOptionReadsAlikeFromBothSettingsFilesAndTheCommandLine) {
    const test::TempDir dir("option-table");
    const fs::path machine = dir.path / "machine.conf";
    const fs::path user = dir.path / "user.conf";
    std::set<std::string> settings;
    for (const option_row& row : option_table()) {
        // A row without a setting name is an option for one run only and has no line in a settings
        // file to compare with.
        if (!row.setting) continue;
        EXPECT_TRUE(settings.insert(row.setting).second) << "two rows of the setting " << row.setting;
        std::vector<std::string> values;
        if (row.form == option_form::SWITCH) {
            values = {"on", "off"};
        } else {
            ASSERT_TRUE(row.form == option_form::VALUE || row.form == option_form::SECRET) << row.setting;
            const auto sample = SAMPLE_VALUES.find(row.setting);
            // A new row that takes a value needs an entry in SAMPLE_VALUES, or the test stops
            // here.
            ASSERT_NE(sample, SAMPLE_VALUES.end()) << "no sample value for the setting " << row.setting;
            values = {sample->second};
        }
        bool changes_something = false;
        for (const std::string& value : values) {
            std::vector<std::string> words;
            // A switch is one word, "--" or "--no-" before the row's name. Any other option is two
            // words, and the row's prefix goes before the value, so that several settings can
            // share one option: the password test below writes such a pair, --drive-password and
            // B=hunter2.
            if (row.form == option_form::SWITCH) words = {std::string(value == "on" ? "--" : "--no-") + row.name};
            else words = {std::string("--") + row.name, row.prefix + value};
            const std::string what = std::string(row.setting) + " = " + value;
            Options from_command_line;
            if (row.form == option_form::SECRET) {
                // Never from the command line, where others can read it.
                EXPECT_EQ(parse_options(words, from_command_line).result, options_read::NOT_UNDERSTOOD) << what;
                // The same words are taken when they are parsed as a setting, which gives the
                // Options that the files are compared with.
                ASSERT_EQ(parse_setting_words(words, from_command_line).result, options_read::USED) << what;
            } else {
                ASSERT_EQ(parse_options(words, from_command_line).result, options_read::USED) << what;
            }
            // One value that differs from the defaults is enough, because on or off may itself be
            // the default of a switch. A sample value has no second chance, so it must not be the
            // default of its option.
            changes_something = changes_something || !(from_command_line == Options{});
            for (const bool in_machine_file : {true, false}) {
                const fs::path& file = in_machine_file ? machine : user;
                // Both files go before each reading, so the line stands in one of them only and
                // the result cannot come from what an earlier round left in the other. A file that
                // is not there must tell nothing.
                fs::remove(machine);
                fs::remove(user);
                // The stream is a temporary that is closed at the end of the statement, so the
                // line is on disk before read_all opens the file.
                std::ofstream(file) << what << "\n";
                const Reading r = read_all({{machine, true}, {user, false}});
                EXPECT_EQ(r.told, std::vector<std::string>{}) << what;
                EXPECT_TRUE(r.options == from_command_line) << what << (in_machine_file ? " (machine)" : " (user)");
            }
        }
        EXPECT_TRUE(changes_something) << row.setting << " sets nothing";
    }
    // The drives' rows each name their own drive.
    for (char letter = 'a'; letter <= 'd'; ++letter) {
        // Opening the file anew empties it, so each round sees only its own drive's line.
        std::ofstream(user) << "drive-" << letter << " = /srv/x\n";
        // Drives count from 1 in the array: a is 1, b is 2 and d is 4.
        EXPECT_EQ(read_all({{user, false}}).options.drives[letter - 'a' + 1], "/srv/x") << letter;
    }
    // A setting known by name, so that the loop above cannot pass by finding no settings.
    EXPECT_TRUE(settings.count("speak-letters"));
}

// The passwords must reach the options but neither the report of the settings check nor the
// messages told while reading. Both texts are searched for "hunter", which the two passwords have
// in common.
TEST(OptionTable, ADrivesPasswordIsReadButNeverShown) {
    const test::TempDir dir("drive-password");
    const fs::path user = dir.path / "user.conf";
    // The second password ends in a control byte, so anything told about that line is searched for
    // the value as well.
    std::ofstream(user) << "drive-b = https://school.example/3b/\ndrive-b-user = class3b\n"
                           "drive-b-password = hunter2\ndrive-c-password = hunter3\x01\n";
    const Reading r = read_all({{user, false}});
    EXPECT_EQ(r.options.drives[2], "https://school.example/3b/");
    EXPECT_EQ(r.options.drive_users[2], "class3b");
    EXPECT_EQ(r.options.drive_passwords[2], "hunter2");
    // The file is read a second time because read_all keeps its list of files to itself, and
    // check_settings wants that list beside the options.
    std::vector<SettingsFile> files{read_settings_file(user.string(), false, setting_rows())};
    // The report goes to a temporary file that vanishes when it is closed, as check_settings
    // writes to a FILE.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    check_settings(files, r.options, out);
    // A stream that was written to must be repositioned before it is read, and the reading has to
    // start at the beginning.
    std::rewind(out);
    std::string report;
    char buf[512];
    while (const std::size_t n = std::fread(buf, 1, sizeof buf, out)) report.append(buf, n);
    std::fclose(out);
    EXPECT_NE(report.find("drive-b-password = (not shown)"), std::string::npos) << report;
    // The user name is kept out of the report too, although only the password's line is checked
    // for its "(not shown)".
    EXPECT_EQ(report.find("class3b"), std::string::npos) << report;
    EXPECT_EQ(report.find("hunter"), std::string::npos) << report;
    EXPECT_EQ(joined(r.told).find("hunter"), std::string::npos) << joined(r.told);
    // Nor is it taken from a command line.
    EXPECT_EQ(read_all({}, {"--drive-password", "B=hunter2"}).result.result, options_read::NOT_UNDERSTOOD);
}

TEST(OptionTable, TheMachinesLocksHoldWhenItsFileCannotBeReadWhole) {
    const test::TempDir dir("machine-locks");
    const fs::path machine = dir.path / "machine.conf";
    const fs::path extra = dir.path / "extra.conf";
    const fs::path user = dir.path / "user.conf";
    // "save = off", its line end, the "#" and the last line end make 13 bytes, so the padding is
    // the limit less 13. The file is then exactly as long as allowed, and its lock is read as
    // usual; the case after it adds one more "#" and is refused whole.
    const std::string padding(SETTINGS_FILE_LIMIT - std::string("save = off\n#\n").size(), '#');
    struct Case {
        const char* what;
        std::string machine;  // the file's text; "<folder>", "<fifo>" or "<loop>" for those
        std::string extra, user;
        std::vector<std::string> args;
        // What the pupil may still do once everything is read: true means allowed, false means
        // that the lock holds.
        bool quit, save, print;
        std::string told;  // a part of what is told; empty: nothing
    };
    const std::string all_held = "every classroom lock holds";
    // The cases differ in how far a fault reaches. A bad value on a lock's line in a machine file
    // holds that one lock, a machine file that cannot be read whole holds all three, and a fault
    // in the user's file holds none. The text with the NUL is given its length, 12, because it
    // would otherwise end at the NUL.
    std::vector<Case> cases = {
        {"no machine file", "", "", "", {}, true, true, true, ""},
        {"a lock set", "save = off\n", "", "", {}, true, false, true, ""},
        {"a commented lock", "# save = off\n#quit=off\n", "", "", {}, true, true, true, ""},
        {"a byte-order mark", "\xEF\xBB\xBFsave = off\n", "", "", {}, true, false, true, ""},
        {"a bad value on a lock's line",
         "quit = of\nsave = on\n",
         "",
         "",
         {},
         false,
         true,
         true,
         "machine.conf:1: 'quit = of': give on or off; not used, and the lock holds"},
        {"a bad limit", "prints-per-minute = 99\n", "", "", {}, true, true, false, "and the lock holds"},
        {"a bad line of another setting",
         "paper = legal\n",
         "",
         "",
         {},
         true,
         true,
         true,
         "give letter or a4; not used"},
        {"a NUL", std::string("quit = on\n\0\n", 12), "", "", {}, false, false, false, all_held},
        {"exactly the limit", "save = off\n#" + padding + "\n", "", "", {}, true, false, true, ""},
        {"one byte over the limit", "save = off\n#" + padding + "#\n", "", "", {}, false, false, false, all_held},
        {"a folder", "<folder>", "", "", {}, false, false, false, "not a settings file"},
        {"a named pipe", "<fifo>", "", "", {}, false, false, false, all_held},
        {"a file that cannot be opened", "<loop>", "", "", {}, false, false, false, "cannot be read"},
        {"the user's file lifts none", "quit = off\n", "", "quit = on\n", {"--quit"}, false, true, true, ""},
        {"nor does the further machine file", "quit = off\n", "quit = on\n", "", {}, false, true, true, ""},
        {"which adds its own", "quit = off\n", "print = off\n", "", {}, false, true, false, ""},
        {"and fails closed too", "", "<folder>", "", {}, false, false, false, all_held},
        {"a bad lock line of the user's file sets nothing",
         "",
         "",
         "quit = of\n",
         {},
         true,
         true,
         true,
         "give on or off; not used"},
        {"nor does the user's file that cannot be read",
         "",
         "",
         "<folder>",
         {},
         true,
         true,
         true,
         "not a settings file (a plain file of at most 64 KB); not used"},
    };
    // Root can open a file whatever its mode, so this case would fail when the tests run as root.
    if (::geteuid() != 0) cases.push_back({"mode 000", "<000>", "", "", {}, false, false, false, "Permission denied"});
    auto make = [](const fs::path& path, const std::string& text) {
        // The last case may have left a folder, a pipe or a link here, and each must go before the
        // new file is made: opening a pipe for writing would wait for a reader. An empty text
        // leaves no file at all.
        fs::remove_all(path);
        if (text == "<folder>") fs::create_directories(path);
        else if (text == "<fifo>") ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else if (text == "<loop>") fs::create_symlink(path, path);
        else if (!text.empty()) std::ofstream(path, std::ios::binary) << (text == "<000>" ? "quit = on\n" : text);
        // The mode changes last, since the text could not be written to a file that nobody may
        // open.
        if (text == "<000>") fs::permissions(path, fs::perms::none);
    };
    for (const Case& c : cases) {
        make(machine, c.machine);
        make(extra, c.extra);
        make(user, c.user);
        // The two machine files come before the user's, and the command line is applied with them,
        // so each case shows what later sources could change.
        const Reading r = read_all({{machine, true}, {extra, true}, {user, false}}, c.args);
        // A file that cannot be used is no reason to refuse to start: the reading still ends as
        // USED, and only the locks and the messages show the trouble.
        ASSERT_EQ(r.result.result, options_read::USED) << c.what;
        EXPECT_EQ(r.options.locks.can_quit, c.quit) << c.what;
        EXPECT_EQ(r.options.locks.can_save, c.save) << c.what;
        EXPECT_EQ(r.options.locks.can_print, c.print) << c.what;
        // A case without a message demands silence, not just the lack of a certain text.
        if (c.told.empty()) EXPECT_EQ(joined(r.told), "") << c.what;
        else EXPECT_NE(joined(r.told).find(c.told), std::string::npos) << c.what << ": " << joined(r.told);
    }
}

// The file has 21 lines that cannot be used, 20 with an unknown setting and one with a bad paper.
// The last message counts 16 more, so 5 were told one by one and 6 messages come in all.
TEST(OptionTable, LinesThatCannotBeUsedAreToldEscapedAndAFewAtATime) {
    const test::TempDir dir("told");
    const fs::path user = dir.path / "user.conf";
    {
        std::ofstream out(user, std::ios::binary);
        for (int i = 0; i < 20; ++i) out << "colour\x1b[2J = red\x07\n";
        // The text is split after \x9b because a hex escape takes every hex digit that follows,
        // and the 31 would become part of it.
        out << "paper = \x9b"
               "31m\n";
    }
    const Reading r = read_all({{user, false}});
    ASSERT_EQ(r.told.size(), static_cast<std::size_t>(SETTINGS_PROBLEMS_TOLD + 1)) << joined(r.told);
    // Each byte must be printable ASCII, which also rules out a line end inside a message. Bytes
    // from 0x80 up fail whether char is signed or not: they are either below 0x20 or not below
    // 0x7f.
    for (const std::string& line : r.told)
        for (const char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f)
                << "a byte " << static_cast<int>(static_cast<unsigned char>(c)) << " told raw in: " << line;
    // The escape byte is told as the four characters \x1b, and the setting's name in small
    // letters, so the J of the file comes back as j.
    EXPECT_NE(r.told[0].find("unknown setting 'colour\\x1b[2j'"), std::string::npos) << r.told[0];
    EXPECT_NE(r.told.back().find("16 more lines not used"), std::string::npos) << r.told.back();
    // A value is shown escaped too.
    std::ofstream(user, std::ios::binary) << "paper = \x9b"
                                             "31m\n";
    // Comparing the whole list also fixes the form of a message: the path, the line's number, the
    // line as escaped, and then what to give instead.
    EXPECT_EQ(read_all({{user, false}}).told,
              std::vector<std::string>{user.string() + ":1: 'paper = \\x9b31m': give letter or a4; not used"});
}

// The order of the paths carries meaning: machine_settings_count says how many of them, from the
// front, are machine files whose locks hold. The further file is therefore put second, before the
// user's, and raises the count from 1 to 2.
TEST(OptionTable, AFurtherMachineFileComesAfterTheMachinesOwnAndNeverInItsPlace) {
    UserEnvironment env;
    env.home = "/home/pupil";
    // An empty text stands for no further file. With only the home folder set, the user's file is
    // looked for under .config there.
    EXPECT_EQ(settings_paths(env, ""),
              (std::vector<std::string>{machine_settings_path(), "/home/pupil/.config/quillmere/quillmere.conf"}));
    EXPECT_EQ(machine_settings_count(""), 1u);
    EXPECT_EQ(settings_paths(env, "/tmp/mine.conf"),
              (std::vector<std::string>{machine_settings_path(), "/tmp/mine.conf",
                                        "/home/pupil/.config/quillmere/quillmere.conf"}));
    EXPECT_EQ(machine_settings_count("/tmp/mine.conf"), 2u);
}

// A file that cannot be opened gives an empty text, which the callers notice when the heading they
// look for is not found.
std::string source_file(const std::string& name) {
    std::ifstream in(std::string(QUILLMERE_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// name with its "-" as the manual page writes them ("\-").
std::string in_roff(const std::string& name) {
    std::string out;
    // Each "-" is replaced, not just the leading two, so --drive-a is looked for as \-\-drive\-a.
    for (const char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The table is compared with three texts. Each list is first cut out of its document, so that a
// name mentioned elsewhere in the prose does not count as listed.
TEST(OptionTable, TheHelpTheReadmeAndTheManualPageListEveryOptionAndSetting) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    print_option_help(out);
    // The position after printing is the length of the help, so it has to be taken before the
    // rewind.
    std::string help(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    ASSERT_EQ(std::fread(help.data(), 1, help.size(), out), help.size());
    std::fclose(out);

    const std::string readme = source_file("README.md");
    const std::string man = source_file("packaging/quillmere.6");
    const std::size_t options_table = readme.find("| option | meaning |");
    const std::size_t settings_table = readme.find("| setting | option | value |");
    ASSERT_NE(options_table, std::string::npos);
    ASSERT_NE(settings_table, std::string::npos);
    // A table ends at the first blank line. If none follows, the length is far too large and
    // substr stops at the end of the text.
    const std::string readme_options = readme.substr(options_table, readme.find("\n\n", options_table) - options_table);
    const std::size_t headless = readme.find("### Headless runs");
    ASSERT_NE(headless, std::string::npos);
    // The section runs to the next heading of two signs. Deeper headings do not end it, because
    // "## " with its blank does not match "###".
    const std::string readme_headless = readme.substr(headless, readme.find("\n## ", headless) - headless);
    const std::string readme_settings =
        readme.substr(settings_table, readme.find("\n\n", settings_table) - settings_table);
    const std::size_t names = man.find("The names, each the option of the same name:");
    ASSERT_NE(names, std::string::npos);
    const std::string man_settings = man.substr(names, man.find(".PP", names) - names);
    std::set<std::string> settings;
    for (const option_row& row : option_table()) {
        if (row.form == option_form::TEXT) continue;
        const std::string option = std::string("--") + row.name;
        // A setting that is no option is only in the lists of settings.
        if (row.form == option_form::SECRET) {
            // A SECRET row is refused on the command line, so the help must not offer it; its
            // setting is still looked for in the lists below.
            EXPECT_EQ(help.find(option), std::string::npos) << option << " is in --help";
        } else {
            EXPECT_NE(help.find(option), std::string::npos) << option << " is not in --help";
            // The closing quote is not asked for, since an option's value may follow its name
            // inside the quotes. In the table the name opens with a quote, in the headless section
            // it must start a list entry.
            EXPECT_TRUE(readme_options.find("`" + option) != std::string::npos ||
                        readme_headless.find("- `" + option) != std::string::npos)
                << option << " is not in the README";
            EXPECT_NE(man.find(in_roff(option)), std::string::npos) << option << " is not in the manual page";
        }
        if (!row.setting) continue;
        settings.insert(row.setting);
        // Here both quotes are part of the search, so drive-b is not taken as listed just because
        // drive-b-user is.
        EXPECT_NE(readme_settings.find("`" + std::string(row.setting) + "`"), std::string::npos)
            << row.setting << " is not in the README's settings";
        EXPECT_NE(man_settings.find(in_roff(row.setting)), std::string::npos)
            << row.setting << " is not in the manual page's settings";
    }
    // And the README's settings table names no setting the table lacks.
    std::istringstream rows(readme_settings);
    std::string line;
    // The first two lines are the table's heading and the rule under it, which name no settings.
    std::getline(rows, line);
    std::getline(rows, line);
    while (std::getline(rows, line)) {
        // The search starts at 2 to pass the bar that opens the row, so only the first cell is
        // left, and that may name several settings.
        const std::string first = line.substr(0, line.find(" | ", 2));
        for (std::size_t at = first.find('`'); at != std::string::npos; at = first.find('`', at + 1)) {
            const std::size_t end = first.find('`', at + 1);
            if (end == std::string::npos) break;
            const std::string name = first.substr(at + 1, end - at - 1);
            EXPECT_TRUE(settings.count(name)) << "the README's setting " << name << " is not in the table";
            // Moving on to the closing quote lets the loop's step begin after it. With quotes at
            // 0, 2, 5 and 7, the names lie between 0 and 2 and between 5 and 7; without this line
            // the comma between them would be read as a name.
            at = end;
        }
    }
}

// A language is named by its code in the table, exactly; anything else is
// refused with the codes there are.
TEST(OptionTable, TheLanguageIsACodeOfTheTable) {
    // The refused values are near misses: the wrong case, a country added to fr, pt without its
    // country, and a hyphen for the underscore. None is brought to the closest code.
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{"en", true},  {"fr", true},  {"pt_BR", true},  {"uk", true},  {"", false},
                 {"xx", false}, {"FR", false}, {"fr_FR", false}, {"pt", false}, {"pt-BR", false}};
    for (const auto& c : cases) {
        Options o;
        const OptionsResult r = parse_options({"--language", c.value}, o);
        EXPECT_EQ(r.result == options_read::USED, c.taken) << c.value;
        // A refused value leaves the language empty, as it was before parsing.
        EXPECT_EQ(o.language, c.taken ? c.value : "") << c.value;
        if (!c.taken) {
            EXPECT_NE(r.problem.find("give one of en, es, fr, de, pt_BR, it, nl, pl, tr, uk"), std::string::npos)
                << r.problem;
        }
    }
}

}  // namespace
}  // namespace qm
