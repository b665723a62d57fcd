// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Checks the platform layer from the outside: DOS-style name handling, drives mapped to host
// directories, scripted key input, device error retries and palette colours. The name and colour
// functions are pure and run through tables of inputs and expected results, while the file tests
// work in temporary directories and look at both the return values and what is left on the disk.
// Key scripts are parsed first and then drained item by item, or played through a test machine
// whose clock shows the time that waits take. Each test builds its own objects, so none relies on
// another having run.
TEST(DosNames, FollowDosRules) {
    struct Case {
        const char* name;
        bool ok;
        int drive;
        const char* base;
        const char* ext;
    };
    // Drives count from 1 for a:, with 0 for a name without a prefix. Parts that are too long are
    // cut, not refused: "verylongname.fmpx" keeps eight letters and three, giving "verylong" and
    // "fmp". Blanks that pad the base are dropped, but a blank between letters refuses the name,
    // as do path separators, a second dot, wildcards, control characters and an empty base. Case
    // is kept as typed.
    const Case cases[] = {
        {"letters.cap", true, 0, "letters", "cap"},
        {"a:pointer.dat", true, 1, "pointer", "dat"},
        {"C:CAT     .fmp", true, 3, "CAT", "fmp"},
        {"B:verylongname.fmpx", true, 2, "verylong", "fmp"},
        {"../etc/passwd", false, 0, "", ""},
        {"a:..\\x.fmp", false, 0, "", ""},
        {"a:sub/x.fmp", false, 0, "", ""},
        {"a:.fmp", false, 0, "", ""},
        {"a:        .fmp", false, 0, "", ""},
        {"a:x.y.z", false, 0, "", ""},
        {"a:c*t.fmp", false, 0, "", ""},
        {"a:ca\tt.fmp", false, 0, "", ""},
        {"a:my cat.fmp", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        const std::optional<dos_name_parts> name = parse_dos_name(c.name);
        EXPECT_EQ(name.has_value(), c.ok) << c.name;
        // The check above lets the loop go on after a mismatch, so this guard keeps a wrongly
        // refused name from being dereferenced while the remaining rows still run.
        if (c.ok && name) {
            EXPECT_EQ(name->drive, c.drive) << c.name;
            EXPECT_EQ(name->base, c.base) << c.name;
            EXPECT_EQ(name->ext, c.ext) << c.name;
        }
    }
}

TEST(DosNames, LongNamesShortenToNamesTheProgramLists) {
    struct Case {
        const char* name;
        const char* entry;  // nullptr: nothing of the base is left
    };
    // Characters that can't stay are taken out before the base is cut to eight. "a b c d e f g h
    // i" first becomes nine letters and then "abcdefgh"; cutting first would leave only "abcd".
    // Just the last dot separates the extension, so "a.b.c.fmb" joins its earlier parts into
    // "abc". A letter may also grow: the sharp s turns into "ss".
    const Case cases[] = {
        {"farmhouse1.fmp", "farmhous.fmp"},
        {"My Cow.FMP", "mycow.fmp"},
        {"mycow.fmp", "mycow.fmp"},
        {"a.b.c.fmb", "abc.fmb"},
        {"12345678.fmp", "12345678.fmp"},
        {"  .fmp", nullptr},
        // Letters beyond ASCII are spelled without their accents; one
        // without a spelling is left out.
        {"\xc3\xa9t\xc3\xa9.fmp", "ete.fmp"},
        {"Stra\xc3\x9f"
         "e.fmp",
         "strasse.fmp"},
        {"\xd0\xba\xd1\x96\xd1\x82 2.fmp", "2.fmp"},
        {"\xd0\xba\xd1\x96\xd1\x82.fmp", nullptr},
        {"***.fmp", nullptr},
        {"cows.fmpx", "cows.fmp"},
        {"noext", "noext"},
        {"My Cows!.FMP", "mycows!.fmp"},
        {"ABCDEFGHI.fmb", "abcdefgh.fmb"},
        {"a b c d e f g h i.fmp", "abcdefgh.fmp"},
        {"*?<>|.fmp", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<dos_name_parts> name = shortened_dos_name(c.name);
        // This has to stop the test on a mismatch. Past it an empty result can only be a row that
        // expects none, which the next line skips before anything is dereferenced.
        ASSERT_EQ(name.has_value(), c.entry != nullptr) << c.name;
        if (!name) continue;
        EXPECT_EQ(entry_name(*name), c.entry) << c.name;
        // What it shortens to is a name the drives' lists show.
        EXPECT_TRUE(entry_as_dos(entry_name(*name)).has_value()) << c.name;
    }
    // Free names keep within 8 characters, the number whole.
    const std::pair<int, const char*> numbered[] = {
        {1, "farmhou1"}, {9, "farmhou9"}, {10, "farmho10"}, {12345678, "12345678"}};
    // The number takes its room from the end of the base: 10 needs two places, so "farmhous" gives
    // up two letters and becomes "farmho10". With eight digits no letter is left.
    for (const auto& [n, base] : numbered) EXPECT_EQ(numbered_base("farmhous", n), base) << n;
    // A base with room to spare is neither cut nor padded.
    EXPECT_EQ(numbered_base("cow", 2), "cow2");
}

TEST(DosNames, OnlyEntriesWithTheShortFormAreListedAsDosNames) {
    struct Case {
        const char* entry;
        const char* listed;  // nullptr: not a name the program can reach
        const char* ext;
    };
    // Unlike a typed name, an entry on the disk is not cut to fit: "toolongname.fmp" and
    // "cat.fmpx" are left out of the list. If they were shortened, the listed name would no longer
    // lead back to the entry, which the last check in the loop demands.
    const Case cases[] = {
        {"cat.fmp", "CAT     ", "fmp"},
        {"Barn2.FMP", "BARN2   ", "FMP"},
        {"readme", "README  ", ""},
        {"toolongname.fmp", nullptr, ""},
        {"cat.fmpx", nullptr, ""},
        {".hidden", nullptr, ""},
        {"my cat.fmp", nullptr, ""},
        {"a.b.fmp", nullptr, ""},
        {".qm-save-0123456789abcdef.tmp", nullptr, ""},
    };
    for (const auto& c : cases) {
        const std::optional<dos_name_parts> name = entry_as_dos(c.entry);
        ASSERT_EQ(name.has_value(), c.listed != nullptr) << c.entry;
        if (!name) continue;
        // The listed form is the base alone, in capitals and filled with blanks to eight
        // characters. The extension is therefore compared separately, and it keeps the case it has
        // on the disk.
        EXPECT_EQ(listed_name(name->base), c.listed) << c.entry;
        EXPECT_EQ(name->ext, c.ext) << c.entry;
        // Its entry name leads back to it, whatever the case on the disk.
        EXPECT_EQ(entry_name(*name), lower_case(c.entry)) << c.entry;
    }
}

TEST(Files, DrivesAreDirectoriesWithDosNames) {
    TempDir program("program"), a("a");
    program.file("LETTERS.CAP", "caps");
    // Names without a drive letter are looked up in this directory. Drive A: gets its own below,
    // and C: is left without one so that opening there must fail.
    Files files(program.path.string());
    files.set_drive(1, a.path.string());
    char buf[16] = {};
    int h = files.open_read("letters.cap");  // matched without regard to case
    ASSERT_GT(h, 0);
    EXPECT_EQ(files.read(h, buf, sizeof buf), 4);
    EXPECT_EQ(files.close(h), 0);
    EXPECT_EQ(files.open_read("a:letters.cap"), -1);  // another drive
    EXPECT_EQ(files.open_read("c:letters.cap"), -1);  // a drive without a disk
    // The padding goes and the name is stored in small letters, so the check on the host path
    // looks for "cat.fmp".
    int w = files.create("A:CAT     .FMP");
    ASSERT_GT(w, 0);
    EXPECT_EQ(files.write(w, "abc", 3), 3);
    EXPECT_EQ(files.close(w), 0);
    EXPECT_TRUE(fs::exists(a.path / "cat.fmp"));
    EXPECT_GT(files.open_read("a:Cat.fmp"), 0);
    EXPECT_EQ(files.create("a:../escape.fmp"), -1);
    // The return value alone would not show that nothing was written, so the directory above the
    // drive is checked as well.
    EXPECT_FALSE(fs::exists(a.path.parent_path() / "escape.fmp"));
}

TEST(Files, FindFilesListsOrdinaryFilesAsPaddedNames) {
    TempDir a("a");
    a.file("cat.fmp");
    a.file("Barn2.FMP");
    a.file("toolongname.fmp");
    a.file("other.sfp");
    a.file(".hidden.fmp");
    // A directory whose name fits the pattern must still stay out of the list.
    fs::create_directories(a.path / "dir.fmp");
    Files files(".");
    files.set_drive(1, a.path.string());
    auto found = files.find_files(1, "fmp");
    // Compared as a set because the order of the names is not part of what is tested. "Barn2.FMP"
    // belongs here because the extension matches without regard to case.
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), (std::set<std::string>{"CAT     ", "BARN2   "}));
    // Drive 2 was never given a directory, which yields an empty list.
    EXPECT_TRUE(files.find_files(2, "fmp").empty());
}

// What a script plays, item by item: the codes of a key, or "wait N" in
// milliseconds.
std::vector<std::string> play(KeyScript script) {
    // The script arrives by value, so the popping below empties this function's own object and
    // leaves the caller's as it was.
    std::vector<std::string> out;
    ScriptItem item;
    // Peeking leaves the item in place; without the pop at the end of the body the loop would see
    // the same item for ever.
    while (script.peek(item)) {
        std::string s;
        // An item without codes is a wait. A key has one code or several, joined by blanks, so
        // cursor up reads "0 72".
        if (item.code_count == 0) s = "wait " + std::to_string(item.wait_ms);
        for (int i = 0; i < item.code_count; ++i) {
            if (i) s += ' ';
            s += std::to_string(item.codes[static_cast<std::size_t>(i)]);
        }
        out.push_back(s);
        script.pop();
    }
    return out;
}

// Every finished change to a disk is committed before the call returns,
// naming the host paths that changed; a failed commit fails the call, and
// reading commits nothing.
TEST(Files, ChangesAreCommittedAndAFailedCommitFailsTheCall) {
    TempDir a("a");
    a.file("old.fmp", "x");
    Files files(".");
    files.set_drive(1, a.path.string());
    const std::string dir = a.path.string() + "/";
    std::vector<std::vector<std::string>> commits;
    std::vector<Files::commit_kind> kinds;
    // The hook captures this by reference, so changing it later makes the same hook refuse commits
    // without being installed again.
    bool accept = true;
    files.set_commit_hook([&](const std::vector<std::string>& paths, Files::commit_kind kind) {
        commits.push_back(paths);
        kinds.push_back(kind);
        return accept;
    });
    int r = files.open_read("a:old.fmp");
    ASSERT_GT(r, 0);
    EXPECT_EQ(files.close(r), 0);
    EXPECT_TRUE(commits.empty());
    int w = files.create("a:new.fmp");
    ASSERT_GT(w, 0);
    EXPECT_EQ(files.write(w, "abc", 3), 3);
    EXPECT_EQ(files.close(w), 0);
    // A temporary file is committed when it takes its name, with its own
    // path gone; thrown away, it commits nothing.
    int t = files.create_temp("a:old.fmp");
    ASSERT_GT(t, 0);
    EXPECT_EQ(files.write(t, "abc", 3), 3);
    EXPECT_EQ(files.replace(t, "a:old.fmp"), 0);
    // This second temporary file is closed without replacing anything, which is how it is thrown
    // away.
    t = files.create_temp("a:old.fmp");
    ASSERT_GT(t, 0);
    EXPECT_EQ(files.close(t), 0);
    EXPECT_EQ(files.remove("a:OLD.FMP"), 0);
    using Paths = std::vector<std::string>;
    // The three are the closed new file, the replacement and the removal. The count is asserted
    // because the lines below index into the list.
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[0], (Paths{dir + "new.fmp"}));
    // A replacement names two paths, the final one first. The temporary name is not known here, so
    // the test only asks that it is gone and that it lay in the drive's own directory.
    ASSERT_EQ(commits[1].size(), 2u);
    EXPECT_EQ(commits[1][0], dir + "old.fmp");
    EXPECT_FALSE(fs::exists(commits[1][1]));  // the temporary file's path, gone
    EXPECT_EQ(fs::path(commits[1][1]).parent_path(), a.path);
    // The path carries the name as it stands on the disk, not the capitals it was removed by.
    EXPECT_EQ(commits[2], (Paths{dir + "old.fmp"}));
    // Only a file put under a name no file had asks the storage for a new
    // name; refused there, the write fails.
    EXPECT_EQ(kinds, (std::vector<Files::commit_kind>(3, Files::COMMIT_CHANGE)));
    EXPECT_EQ(write_new(files, "a:fresh.fmp", "abc", 3), REPLACE_DONE);
    EXPECT_EQ(kinds.back(), Files::COMMIT_NEW);
    EXPECT_EQ(commits.back().front(), dir + "fresh.fmp");
    EXPECT_EQ(write_replacing(files, "a:fresh.fmp", "abcd", 4), REPLACE_DONE);
    EXPECT_EQ(kinds.back(), Files::COMMIT_CHANGE);

    // From here on every commit is refused, and the calls that depend on one must report failure.
    accept = false;
    EXPECT_EQ(write_new(files, "a:taken.fmp", "abc", 3), REPLACE_FAILED);
    EXPECT_EQ(kinds.back(), Files::COMMIT_NEW);
    // Emptied so that the count at the end covers only the refused close and the refused removal.
    commits.clear();
    w = files.create("a:other.fmp");
    ASSERT_GT(w, 0);
    EXPECT_EQ(files.close(w), -1);
    EXPECT_EQ(files.remove("a:other.fmp"), -1);
    EXPECT_EQ(files.remove("a:missing.fmp"), -1);
    EXPECT_EQ(commits.size(), 2u);  // nothing changed at the last, nothing to commit
}

TEST(KeyScript, ParsesEveryTokenForm) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(
        parse_key_script("\"a\\\"b\" -- comment \"ignored\"\n Up*2 #7 #0 Wait:3 F10 Space*0 \"xy\"*2", script, error))
        << error;
    // Three typed characters, two cursor keys, two numeric codes, one wait, F10, nothing for the
    // key repeated zero times, and "xy" twice make 3+2+2+1+1+0+4 = 13. A key with two codes counts
    // as one item, and the quotes inside the comment open no text.
    EXPECT_EQ(script.left(), 13u);
    EXPECT_EQ(play(script), (std::vector<std::string>{"97", "34", "98", "0 72", "0 72", "7", "0", "wait 3000", "0 68",
                                                      "120", "121", "120", "121"}));
    // The script still holds the items of the successful parse when the first bad text comes in,
    // so finding none left shows that a failed parse empties it.
    for (const char* bad : {"\"open", "Foo", "#256", "Wait:x", "Up*", "Up*x", "Up*1234567890"}) {
        EXPECT_FALSE(parse_key_script(bad, script, error)) << bad;
        EXPECT_EQ(script.left(), 0u) << bad;
    }
}

TEST(KeyScript, QuotedTextTypesItsCharactersAsCodePoints) {
    // Text is decoded from UTF-8 before it is repeated or counted: the bytes C3 A1 are one key,
    // 3*64+33 = 225, and two such letters repeated twice make four keys, not eight. A backslash
    // takes the whole character after it, not just its first byte. The last literal is split
    // because the hex escape would otherwise swallow the "a".
    const struct {
        const char* script;
        std::vector<std::string> keys;
    } cases[] = {
        {"\"\xc3\xa1rbol\"", {"225", "114", "98", "111", "108"}},
        {"\"\xc4\xb0\xc4\xb1\"*2", {"304", "305", "304", "305"}},
        {"\"\xd1\x97\\\"\xe2\x80\x9e\"", {"1111", "34", "8222"}},
        {"\"\\\xc3\xa9\"", {"233"}},
        {"\"\xf0\x9f\x90\xae\"", {"128046"}},
        // A bad byte is one key, the replacement character, and what
        // follows it is read on.
        {"\"\xff"
         "a\xc3\"",
         {"65533", "97", "65533"}},
    };
    for (const auto& c : cases) {
        KeyScript script;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.script, script, error)) << c.script << ": " << error;
        EXPECT_EQ(script.left(), c.keys.size()) << c.script;
        EXPECT_EQ(play(script), c.keys) << c.script;
    }
}

TEST(KeyScript, RefusesScriptsThatWouldPlayAbsurdlyLong) {
    KeyScript script;
    std::string error;
    // The most a script may play is accepted, and kept as one token.
    ASSERT_TRUE(parse_key_script("Esc*100000000", script, error)) << error;
    EXPECT_EQ(script.left(), MAX_SCRIPT_ITEMS);
    struct Case {
        const char* text;
        const char* message;
    };
    // The limit holds for the script as a whole, and the message names the token that crosses it.
    // Two letters 50000001 times are 100000002 keys, just over 100000000. Two runs of 60000000 fit
    // singly but reach 120000000 together, so the second is named. Waits add up in the same way:
    // 999999999+2 is one second over.
    const Case cases[] = {
        {"Esc*999999999",
         "repeat count too large in key script: Esc*999999999 (a script plays at most 100000000 keys)"},
        {"\"ab\"*50000001",
         "repeat count too large in key script: \"ab\"*50000001 (a script plays at most 100000000 keys)"},
        {"Up*60000000 Down*60000000",
         "repeat count too large in key script: Down*60000000 (a script plays at most 100000000 keys)"},
        {"Wait:999999999 Wait:2", "waits too long in key script: Wait:2 (at most 1000000000 seconds in all)"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parse_key_script(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(script.left(), 0u) << c.text;
    }
}

TEST(KeyScript, WaitHoldsBackTheNextKey) {
    test::Machine m;
    m.script("\"a\" Wait:2 \"b\"");
    const auto start = m.platform.clock_ms();
    EXPECT_EQ(m.platform.read_key(), 'a');
    EXPECT_EQ(m.platform.clock_ms(), start);
    EXPECT_FALSE(m.platform.key_waiting(false));
    EXPECT_FALSE(m.platform.key_waiting(true));  // a tenth of a second passes
    EXPECT_EQ(m.platform.read_key(), 'b');
    // The tenth of a second spent in polling counts towards the wait, so reading the key adds only
    // what remains and the total is exactly two seconds.
    EXPECT_EQ(m.platform.clock_ms() - start, 2000);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(DeviceErrors, AMissingDiskOrPrinterAsksTheHandlerAndRetries) {
    test::Machine m;
    const TempDir temp("device-errors");
    const fs::path dir = temp.path;
    // The directory does not exist yet, which is what makes the drive count as having no disk.
    m.platform.files().set_drive(1, (dir / "A").string());
    std::vector<int> classes;
    // Returning true asks for another try. The handler removes the cause before it answers, so the
    // repeated access succeeds.
    m.platform.set_device_error_handler([&](int error_class) {
        classes.push_back(error_class);
        if (error_class == 0) fs::create_directories(dir / "A");                                  // the disk goes in
        if (error_class == 1) m.platform.printer().connect_path((dir / "printer.out").string());  // switched on
        return true;
    });
    const int handle = m.platform.files().create("a:cat.fmp");
    EXPECT_GT(handle, 0);
    m.platform.files().close(handle);
    // The folder in this path is missing, so the printer can't be reached until the handler
    // connects it to a path that can be opened.
    m.platform.printer().connect_path((dir / "no-such-folder" / "printer").string());
    EXPECT_TRUE(m.platform.printer().send(std::uint8_t{'x'}));
    // One call for each device: class 0 for the disk, class 1 for the printer, and none after the
    // repair.
    EXPECT_EQ(classes, (std::vector<int>{0, 1}));
    // Without a handler the access simply fails.
    m.platform.set_device_error_handler(nullptr);
    m.platform.files().set_drive(2, (dir / "B").string());
    EXPECT_EQ(m.platform.files().open_read("b:cat.fmp"), -1);
}

TEST(DeviceErrors, ChangingTheProgramDiskKeepsOpenFilesFaultsAndTheHandler) {
    test::Machine m;
    TempDir program("program"), a("a");
    program.file("LETTERS.CAP", "caps");
    Files& files = m.platform.files();
    files.set_drive(1, a.path.string());
    int warnings = 0;
    // Agrees to nine retries and then gives up, so a fault that never cleared would end in a
    // failed check and not in an endless loop.
    m.platform.set_device_error_handler([&](int) { return ++warnings < 10; });
    files.inject_fault(1, 3, 1);                 // drive A: has no disk at its third access
    const int open = files.create("a:cat.fmp");  // access 1
    ASSERT_GT(open, 0);
    m.platform.set_program_dir(program.path.string());
    // The reference taken at the start is used again below, so changing the program directory must
    // keep the same object and not build a new one.
    EXPECT_EQ(&m.platform.files(), &files);
    EXPECT_GT(files.open_read("letters.cap"), 0);  // the new program disk
    EXPECT_EQ(files.write(open, "abc", 3), 3);     // access 2: the handle is still open
    EXPECT_EQ(files.close(open), 0);               // access 3: the fault still fires
    EXPECT_EQ(warnings, 1);
    // The retry after the fault is not counted as a further access, and neither is the opening on
    // the program disk.
    EXPECT_EQ(files.accesses(1), 3);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(PaletteLook, BrightShowsTheIntensifiedColoursWhateverTheBackgroundValue) {
    // Pixel value 0 shows the background and is the same in both looks; only the other three
    // change. Bright adds 55 to each channel, so 00AA00 becomes 55FF55. Brown is the exception:
    // AA5500 turns into the yellow FFFF55, not FFAA55.
    struct Case {
        int background, palette;
        std::uint32_t monitor[4], bright[4];
    } cases[] = {
        // Blue background, palette 0: green, red, brown on a monitor.
        {1, 0, {0x0000AA, 0x00AA00, 0xAA0000, 0xAA5500}, {0x0000AA, 0x55FF55, 0xFF5555, 0xFFFF55}},
        // The background value already asks for the intensified colours.
        {0x10, 0, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}, {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55}},
        {0, 1, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        VideoState state;
        state.mode = 4;
        state.background = c.background;
        state.palette = c.palette;
        for (int v = 0; v < 4; ++v) {
            // Without a third argument the monitor look applies, so this line also pins down the
            // default.
            EXPECT_EQ(pixel_colour(state, v), c.monitor[v]) << c.background << " " << v;
            EXPECT_EQ(pixel_colour(state, v, PaletteLook::bright), c.bright[v]) << c.background << " " << v;
        }
    }
}

}  // namespace
}  // namespace qm
