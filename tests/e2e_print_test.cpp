// Printing through the real program: the editor's print menu, the printer
// list and "prt.dat" from run to run, and the bytes at the printer port.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Into the editor of the Farm set, then its "print" row.
const std::string PRINT_MENU = "Enter \"s\" Enter \"p\" Enter ";

// A program disk of the test's own, so that choices never touch the tree.
fs::path own_program_disk(const std::string& tag) {
    const fs::path disk = work_dir() / ("program-" + tag);
    fs::remove_all(disk);
    fs::copy(program_dir(), disk);
    return disk;
}

RunResult run_printing(const fs::path& disk, const fs::path& printer, const std::string& keys,
                       const std::string& more = "") {
    fs::remove(printer);
    return run_program("--program-dir " + disk.string() + " --printer " + printer.string() + " " + more + " 1",
                       keys);
}

TEST(PrintRun, PrintScreenSendsTheChosenFamilysDumpAndEscapeSendsNothing) {
    const fs::path disk = own_program_disk("dump");
    const fs::path printer = work_dir() / "printer.bin";
    const fs::path screen = work_dir() / "screen.bin";

    // Escape at the ready prompt: nothing printed, the print menu again.
    RunResult r = run_printing(disk, printer, PRINT_MENU + "Enter Esc", "--screen-dump " + screen.string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(printer));
    const std::string shown = slurp(screen);
    int menu_pixels = 0;
    for (int y = 160; y < 168; ++y)
        for (int x = 30; x < 100; ++x) menu_pixels += dump_pixel(shown, x, y) != 0;
    EXPECT_GT(menu_pixels, 0) << "the print menu is shown again";

    // The default model prints the Epson-type dump.
    r = run_printing(disk, printer, PRINT_MENU + "Enter Space");
    EXPECT_EQ(r.status, 0) << r.out;
    std::string sent = slurp(printer);
    EXPECT_EQ(sent.size(), 48430u);
    EXPECT_EQ(sent.substr(0, 8), std::string("\x07\x0A\x0D\x1B\x41\x08\x0A\x0D", 8));

    // "select printer", the Tandy DMP 130A, then "print screen".
    r = run_printing(disk, printer, PRINT_MENU + "Space Enter Down*7 Enter Enter Space");
    EXPECT_EQ(r.status, 0) << r.out;
    sent = slurp(printer);
    EXPECT_EQ(sent.substr(0, 5), std::string("\x0A\x0A\x0D\x1B\x21", 5));
    EXPECT_EQ(sent.substr(sent.size() - 8), std::string("\x07\x0A\x0D\x1B\x41\x0C\x1B\x32", 8));
    EXPECT_EQ(slurp(disk / "prt.dat"), std::string("\x07\x00", 2));

    // The next run remembers it.
    r = run_printing(disk, printer, PRINT_MENU + "Enter Space");
    EXPECT_EQ(slurp(printer).substr(0, 5), std::string("\x0A\x0A\x0D\x1B\x21", 5));
}

}  // namespace
}  // namespace qm::e2e

namespace qm::e2e {
namespace {

TEST(PrintRun, AReadOnlyProgramDiskRemembersTheChoiceInTheUsersFolder) {
    const fs::path disk = own_program_disk("read-only");
    const fs::path config = work_dir() / "config";
    fs::remove_all(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(disk / "prt.dat", read_only);
    const fs::path printer = work_dir() / "printer.bin";
    RunResult r = run_printing(disk, printer, PRINT_MENU + "Space Enter Down*4 Enter");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(slurp(disk / "prt.dat"), std::string("\x02\x00", 2));
    EXPECT_EQ(slurp(config / "quillmere" / "prt.dat"), std::string("\x04\x00", 2));
    r = run_printing(disk, printer, PRINT_MENU + "Enter Space");
    EXPECT_EQ(slurp(printer).substr(0, 3), std::string("\x0A\x0A\x0D", 3)) << "an IBM-type start";
    fs::permissions(disk / "prt.dat", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace qm::e2e
