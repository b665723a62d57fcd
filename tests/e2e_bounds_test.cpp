// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile inputs to the program's tools, each run under a bound on its
// memory (its address space, with prlimit --as: beyond it an allocation
// fails and the run ends with an error), its time and what it writes: key scripts and the sound log,
// quillmere-printer's streams, a printer pipe nobody reads and a printouts folder with no room.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace qm::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif
// Memory bounds hold for the plain build; the sanitizers reserve terabytes
// of address space for their shadow memory, so there only time and output
// count.
// Sanitized code is also several times slower.
constexpr double SLOWER = SANITIZED ? 10.0 : 1.0;

struct Measured {
    int status = -1;
    bool killed = false;
    double seconds = 0;
    std::string err;
};

// Runs argv[0] in at most memory_mb of address space (no bound when 0 or
// sanitized), with standard input from /dev/null, standard output to
// /dev/null and standard error kept, HOME and the XDG folders in the test's
// folder. A run still going after limit_seconds is killed.
Measured measured_run(const std::vector<std::string>& args, long memory_mb, double limit_seconds) {
    const std::string home = work_dir().string();
    std::vector<std::string> env{"HOME=" + home,
                                 "XDG_CONFIG_HOME=" + home + "/config",
                                 "XDG_DATA_HOME=" + home + "/data",
                                 "XDG_CACHE_HOME=" + home + "/cache",
                                 "XDG_STATE_HOME=" + home + "/state",
                                 "XDG_RUNTIME_DIR=" + home,
                                 "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    const std::string err_path = home + "/measured.err";
    std::vector<std::string> argv_text;
    if (memory_mb > 0 && !SANITIZED) argv_text = {"/usr/bin/prlimit", "--as=" + std::to_string(memory_mb << 20), "--"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Measured m;
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return m;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) break;
        if (m.seconds > limit_seconds && !m.killed) {
            ::kill(pid, SIGKILL);
            m.killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.err = slurp(err_path);
    return m;
}

std::vector<std::string> headless(const std::string& keys, const std::vector<std::string>& more = {}) {
    const std::string dir = work_dir().string();
    std::vector<std::string> args{QUILLMERE_BIN, "--headless", "--keys",   keys,          "--program-dir",
                                  program_dir(), "--drive",    "A=" + dir, "--printouts", dir + "/printouts"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("1");
    return args;
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string repeated(const std::string& piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

// The program's own address space with no script, in MB (its libraries,
// stack and heap): about 30.
constexpr long PROGRAM_MB = 34;

TEST(EndToEndBounds, HostileKeyScriptsStayWithinTheirBounds) {
    const fs::path dir = work_dir();
    write_file(dir / "empty.txt", "");
    const Measured base = measured_run(headless((dir / "empty.txt").string()), PROGRAM_MB, 20 * SLOWER);
    ASSERT_EQ(base.status, 0) << base.err;
    ::mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_directories(dir / "folder");
    // Close to the most a script may hold; smaller where memory is not
    // measured (the sanitized build), to keep the run short.
    const std::size_t most = SANITIZED ? 2 << 20 : (16 << 20) - 16;
    const struct {
        const char* what;
        std::string text;  // the script, written to a file; or a path below
        std::string path;
        int status;
        const char* says;
        long extra_mb;  // address space above the program's own
    } cases[] = {
        // Short tokens of every shape, close to the most a script may hold:
        // about their text again in memory, whatever the shape.
        {"16 MB of Esc lines", repeated("Esc\n", most), "", 0, "", 24},
        {"16 MB of alternating arrows", repeated("Up Down ", most), "", 0, "", 24},
        {"16 MB of raw codes", repeated("#1 #2 ", most), "", 0, "", 24},
        {"a 16 MB text", std::string(1, '"').append(repeated("a", most)).append(1, '"'), "", 0, "", 24},
        {"counts instead of text", R"(#9*20000000 Esc*20000000 "ab"*10000000)", "", 0, "", 2},
        {"a script over the size limit", repeated("Esc ", (16 << 20) + 4), "", 1, "longer than", 2},
        {"an endless device", "", "/dev/zero", 1, "not a regular file", 2},
        {"a pipe nobody writes to", "", (dir / "fifo").string(), 1, "not a regular file", 2},
        {"a folder", "", (dir / "folder").string(), 1, "is a folder", 2},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        if (path.empty()) {
            path = (dir / "script.txt").string();
            write_file(path, c.text);
        }
        const Measured m = measured_run(headless(path), PROGRAM_MB + c.extra_mb, 30 * SLOWER);
        EXPECT_FALSE(m.killed) << c.what;
        EXPECT_EQ(m.status, c.status) << c.what << ": " << m.err;
        EXPECT_NE(m.err.find(c.says), std::string::npos) << c.what << ": " << m.err;
    }
    fs::remove(dir / "script.txt");
}

TEST(EndToEndBounds, TheSoundLogIsWrittenAsItGoesAndStopsAtItsLimit) {
    const fs::path dir = work_dir();
    // A Tab at the main menu is refused with a bell: a line for each.
    for (const std::uint64_t tabs : {1'000'000ull, 20'000'000ull}) {
        write_file(dir / "tabs.txt", "#9*" + std::to_string(tabs));
        const Measured m =
            measured_run(headless((dir / "tabs.txt").string(), {"--sound-log", (dir / "sounds.txt").string()}),
                         PROGRAM_MB + 2, 60 * SLOWER);
        EXPECT_FALSE(m.killed) << tabs;
        const auto size = fs::file_size(dir / "sounds.txt");
        if (tabs * 5 <= (64u << 20)) {
            EXPECT_EQ(m.status, 0) << m.err;
            EXPECT_EQ(size, tabs * 5);
        } else {
            // Cut at 64 MB, whole lines only, and said so.
            EXPECT_EQ(m.status, 1);
            EXPECT_NE(m.err.find("the sound log"), std::string::npos) << m.err;
            EXPECT_LE(size, 64u << 20);
            EXPECT_EQ(size % 5, 0u);
        }
    }
}

// A raw stream of `sheets` sheets that each hold one letter.
std::string letter_sheets(int sheets) { return repeated("x\f", static_cast<std::size_t>(sheets) * 2); }

int files_in(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// A stream of exactly the most sheets one printout holds is printed whole
// (status 0); what follows the last sheet counts only when it prints.
TEST(EndToEndBounds, QuillmerePrinterPrintsAStreamOfExactlyItsLimit) {
    const fs::path dir = work_dir();
    const struct {
        const char* what;
        std::string stream;
        int status;
        const char* says;
    } cases[] = {
        {"1,000 sheets", letter_sheets(1000), 0, "1000 sheets\n"},
        {"1,000 sheets and a line feed", letter_sheets(1000) + "\r\n", 0, "1000 sheets\n"},
        {"1,000 sheets and a letter", letter_sheets(1000) + "x", 1, "stopped after 1000 sheets"},
    };
    for (const auto& c : cases) {
        write_file(dir / "stream.prn", c.stream);
        const Measured m = measured_run(
            {QUILLMERE_PRINTER_BIN, (dir / "stream.prn").string(), (dir / "job.pdf").string()}, 20, 60 * SLOWER);
        EXPECT_EQ(m.status, c.status) << c.what << ": " << m.err;
        EXPECT_NE(m.err.find(c.says), std::string::npos) << c.what << ": " << m.err;
        EXPECT_TRUE(fs::exists(dir / "job.pdf")) << c.what;
        fs::remove(dir / "job.pdf");
    }
    fs::remove(dir / "stream.prn");
}

TEST(EndToEndBounds, QuillmerePrinterHoldsOneSheetAndStopsAtItsLimit) {
    const fs::path dir = work_dir();
    const std::string tool = QUILLMERE_PRINTER_BIN;
    const struct {
        const char* what;
        std::string stream;
        std::vector<std::string> options;
        const char* out;
        int status;
        int files;
        const char* says;
    } cases[] = {
        {"1,001 sheets of dots", letter_sheets(1001), {"--dots"}, "dots.png", 1, 1000, "stopped after 1000 sheets"},
        {"1,001 rendered sheets", letter_sheets(1001), {}, "sheet.png", 1, 1000, "stopped after 1000 sheets"},
        {"1,001 PDF pages", letter_sheets(1001), {}, "job.pdf", 1, 1, "stopped after 1000 sheets"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        write_file(dir / "stream.prn", c.stream);
        std::vector<std::string> args{tool};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "stream.prn").string());
        args.push_back((dir / "out" / c.out).string());
        // One sheet at print resolution is 5.5 MB of grey.
        const Measured m = measured_run(args, 20, 60 * SLOWER);
        EXPECT_FALSE(m.killed) << c.what;
        EXPECT_EQ(m.status, c.status) << c.what << ": " << m.err;
        EXPECT_NE(m.err.find(c.says), std::string::npos) << c.what << ": " << m.err;
        EXPECT_EQ(files_in(dir / "out"), c.files) << c.what;
    }
    fs::remove_all(dir / "out");
    fs::remove(dir / "stream.prn");
}

TEST(EndToEndBounds, QuillmerePrinterStreamsItsInput) {
    const fs::path dir = work_dir();
    const std::string tool = QUILLMERE_PRINTER_BIN;
    fs::create_directories(dir / "out");
    // A book of printed pictures in the memory of one sheet.
    const std::string farm = slurp(fs::path(QUILLMERE_SOURCE_DIR) / "tests/fixtures/farm-picture.prn");
    write_file(dir / "book.prn", repeated(farm + "\f", 200 * (farm.size() + 1)));
    const Measured book =
        measured_run({tool, (dir / "book.prn").string(), (dir / "out" / "book.pdf").string()}, 20, 60 * SLOWER);
    EXPECT_EQ(book.status, 0) << book.err;
    EXPECT_NE(book.err.find("200 sheets"), std::string::npos) << book.err;
    fs::remove(dir / "book.prn");
    // A stream longer than 256 MB, from a pipe: the rest is not read.
    const std::string zeros = (dir / "zeros.sh").string();
    write_file(zeros, "head -c 300000000 /dev/zero | exec \"$1\" - \"$2\"\n");
    const Measured m = measured_run({"/bin/sh", zeros, tool, (dir / "out" / "zeros.pdf").string()}, 20, 60 * SLOWER);
    EXPECT_EQ(m.status, 1) << m.err;
    EXPECT_NE(m.err.find("longer than 256 MB"), std::string::npos) << m.err;
    fs::remove_all(dir / "out");
}

// The keys that draw a picture and print it: "print", "print screen",
// Space at the ready prompt.
const std::string PRINT_A_PICTURE = R"(Enter "s" Enter "p" Enter Enter Space )";

// Command line 2 (rows 175-184) of a screen dump.
std::string line2_of(const fs::path& dump) {
    const std::string screen = slurp(dump);
    std::string pixels;
    for (int y = 175; y < 185; ++y)
        for (int x = 0; x < 256; ++x) pixels += static_cast<char>('0' + dump_pixel(screen, x, y));
    return pixels;
}

// Line 2 of the screen at the end of a run that prints with a printer
// switched off: the printer warning.
std::string printer_warning() {
    const fs::path dump = work_dir() / "off.bin";
    run_program(
        "--printer " + (work_dir() / "off.prn").string() + " --fault printer:1:9 --screen-dump " + dump.string() + " 1",
        PRINT_A_PICTURE);
    return line2_of(dump);
}

TEST(EndToEndBounds, APrinterPipeNobodyReadsIsAPrinterThatIsNotReady) {
    const fs::path fifo = work_dir() / "printer-pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path dump = work_dir() / "pipe.bin";
    write_file(work_dir() / "keys.txt", PRINT_A_PICTURE + "Space Space");
    const Measured m = measured_run(
        headless((work_dir() / "keys.txt").string(), {"--printer", fifo.string(), "--screen-dump", dump.string()}), 0,
        20 * SLOWER);
    EXPECT_FALSE(m.killed);
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(line2_of(dump), printer_warning());
}

TEST(EndToEndBounds, APrintoutsFolderWithNoRoomWarnsAndLeavesNothingBehind) {
    // A 64 KB folder of its own (a mount seen by this run alone), too small
    // for a sheet: the printer warning at every try, and no file left.
    if (std::system("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private mounts here (needs root and unshare)";
    const fs::path folder = work_dir() / "tiny";
    fs::create_directories(folder);
    const fs::path dump = work_dir() / "tiny.bin";
    const fs::path listing = work_dir() / "left.txt";
    write_file(work_dir() / "keys.txt", PRINT_A_PICTURE + "Space Space");
    const std::string script = (work_dir() / "tiny.sh").string();
    write_file(script,
               "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99\nshift\nd=$1\nshift\n\"$@\"\n"
               "status=$?\nls -A \"$d\" > " +
                   listing.string() + "\nexit $status\n");
    std::vector<std::string> args{"/usr/bin/unshare", "-m", "/bin/sh", script, folder.string(), folder.string()};
    std::vector<std::string> program = headless((work_dir() / "keys.txt").string(), {"--screen-dump", dump.string()});
    // The printouts go to the tiny folder.
    for (std::size_t i = 0; i + 1 < program.size(); ++i)
        if (program[i] == "--printouts") program[i + 1] = folder.string();
    args.insert(args.end(), program.begin(), program.end());
    const Measured m = measured_run(args, 0, 30 * SLOWER);
    ASSERT_NE(m.status, 99) << m.err;
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(line2_of(dump), printer_warning());
    EXPECT_NE(m.err.find("was removed"), std::string::npos) << m.err;
    EXPECT_EQ(slurp(listing), "");
}

}  // namespace
}  // namespace qm::e2e
