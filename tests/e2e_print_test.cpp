// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the real program: the editor's print menu, the printer
// list and "prt.dat" from run to run, and the bytes at the printer port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

// Into the editor of the Farm set, then its "print" row.
const std::string PRINT_MENU = R"(Enter "s" Enter "p" Enter )";

RunResult run_printing(const fs::path& disk, const fs::path& printer, const std::string& keys,
                       const std::string& more = "") {
    fs::remove(printer);
    return run_program("--program-dir " + disk.string() + " --printer " + printer.string() + " " + more + " 1", keys);
}

TEST(PrintRun, PrintScreenSendsTheChosenFamilysDumpAndEscapeSendsNothing) {
    const fs::path disk = own_program_disk("dump");
    const fs::path printer = work_dir() / "printer.bin";
    const fs::path screen = work_dir() / "screen.bin";

    // Escape at the ready prompt: nothing printed, the print menu again.
    RunResult r = run_printing(disk, printer, PRINT_MENU + "Enter Esc", "--screen-dump " + screen.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(printer));
    const std::string shown = slurp(screen);
    int menu_pixels = 0;
    for (int y = 160; y < 168; ++y)
        for (int x = 30; x < 100; ++x) menu_pixels += dump_pixel(shown, x, y) != 0;
    EXPECT_GT(menu_pixels, 0) << "the print menu is shown again";

    // The default model prints the Epson-type dump.
    r = run_printing(disk, printer, PRINT_MENU + "Enter Space");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string sent = slurp(printer);
    EXPECT_EQ(sent.size(), 48430u);
    EXPECT_EQ(sent.substr(0, 8), std::string("\x07\x0A\x0D\x1B\x41\x08\x0A\x0D", 8));

    // "select printer", the Tandy DMP 130A, then "print screen".
    r = run_printing(disk, printer, PRINT_MENU + "Space Enter Down*7 Enter Enter Space");
    EXPECT_EQ(r.status, 0) << r.err;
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
    // The run's own configuration folder (e2e_support.h).
    const fs::path config = environment_dir() / "config";
    fs::remove_all(config / "quillmere");
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(disk / "prt.dat", read_only);
    const fs::path printer = work_dir() / "printer.bin";
    RunResult r = run_printing(disk, printer, PRINT_MENU + "Space Enter Down*4 Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(disk / "prt.dat"), std::string("\x02\x00", 2));
    EXPECT_EQ(slurp(config / "quillmere" / "prt.dat"), std::string("\x04\x00", 2));
    r = run_printing(disk, printer, PRINT_MENU + "Enter Space");
    EXPECT_EQ(slurp(printer).substr(0, 3), std::string("\x0A\x0A\x0D", 3)) << "an IBM-type start";
    fs::permissions(disk / "prt.dat", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace qm::e2e

namespace qm::e2e {
namespace {

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// run_program with arguments that may hold blanks, each passed as it is.
RunResult run_with(const std::vector<std::string>& args, const std::string& keys) {
    const fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << keys;
    std::vector<std::string> all =
        split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " + program_dir() +
                   " --drive A=" + dir.string() + " --printouts " + (dir / "printouts").string());
    all.insert(all.end(), args.begin(), args.end());
    return spawn_program(all);
}

// A picture with a caption, printed: the editor, a cow, "write", "print".
const std::string PRINT_A_COW =
    R"(Enter "s" Enter Enter "cow" Enter Enter "w" Enter "A cow" Esc "p" Enter Enter Space )";

TEST(VirtualPrinterRun, AJobEndsAfterAQuietWhileAndAtTheEnd) {
    const fs::path out = work_dir() / "printouts";
    fs::remove_all(out);
    // Two prints with a pause between them make two jobs; two without a
    // pause one job of two sheets.
    RunResult r = run_program("--paper a4 1", PRINT_A_COW + "Wait:5 Enter Space Enter Space");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(out),
              (std::vector<std::string>{"printout-001-page-1.png", "printout-001.pdf", "printout-002-page-1.png",
                                        "printout-002-page-2.png", "printout-002.pdf"}));
    const std::string pdf = slurp(out / "printout-002.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Each sheet at its real size: A4 in points.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.30 842.00 ]"), std::string::npos);
}

TEST(VirtualPrinterRun, APrinterWarningAnsweredLateKeepsTheDumpOnOneSheet) {
    const fs::path out = work_dir() / "printouts";
    fs::remove_all(out);
    // The printer stops in the middle of the cow's graphics lines, and the
    // warning is answered well after the quiet time that ends a job.
    RunResult r = run_program("--paper a4 --fault printer:20000:1 1", PRINT_A_COW + "Wait:10 Space");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(out), (std::vector<std::string>{"printout-001-page-1.png", "printout-001.pdf"}));
}

TEST(VirtualPrinterRun, ThePrintCommandGetsThePdfAndItsFailureIsOnlyReported) {
    const fs::path out = work_dir() / "printouts";
    const fs::path got = work_dir() / "handed over";
    fs::remove_all(out);
    fs::remove_all(got);
    fs::create_directories(got);
    // cp -t "DIR" PDF: the path is the last argument, passed as it is.
    RunResult r = run_with({"--print-command", R"(cp -t ")" + got.string() + R"(")", "1"}, PRINT_A_COW);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in(got), (std::vector<std::string>{"printout-001.pdf"}));
    EXPECT_EQ(slurp(got / "printout-001.pdf"), slurp(out / "printout-001.pdf"));

    r = run_program("--print-command false 1", PRINT_A_COW);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("the print command false ended with status 1"), std::string::npos) << r.err;
    r = run_program("--print-command no-such-print-command 1", PRINT_A_COW);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("could not start"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out / "printout-003.pdf"));
}

}  // namespace
}  // namespace qm::e2e

namespace qm::e2e {
namespace {

// Every model of the list: what the virtual printer prints is what the
// printer of that model's family makes of the program's bytes.
TEST(VirtualPrinterRun, EveryModelPrintsWithItsFamilysCommandSet) {
    const char* families[10] = {"epson", "epson", "epson", "epson", "ibm", "ibm", "ibm", "tandy", "epson", "epson"};
    const fs::path disk = own_program_disk("models");
    for (int model = 0; model < 10; ++model) {
        const std::string tag = std::to_string(model);
        const fs::path out = work_dir() / ("printouts-" + tag);
        const fs::path raw = work_dir() / ("raw-" + tag + ".prn");
        fs::remove_all(out);
        fs::remove(raw);
        const std::string keys =
            R"(Enter "s" Enter Enter "cow" Enter Enter "p" Enter Space Enter Down*)" + tag + " Enter Enter Space";
        RunResult r =
            run_program("--program-dir " + disk.string() + " --printouts " + out.string() + " --paper a4 1", keys);
        ASSERT_EQ(r.status, 0) << r.err;
        // The same picture's raw bytes, rendered by the stand-alone printer.
        r = run_program("--program-dir " + disk.string() + " --printer " + raw.string() + " 1", keys);
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path rendered = work_dir() / ("rendered-" + tag + ".png");
        const std::string cmd = std::string(QUILLMERE_PRINTER_BIN) + " --paper a4 --family " + families[model] + " " +
                                raw.string() + " " + rendered.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        const std::string page = slurp(out / "printout-001-page-1.png");
        EXPECT_FALSE(page.empty()) << "model " << model;
        EXPECT_TRUE(page == slurp(rendered)) << "model " << model;
        EXPECT_FALSE(fs::exists(out / "printout-001-page-2.png")) << "model " << model;
    }
}

}  // namespace
}  // namespace qm::e2e
