// SPDX-License-Identifier: GPL-3.0-or-later
// The printer port: blocks in, and exactly the same stream out whatever the
// device refuses and wherever; a device that cannot be opened at once; the
// virtual printer on a disk with no room.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/printer/virtual_printer.h"
#include "platform/printer_port.h"
#include "print/screen_dump.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

bytes slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bytes counting(std::size_t n) {
    bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

// A device that takes at most `room` bytes of a block and refuses the
// bytes at the given stream offsets once each, counting its calls.
struct FussySink : PrinterSink {
    std::size_t room;
    std::vector<std::size_t> refuse_at;
    bytes got;
    int calls = 0;
    FussySink(std::size_t r, std::vector<std::size_t> at) : room(r), refuse_at(std::move(at)) {}
    std::size_t write(PrinterBytes block) override {
        ++calls;
        std::size_t n = std::min(block.size(), room);
        for (auto it = refuse_at.begin(); it != refuse_at.end(); ++it)
            if (*it >= got.size() && *it < got.size() + n) {
                n = *it - got.size();
                if (n == 0) refuse_at.erase(it);
                break;
            }
        got.insert(got.end(), block.begin(), block.begin() + static_cast<long>(n));
        return n;
    }
};

TEST(PrinterPort, WhateverIsRefusedTheStreamArrivesWholeAndInOrder) {
    const struct {
        const char* what;
        std::size_t block;  // bytes per send
        std::size_t room;   // the device's most per call
        std::vector<std::size_t> refused;
        std::vector<std::pair<long, int>> faults;  // printer:N:K
        int warnings;
    } cases[] = {
        {"nothing refused", 967, 967, {}, {}, 0},
        {"a device that takes part of each block", 967, 100, {}, {}, 0},
        {"refused at a block's first byte", 967, 967, {967}, {}, 1},
        {"refused inside a block, twice", 967, 967, {1000, 1000 + 1}, {}, 2},
        {"refused at the very first byte", 10, 10, {0}, {}, 1},
        {"a fault inside a block", 967, 967, {}, {{38000, 2}}, 2},
        {"faults at a block's edges", 967, 967, {}, {{968, 1}, {1934, 3}}, 4},
        {"a fault and a refusal at the same byte", 967, 967, {4999}, {{5000, 1}}, 2},
        {"one byte at a time", 1, 1, {5}, {{3, 2}}, 3},
    };
    const bytes stream = counting(48430);
    for (const auto& c : cases) {
        PrinterPort port;
        auto sink = std::make_unique<FussySink>(c.room, c.refused);
        FussySink& device = *sink;
        port.connect(std::move(sink));
        for (const auto& [from, tries] : c.faults) port.inject_fault(from, tries);
        int warnings = 0;
        port.set_error_handler([&](int error_class) {
            EXPECT_EQ(error_class, ERROR_PRINTER);
            ++warnings;
            return true;
        });
        for (std::size_t at = 0; at < stream.size(); at += c.block) {
            const std::size_t n = std::min(c.block, stream.size() - at);
            ASSERT_TRUE(port.send(PrinterBytes(stream.data() + at, n))) << c.what;
        }
        EXPECT_EQ(device.got, stream) << c.what;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

TEST(PrinterPort, AHandlerThatGivesUpLeavesTheBytesBeforeTheRefusedOne) {
    PrinterPort port;
    auto sink = std::make_unique<CapturePrinterSink>();
    CapturePrinterSink& device = *sink;
    port.connect(std::move(sink));
    port.inject_fault(4, 1);
    port.set_error_handler([](int) { return false; });
    const bytes stream = counting(10);
    EXPECT_FALSE(port.send(stream));
    EXPECT_EQ(device.bytes, bytes(stream.begin(), stream.begin() + 3));
    // Without a handler (and without a device) nothing waits.
    PrinterPort unconnected;
    EXPECT_FALSE(unconnected.send(std::uint8_t{1}));
}

TEST(PrinterPort, AScreenDumpGoesOutAGraphicsLineAtATime) {
    test::Machine m;
    auto sink = std::make_unique<FussySink>(SIZE_MAX, std::vector<std::size_t>{});
    FussySink& device = *sink;
    m.platform.printer().connect(std::move(sink));
    dump_screen(m.program, EPSON_FAMILY);
    EXPECT_EQ(device.got.size(), 48430u);
    // The start, 50 lines, the end, 31 line ends and the end again.
    EXPECT_EQ(device.calls, 1 + DUMP_BANDS + 1 + DUMP_LINE_ENDS + 1);
}

TEST(FilePrinter, APipeNobodyReadsIsNotReadyAndNeverHoldsTheProgram) {
    test::TempDir dir("pipe");
    const fs::path fifo = dir.path / "lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PrinterPort port;
    port.connect_path(fifo.string());
    int reader = -1;
    int warnings = 0;
    port.set_error_handler([&](int) {
        // The printer is switched on after the second warning.
        if (++warnings == 2) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        return true;
    });
    const auto start = std::chrono::steady_clock::now();
    const bytes stream = counting(3000);
    EXPECT_TRUE(port.send(stream));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(warnings, 2);
    ASSERT_GE(reader, 0);
    bytes got(4096);
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, stream);
}

// The printed picture, and one with a form feed and a line end after it,
// so that its sheet leaves the printer among the bytes rather than at the
// job's end (on A4 it fits the sheet with room to spare).
bytes farm_stream(bool form_feed) {
    bytes stream = slurp(fs::path(QUILLMERE_SOURCE_DIR) / "tests/fixtures/farm-picture.prn");
    if (form_feed) stream.insert(stream.end(), {0x0C, 0x0D, 0x0A});
    return stream;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Prints the stream through a port to the virtual printer in `folder`,
// its files no larger than `file_limit` until the first warning.
void print_with_file_limit(const fs::path& folder, const bytes& stream, rlim_t file_limit, int& warnings) {
    printer::VirtualPrinterSetup setup;
    setup.folder = folder.string();
    setup.paper = printer::A4_PAPER;
    PrinterPort port;
    port.connect(std::make_unique<printer::VirtualPrinter>(setup));
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = file_limit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    port.set_error_handler([&](int) {
        // Room again once the child has seen the warning.
        ++warnings;
        rlimit room{hard, hard};
        ::setrlimit(RLIMIT_FSIZE, &room);
        return true;
    });
    for (std::size_t at = 0; at < stream.size(); at += 967)
        port.send(PrinterBytes(stream.data() + at, std::min<std::size_t>(967, stream.size() - at)));
    // Quiet for long enough: the job ends.
    port.clock(0);
    port.clock(printer::JobTimer::QUIET_MS + 1);
    port.flush();
}

TEST(VirtualPrinter, APrintoutWithNoRoomWaitsWithTheWarningAndComesOutWhole) {
    // Each case runs in a child process of its own: the file size limit
    // stands for a full disk.
    enum Room { NOTHING_BUT_THE_START, THE_PNG, ALL_BUT_THE_PDFS_END };
    const struct {
        const char* what;
        bool form_feed;
        Room room;
    } cases[] = {
        {"the sheet leaves among the bytes", true, NOTHING_BUT_THE_START},
        {"the sheet leaves at the job's end", false, NOTHING_BUT_THE_START},
        {"the PNG fits, the PDF's page does not", true, THE_PNG},
        {"the PNG fits, the PDF's page does not, at the job's end", false, THE_PNG},
        {"all but the PDF's end fits", true, ALL_BUT_THE_PDFS_END},
    };
    for (const auto& c : cases) {
        test::TempDir clean_dir("clean"), full_dir("full");
        int clean_warnings = 0;
        print_with_file_limit(clean_dir.path, farm_stream(c.form_feed), RLIM_INFINITY, clean_warnings);
        ASSERT_EQ(clean_warnings, 0);
        const auto clean = names_in(clean_dir.path);
        ASSERT_EQ(clean, (std::vector<std::string>{"printout-001-page-1.png", "printout-001.pdf"}));
        const rlim_t limit = c.room == THE_PNG                ? fs::file_size(clean_dir.path / clean[0]) + 1
                             : c.room == ALL_BUT_THE_PDFS_END ? fs::file_size(clean_dir.path / clean[1]) - 1
                                                              : 4096;
        EXPECT_EXIT(
            {
                ::signal(SIGXFSZ, SIG_IGN);
                int warnings = 0;
                print_with_file_limit(full_dir.path, farm_stream(c.form_feed), limit, warnings);
                if (warnings != 1) std::_Exit(10 + warnings);
                if (names_in(full_dir.path) != clean) std::_Exit(2);
                for (const auto& name : clean)
                    if (slurp(full_dir.path / name) != slurp(clean_dir.path / name)) std::_Exit(3);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
    }
}

TEST(VirtualPrinter, APrintoutThatNeverFitsIsRemovedWhenTheRunEnds) {
    test::TempDir dir("never");
    EXPECT_EXIT(
        {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::vector<std::string> reports;
            printer::VirtualPrinterSetup setup;
            setup.folder = dir.path.string();
            setup.report = [&](const std::string& text) { reports.push_back(text); };
            int warnings = 0;
            {
                PrinterPort port;
                port.connect(std::make_unique<printer::VirtualPrinter>(setup));
                port.set_error_handler([&](int) { return ++warnings < 3; });
                port.send(farm_stream(true));
                port.flush();
            }
            if (warnings != 3) std::_Exit(1);
            if (!names_in(dir.path).empty()) std::_Exit(2);
            if (reports.size() != 1 || reports[0].find("was removed") == std::string::npos) std::_Exit(3);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm
