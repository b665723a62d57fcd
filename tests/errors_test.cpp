// SPDX-License-Identifier: GPL-3.0-or-later
// Disk and printer errors: the warning and its save area, the retry of the
// same access or byte, which faults ask for a warning at all, and the video
// hand-over with the starting program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/faults.h"
#include "screen/areas.h"
#include "screen/text.h"
#include "shell/errors.h"
#include "shell/resources.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A machine with the program's real font.
struct FontMachine : test::Machine {
    FontMachine() {
        platform.set_program_dir(std::string(QUILLMERE_SOURCE_DIR) + "/data");
        EXPECT_EQ(load_resources(program), RESOURCES_LOADED);
    }
};

VideoMemory command_area_of(const VideoMemory& video) {
    VideoMemory copy{};
    for (int y = 156; y < 200; ++y) {
        const auto row = static_cast<std::size_t>(row_offset(y));
        for (std::size_t x = 0; x < 80; ++x) copy[row + x] = video[row + x];
    }
    return copy;
}

TEST(DeviceWarning, ShowsTheClassTextOnLineTwoAndPutsTheCommandAreaBack) {
    const struct {
        int error_class;
        const char* text;
    } cases[] = {
        {0, "Warning: check your disk and disk drive"}, {1, "Warning: make sure your printer is ready"},
        {2, "Warning: Your disk may be defective"},     {3, "Warning: Check all your peripherals"},
        {-1, "Warning: Check all your peripherals"},
    };
    FontMachine expected;
    for (const auto& c : cases) {
        FontMachine m;
        // Something in every part of the command area, menus and names alike.
        for (int y = 156; y < 200; y += 3) draw_line(m.platform.video(), 0, y, 319, 199 - (y - 156), y % 4);
        const VideoMemory before = m.platform.video();

        // The run ends in the key wait: the warning is on the screen.
        EXPECT_THROW(show_device_warning(m.program, c.error_class), ProgramEnd);
        clear_command_area(expected.program);
        draw_text(expected.program, c.text, 5, 175, STYLE_PLAIN);
        draw_text(expected.program, "(Press any key to continue)", 5, 190, STYLE_STRONG);
        EXPECT_EQ(command_area_of(m.platform.video()), command_area_of(expected.platform.video())) << c.text;

        m.platform.video() = before;
        m.script("Up");  // an extended key is taken whole
        EXPECT_EQ(critical_error_handler(m.program, c.error_class), RETRY);
        EXPECT_EQ(m.platform.video(), before) << c.text;
        EXPECT_FALSE(m.platform.key_waiting(false));
    }
}

TEST(DeviceWarning, BeforeGraphicsModeGoesToStandardOutputAndWaitsForAKey) {
    test::Machine m;
    m.platform.set_video_mode(3);
    const VideoMemory before = m.platform.video();
    m.script("F1 Esc");
    show_device_warning(m.program, 0);
    EXPECT_EQ(m.platform.stdout_text(), "Warning: check your disk and disk drive\n(Press any key to continue)\n");
    EXPECT_EQ(m.platform.script_left(), 1u);  // F1 was taken whole; Esc is still to come
    EXPECT_FALSE(m.platform.key_waiting(false));
    EXPECT_EQ(m.platform.video(), before);
}

TEST(DeviceWarning, EveryDiskAndPrinterFaultIsRetriedUntilItIsMended) {
    const test::TempDir dir("disk");
    dir.file("cat.fmp", "whiskers");
    test::Machine m;
    m.platform.set_video_mode(3);  // warnings to standard output, easy to count
    install_error_handler(m.program);
    Files& files = m.platform.files();
    files.set_drive(1, dir.path.string());
    // Access 1 lists the drive, 2 opens the file, 3 reads it: the disk is out
    // for two tries of the open and one of the read.
    files.inject_fault(1, 2, 2);
    files.inject_fault(1, 3, 1);
    m.script("Space*3");
    EXPECT_EQ(files.find_files(1, "fmp").size(), 1u);
    const int handle = files.open_read("a:cat.fmp");
    ASSERT_GT(handle, 0);
    char buffer[16] = {};
    EXPECT_EQ(files.read(handle, buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "whiskers");
    EXPECT_EQ(files.close(handle), 0);
    EXPECT_EQ(files.accesses(1), 4);
    EXPECT_EQ(m.platform.script_left(), 0u);

    // The printer refuses byte 3 twice; it is offered again, not skipped.
    m.platform.printer().connect_path((dir.path / "printer.out").string());
    m.platform.printer().inject_fault(3, 2);
    m.script("Space*2");
    for (char c : std::string("abcde")) EXPECT_TRUE(m.platform.printer().send(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(m.platform.script_left(), 0u);
    const std::string warnings = m.platform.stdout_text();
    std::size_t disk = 0, printer = 0;
    for (std::size_t at = 0; (at = warnings.find("disk drive", at)) != std::string::npos; ++at) ++disk;
    for (std::size_t at = 0; (at = warnings.find("printer is ready", at)) != std::string::npos; ++at) ++printer;
    EXPECT_EQ(disk, 3u);
    EXPECT_EQ(printer, 2u);
}

TEST(DeviceWarning, FaultsNoKeyCanMendFailWithoutAWarning) {
    const test::TempDir dir("disk");
    dir.file("old.fmp", "kept");
    fs::permissions(dir.path / "old.fmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    test::Machine m;
    int warnings = 0;
    m.platform.set_device_error_handler([&](int) { return ++warnings < 100; });
    Files& files = m.platform.files();
    files.set_drive(1, dir.path.string());

    EXPECT_EQ(files.create("a:old.fmp"), -1);      // write-protected
    EXPECT_EQ(files.create("a:b/c.fmp"), -1);      // a name no file can have
    EXPECT_EQ(files.open_read("a:none.fmp"), -1);  // no such file
    EXPECT_EQ(files.open_read("e:any.fmp"), -1);   // no such drive
    files.fill_disk_after(2);
    const int handle = files.create("a:new.fmp");
    ASSERT_GT(handle, 0);
    EXPECT_EQ(files.write(handle, "full", 4), -1);  // the disk is full
    files.close(handle);
    EXPECT_EQ(warnings, 0);
    std::ifstream in(dir.path / "old.fmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST(DeviceFaults, ParseTheCommandLineForms) {
    const struct {
        const char* text;
        bool ok;
        DeviceFault::Kind kind;
        int drive;
        long from;
        int attempts;
    } cases[] = {
        {"printer:1:3", true, DeviceFault::PRINTER, 0, 1, 3},
        {"drive:a:2:1", true, DeviceFault::DRIVE, 1, 2, 1},
        {"drive:D:40:7", true, DeviceFault::DRIVE, 4, 40, 7},
        {"program:1:2", true, DeviceFault::DRIVE, 0, 1, 2},
        {"full:0", true, DeviceFault::FULL_DISK, 0, 0, 1},
        {"printer:0:3", false, {}, 0, 0, 0},
        {"printer:1:0", false, {}, 0, 0, 0},
        {"printer:1", false, {}, 0, 0, 0},
        {"printer:1:2:3", false, {}, 0, 0, 0},
        {"drive:E:1:1", false, {}, 0, 0, 0},
        {"drive:AB:1:1", false, {}, 0, 0, 0},
        {"drive:A:x:1", false, {}, 0, 0, 0},
        {"drive:A:1:1x", false, {}, 0, 0, 0},
        {"full:-1", false, {}, 0, 0, 0},
        {"floppy:1:1", false, {}, 0, 0, 0},
        {"", false, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        DeviceFault f;
        ASSERT_EQ(parse_device_fault(c.text, f), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.drive, c.drive) << c.text;
        EXPECT_EQ(f.from, c.from) << c.text;
        if (c.kind != DeviceFault::FULL_DISK) {
            EXPECT_EQ(f.attempts, c.attempts) << c.text;
        }
    }
}

TEST(VideoHandOver, OnlyAFlagOfOneGivesInterruptTenItsSavedVector) {
    const struct {
        std::uint32_t flag_entry;
        bool restored;
        std::uint32_t flag_entry_after;
    } cases[] = {
        {0x00000001, true, 0x00000000},  {0x12340001, true, 0x12340000},  // only the flag word is cleared
        {0x00000000, false, 0x00000000}, {0x00000002, false, 0x00000002},
        {0x0001FFFF, false, 0x0001FFFF}, {0x00010000, false, 0x00010000},  // a 1 in the other word is no flag
    };
    for (const auto& c : cases) {
        test::Machine m;
        m.platform.set_interrupt_vector(SAVED_VIDEO_INTERRUPT, 0xC0008000);
        m.platform.set_interrupt_vector(VIDEO_HOOK_FLAG_INTERRUPT, c.flag_entry);
        restore_video_vector(m.program);
        EXPECT_EQ(m.platform.interrupt_vector(VIDEO_INTERRUPT), c.restored ? 0xC0008000 : BIOS_VIDEO_VECTOR)
            << std::hex << c.flag_entry;
        EXPECT_EQ(m.platform.interrupt_vector(VIDEO_HOOK_FLAG_INTERRUPT), c.flag_entry_after)
            << std::hex << c.flag_entry;
        EXPECT_EQ(m.platform.interrupt_vector(SAVED_VIDEO_INTERRUPT), 0xC0008000u);
    }
}

}  // namespace
}  // namespace qm
