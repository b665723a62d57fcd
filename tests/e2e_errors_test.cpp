// SPDX-License-Identifier: GPL-3.0-or-later
// Disk faults through the real program, made with --fault: the warning on
// line 2, one retry per key, and nothing lost; faults no key can mend end in
// the program's own message instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "e2e_support.h"
#include "screen/areas.h"
#include "screen/text.h"
#include "shell/resources.h"
#include "test_support.h"

namespace qm::e2e {
namespace {

// Line 2 (rows 175-184, columns 0-255) of a screen dump.
std::string line2_of(const std::string& dump) {
    std::string pixels;
    for (int y = 175; y < 185; ++y)
        for (int x = 0; x < 256; ++x) pixels += static_cast<char>('0' + dump_pixel(dump, x, y));
    return pixels;
}

// Line 2 as the program's font draws the text there.
std::string line2_showing(const char* text) {
    test::Machine m;
    m.platform.set_program_dir(program_dir());
    EXPECT_EQ(load_resources(m.program), RESOURCES_LOADED);
    clear_command_area(m.program);
    draw_text(m.program, text, 5, 175, STYLE_PLAIN);
    return line2_of(std::string(reinterpret_cast<const char*>(m.platform.video().data()), VIDEO_BYTES));
}

// Where two byte strings first differ; npos when they are equal.
std::size_t first_difference(const std::string& a, const std::string& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? std::string::npos : static_cast<std::size_t>(ia - a.begin());
}

struct FarmRun {
    RunResult result;
    std::string dump;
};

// A run of the Farm set on drive A: (the test's folder) with extra options.
FarmRun run_farm(const std::string& options, const std::string& keys) {
    const fs::path dump = work_dir() / "screen.bin";
    fs::remove(dump);
    FarmRun r;
    r.result = run_program(options + " --screen-dump " + dump.string() + " 1", keys);
    r.dump = slurp(dump);
    EXPECT_EQ(r.dump.size(), static_cast<std::size_t>(VIDEO_BYTES)) << options << keys;
    return r;
}

const std::string DRAW_A_COW = R"(Enter "s" Enter Enter "cow" Enter Right*6 Enter )";
const std::string SAVE_AS_FARM = R"("s" Enter "a" Enter "farm" Enter )";
const std::string LOAD_FROM_A = R"(Enter "l" Enter "a" )";

void clear_pictures() {
    const fs::path file = work_dir() / "farm.fmp";
    if (fs::exists(file)) fs::permissions(file, fs::perms::owner_all);
    fs::remove(file);
}

// Files a save left on drive A: besides the pictures and the test's own.
int leftovers() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(work_dir()))
        count += entry.path().filename().string().starts_with(".");
    return count;
}

TEST(EndToEndErrors, APictureLoadsAfterOneWarningPerTryWhileTheDiskIsOut) {
    clear_pictures();
    run_farm("", DRAW_A_COW + SAVE_AS_FARM + "Space");
    ASSERT_TRUE(fs::exists(work_dir() / "farm.fmp"));
    const FarmRun clean = run_farm("", LOAD_FROM_A + "Enter");

    // The list of drive A: is read while its disk is out for three tries.
    const std::string out = "--fault drive:A:1:3 ";
    for (const char* keys : {"", "Space", "Space Space"}) {
        const FarmRun warned = run_farm(out, LOAD_FROM_A + keys);
        EXPECT_EQ(line2_of(warned.dump), line2_showing("Warning: check your disk and disk drive")) << keys;
    }
    const FarmRun loaded = run_farm(out, LOAD_FROM_A + "Space*3 Enter");
    EXPECT_EQ(loaded.result.status, 0);
    EXPECT_EQ(loaded.dump, clean.dump);
}

TEST(EndToEndErrors, AWarningWhileAPictureIsWrittenLeavesTheFileWhole) {
    clear_pictures();
    run_farm("", DRAW_A_COW + SAVE_AS_FARM + "Space");
    const std::string clean = slurp(work_dir() / "farm.fmp");
    ASSERT_EQ(clean.size(), 21u);

    // A save makes five accesses to the drive (look for the name twice,
    // create a temporary file, write it, give it the name); the disk goes
    // out at each in turn.
    for (int access = 1; access <= 5; ++access) {
        clear_pictures();
        const std::string fault = "--fault drive:A:" + std::to_string(access) + ":2 ";
        const FarmRun warned = run_farm(fault, DRAW_A_COW + SAVE_AS_FARM + "Space");
        EXPECT_EQ(line2_of(warned.dump), line2_showing("Warning: check your disk and disk drive")) << access;
        const FarmRun saved = run_farm(fault, DRAW_A_COW + SAVE_AS_FARM + "Space Space");
        EXPECT_EQ(line2_of(saved.dump), line2_showing("Screen saved in farm")) << access;
        EXPECT_EQ(slurp(work_dir() / "farm.fmp"), clean) << access;
        EXPECT_EQ(leftovers(), 0) << access;
    }
}

TEST(EndToEndErrors, AFullDiskOrAWriteProtectedFileFailsWithTheProgramsOwnMessage) {
    const std::string old_picture("Farm\0\0\0\0\0\0\0", 11);
    const struct {
        const char* what;
        std::string options;
        std::string answer;  // to the overwrite question, when there is one
        bool write_protected;
    } cases[] = {
        {"full disk", "--fault full:0 ", "Enter ", false},
        {"write-protected file", "", "", true},
    };
    for (const auto& c : cases) {
        clear_pictures();
        std::ofstream(work_dir() / "farm.fmp", std::ios::binary) << old_picture;
        if (c.write_protected) fs::permissions(work_dir() / "farm.fmp", fs::perms::owner_read | fs::perms::group_read);
        // The run ends at the first key wait after the save: the message.
        const FarmRun failed = run_farm(c.options, DRAW_A_COW + SAVE_AS_FARM + c.answer);
        EXPECT_EQ(failed.result.status, 0) << c.what;
        EXPECT_EQ(line2_of(failed.dump), line2_showing("Cannot save screen in farm")) << c.what;
        EXPECT_EQ(slurp(work_dir() / "farm.fmp"), old_picture) << c.what;
        EXPECT_EQ(leftovers(), 0) << c.what;
    }
    clear_pictures();
}

TEST(EndToEndErrors, AStartUpWarningGoesToStandardOutputAndIsAnswered) {
    const std::string warning = "Warning: check your disk and disk drive\n(Press any key to continue)\n";
    const FarmRun clean = run_farm("", "");
    // The program disk is out for the first two tries of its first file.
    const FarmRun unanswered = run_farm("--fault program:1:2", "");
    EXPECT_EQ(unanswered.result.status, 0);  // ended with the keys, not hung
    EXPECT_EQ(unanswered.result.out, warning);
    const FarmRun answered = run_farm("--fault program:1:2", "Space Esc");
    EXPECT_EQ(answered.result.out, warning + warning);
    EXPECT_EQ(answered.dump, clean.dump);
}

TEST(EndToEndErrors, PrintingGoesOnAtTheByteWhereThePrinterStopped) {
    // A cow and a caption, so the command area holds the caption while the
    // screen is sent; "print", "print screen", a key at the ready prompt.
    const std::string print = DRAW_A_COW + R"("w" Enter "Two cows" Esc "p" Enter Enter Space )";
    const fs::path printer = work_dir() / "printer.bin";
    auto run_print = [&](const std::string& faults, const std::string& keys) {
        fs::remove(printer);
        FarmRun r = run_farm("--printer " + printer.string() + " " + faults, print + keys);
        r.result.out = slurp(printer);
        return r;
    };
    const FarmRun clean = run_print("", "");
    ASSERT_EQ(clean.result.out.size(), 48430u);

    // Off for the first byte's first two tries, and again in the middle of
    // the graphics line just above the caption (band 39, bytes 37,722 to
    // 38,688), whose rows are read from the screen after that warning.
    const std::string off = "--fault printer:1:2 --fault printer:38000:1 ";
    for (const char* keys : {"", "Space", "Space Space"}) {
        const FarmRun warned = run_print(off, keys);
        EXPECT_EQ(line2_of(warned.dump), line2_showing("Warning: make sure your printer is ready")) << keys;
    }
    // Every band is read from the screen after the warnings before it, so
    // a command area not put back exactly would print differently.
    const FarmRun printed = run_print(off, "Space*3");
    EXPECT_EQ(printed.result.status, 0);
    EXPECT_EQ(first_difference(printed.result.out, clean.result.out), std::string::npos);
    EXPECT_EQ(first_difference(printed.dump, clean.dump), std::string::npos);
}

TEST(EndToEndErrors, AVirtualPrinterWithNowhereToPrintWarnsAtEveryTry) {
    // The printouts folder cannot be made: one of its names is longer than
    // a folder's name may be. (One inside a plain file is refused at start.)
    const std::string options = "--printouts " + (work_dir() / std::string(300, 'n') / "out").string() + " ";
    const std::string print = R"(Enter "s" Enter "p" Enter Enter Space )";
    for (const char* keys : {"", "Space", "Space Space"}) {
        const FarmRun warned = run_farm(options, print + keys);
        EXPECT_EQ(warned.result.status, 0) << keys;
        EXPECT_EQ(line2_of(warned.dump), line2_showing("Warning: make sure your printer is ready")) << keys;
    }
}

// A Farm picture of cows (kind 7) in a row at depth 20, without a caption.
std::string farm_picture(int cows) {
    std::string out = "Farm";
    auto word = [&](int value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    word(1);
    word(cows);
    for (int i = 0; i < cows; ++i)
        for (int w : {7, 80 + 60 * i, 80, 20, 0}) word(w);
    word(0);
    out += '\0';
    return out;
}

TEST(EndToEndErrors, ABookIsSavedAndLoadedWhileTheDiskGoesOutAndComesBack) {
    clear_pictures();
    fs::remove(work_dir() / "farm.fmb");
    std::ofstream(work_dir() / "one.fmp", std::ios::binary) << farm_picture(1);
    std::ofstream(work_dir() / "two.fmp", std::ios::binary) << farm_picture(2);
    // "Book", "Start a new book", both pictures as pages, a title and an
    // author (the pictures' list is the drive's first access), then "save"
    // as "farm" on drive A:.
    const std::string make = R"(Space Enter "s" Enter "a" "e" Enter "a" Enter Enter Right Enter Esc )"
                             R"("t" Enter "My Farm" Enter "Ann" Enter Esc "s" Enter "a" Enter Enter "farm" Enter )";
    run_farm("", make + "Space");
    const std::string clean = slurp(work_dir() / "farm.fmb");
    ASSERT_FALSE(clean.empty());
    // The save's five accesses are the drive's second to sixth.
    for (int access = 2; access <= 6; ++access) {
        fs::remove(work_dir() / "farm.fmb");
        const std::string fault = "--fault drive:A:" + std::to_string(access) + ":2 ";
        const FarmRun warned = run_farm(fault, make + "Space");
        EXPECT_EQ(line2_of(warned.dump), line2_showing("Warning: check your disk and disk drive")) << access;
        run_farm(fault, make + "Space Space Space");
        EXPECT_EQ(slurp(work_dir() / "farm.fmb"), clean) << access;
        EXPECT_EQ(leftovers(), 0) << access;
    }

    // "Book", "Load an old book" from drive A: while its disk is out for
    // two tries of the list, of the book's opening and of its reading.
    const FarmRun loaded = run_farm("", R"(Space Enter Enter "a" Enter)");
    ASSERT_NE(dump_pixel(loaded.dump, 100, 100), 0);  // the book screen
    const struct {
        int access;
        const char* keys;
    } loads[] = {
        {1, R"(Space Enter Enter "a" Space Space Enter)"},
        {2, R"(Space Enter Enter "a" Enter Space Space)"},
        {3, R"(Space Enter Enter "a" Enter Space Space)"},
    };
    for (const auto& l : loads) {
        const FarmRun r = run_farm("--fault drive:A:" + std::to_string(l.access) + ":2 ", l.keys);
        EXPECT_EQ(first_difference(r.dump, loaded.dump), std::string::npos) << l.access;
    }
    for (const char* name : {"one.fmp", "two.fmp", "farm.fmb"}) fs::remove(work_dir() / name);
}

}  // namespace
}  // namespace qm::e2e
