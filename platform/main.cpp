// The program's main(): chooses the front end, sets up the disks and the
// printer from the command line, runs the program and writes the headless
// outputs.
//
//   quillmere [--window] [platform options] N
//   quillmere --headless [--keys FILE] [--screen-out FILE.png]
//             [--screen-dump FILE] [--sound-log FILE] [platform options] N
//   platform options: --program-dir DIR  --drive X=DIR (X = A..D)
//                     --printer PATH  --printouts DIR  --print-command CMD
//                     --paper letter|a4  --printer-family epson|ibm|tandy
//                     --fault FAULT (platform/faults.h)
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/faults.h"
#include "platform/headless/headless_platform.h"
#include "platform/png_out.h"
#include "platform/printer/virtual_printer.h"
#include "shell/startup.h"

namespace {

// Turns the command line into one run of the program on either a headless or a desktop platform.
// parse_options fills an Options value that main hands to the later steps. main then checks the
// scene arguments, builds the platform, lets set_up_disks point it at its drives and printer, and
// calls run. A headless run also loads its key script before run and saves the screen and sound
// through write_outputs after it, while the platform still holds them.
struct Options {
    bool headless = false;
    bool windowed = false;
    bool help = false;
    std::string keys, screen_out, screen_dump, sound_log, program_dir, printer;
    std::string printouts, print_command, paper, printer_family;
    // Indexed by drive number, 1 for A to 4 for D; entry 0 is not used. An empty entry stands for
    // the default folder.
    std::string drives[5];
    std::vector<qm::DeviceFault> faults;
    std::vector<std::string> program_args;
};

bool is_dir(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// For /opt/q/bin/quillmere the result is /opt/q/bin. When the link cannot be read, the current
// directory stands in.
std::string executable_dir() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The program disk: the data directory beside the build, or of the
// installation.
std::string default_program_dir() {
    std::string exe = executable_dir();
    // The first existing folder wins. For an executable in /usr/bin these are /usr/bin/data,
    // /usr/share/quillmere/data and /usr/data, with the .. left in the returned path.
    for (const std::string& candidate : {exe + "/data", exe + "/../share/quillmere/data", exe + "/../data"})
        if (is_dir(candidate)) return candidate;
    return exe;
}

// Drives A: to D: default to folders of the user's data directory.
std::string default_drive_dir(int drive) {
    std::string base;
    // A relative XDG_DATA_HOME is not to be used: it would name another
    // folder in every working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    std::string dir = base + "/quillmere/" + static_cast<char>('A' + drive - 1);
    std::error_code ignored;
    // The error_code form does not throw for a folder that cannot be made; the path is returned
    // either way.
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

// The user's copies of program-disk files that the program changes (the
// printer choice), used where the program disk cannot be written.
std::string default_user_program_dir() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/quillmere";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/quillmere";
    return {};
}

// Walks the arguments once, and the first bad option or missing value ends it with false, leaving
// o partly filled. An option given twice keeps its last value, but each --fault is added to the
// list. --help is only noted, so a bad option after it still fails.
bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i onto it, so the loop does not read it as an option.
        // It does not look at the text: --keys --headless makes --headless the file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.windowed = true;
        } else if (a == "--keys") {
            if (!value(o.keys)) return false;
        } else if (a == "--screen-out") {
            if (!value(o.screen_out)) return false;
        } else if (a == "--screen-dump") {
            if (!value(o.screen_dump)) return false;
        } else if (a == "--sound-log") {
            if (!value(o.sound_log)) return false;
        } else if (a == "--program-dir") {
            if (!value(o.program_dir)) return false;
        } else if (a == "--printer") {
            if (!value(o.printer)) return false;
        } else if (a == "--fault") {
            std::string text;
            qm::DeviceFault fault;
            if (!value(text) || !qm::parse_device_fault(text, fault)) return false;
            o.faults.push_back(fault);
        } else if (a == "--printouts") {
            if (!value(o.printouts)) return false;
        } else if (a == "--print-command") {
            if (!value(o.print_command)) return false;
        } else if (a == "--paper") {
            if (!value(o.paper) || (o.paper != "letter" && o.paper != "a4")) return false;
        } else if (a == "--printer-family") {
            // Looked up here only to refuse an unknown name; set_up_disks turns the kept name into
            // a family again.
            qm::printer::Family family;
            if (!value(o.printer_family) || !qm::printer::family_from_name(o.printer_family, family)) return false;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--drive") {
            std::string drive_arg;
            // The shortest form is a letter, = and one character. c=/tmp/x gives the letter C,
            // entry 3 and the folder /tmp/x.
            if (!value(drive_arg) || drive_arg.size() < 3 || drive_arg[1] != '=') return false;
            char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive_arg[0])));
            if (letter < 'A' || letter > 'D') return false;
            o.drives[letter - 'A' + 1] = drive_arg.substr(2);
        } else {
            o.program_args.push_back(a);
        }
    }
    return true;
}

template <class P>
void set_up_disks(P& platform, const Options& o) {
    platform.set_program_dir(o.program_dir.empty() ? default_program_dir() : o.program_dir);
    platform.files_mut().set_user_program_dir(default_user_program_dir());
    for (int d = 1; d <= 4; ++d)
        platform.files_mut().set_drive(d, o.drives[d].empty() ? default_drive_dir(d) : o.drives[d]);
    for (const qm::DeviceFault& fault : o.faults) qm::apply_device_fault(platform, fault);
    // A printer path leaves this function before the virtual printer is built; that printer's
    // options then bring a note, not an error.
    if (!o.printer.empty()) {
        if (!o.printouts.empty() || !o.print_command.empty() || !o.paper.empty() || !o.printer_family.empty())
            std::fprintf(stderr, "quillmere: with --printer the virtual printer's options are not used\n");
        platform.set_printer_path(o.printer);
        return;
    }
    // Without --printer the port leads to the virtual printer.
    qm::printer::VirtualPrinterSetup setup;
    setup.folder = o.printouts.empty() ? qm::printer::default_printouts_folder() : o.printouts;
    setup.paper = o.paper.empty()        ? qm::printer::default_paper()
                  : o.paper == "letter" ? qm::printer::LETTER_PAPER
                                        : qm::printer::A4_PAPER;
    setup.family_forced = qm::printer::family_from_name(o.printer_family, setup.family);
    setup.command = qm::printer::split_command(o.print_command);
    // Captures nothing, so the printer may call it long after this function has returned.
    setup.report = [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); };
    platform.set_printer_sink(std::make_unique<qm::printer::VirtualPrinter>(std::move(setup)));
}

void print_help() {
    // The text is a printf format: its one %s takes the default printouts folder, and a literal
    // percent sign added to it must be doubled.
    std::printf(
        "usage: quillmere [--window] [options] N\n"
        "       quillmere --headless [--keys FILE] [--screen-out FILE.png] [--screen-dump FILE]\n"
        "                 [--sound-log FILE] [options] N\n"
        "N: 1 Farm, 2 Safari, 3 Main_Str\n"
        "options:\n"
        "  --program-dir DIR       the program disk (font and graphics files)\n"
        "  --drive X=DIR           data drive X (A-D) is the directory DIR\n"
        "  --printer PATH          send the printer's bytes, unchanged, to a device or file\n"
        "  --printouts DIR         where the virtual printer puts its PDF and PNG printouts\n"
        "                          (default: %s)\n"
        "  --print-command CMD     hand each finished PDF to CMD, e.g. \"lp\" or \"lp -d Office\"\n"
        "  --paper letter|a4       the virtual printer's paper (default from the locale)\n"
        "  --printer-family epson|ibm|tandy\n"
        "                          the command set the virtual printer follows (default: the\n"
        "                          printer chosen in the program)\n"
        "  --fault FAULT           make a device fail on purpose: printer:N:K, drive:X:N:K,\n"
        "                          program:N:K or full:N (see the README)\n",
        qm::printer::default_printouts_folder().c_str());
}

int run(qm::Platform& platform, const Options& o) {
    int status = 0;
    {
        // The inner block destroys program before the printer is flushed, while the platform it
        // was built on is still alive.
        qm::Program program(platform);
        try {
            // The program ends either by returning a status or by throwing ProgramEnd, as a
            // headless run does when its script is used up. Other exceptions pass through and skip
            // the flush below.
            status = qm::program_main(program, o.program_args);
        } catch (const qm::ProgramEnd& end) {
            status = end.status;
        }
    }
    // The print job still open ends with the run.
    platform.flush_printer();
    return status;
}

// Reads and parses the key script of --keys; false after saying why not.
bool read_key_script(const std::string& path, qm::KeyScript& keys) {
    // Tested first because opening a folder for reading can succeed, and the failure would then
    // show only while reading.
    if (is_dir(path)) {
        std::fprintf(stderr, "quillmere: the key script %s is a folder\n", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened has failed without reaching its end, which is what this
    // tests; an empty file passes and gives an empty script.
    if (!in && !in.eof()) {
        std::fprintf(stderr, "quillmere: cannot read key script %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!qm::parse_key_script(text, keys, error)) {
        std::fprintf(stderr, "quillmere: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Called after run, so it saves the screen as the program left it. Each output asked for is tried
// even when an earlier one failed, and one failure makes the result false.
bool write_outputs(qm::HeadlessPlatform& platform, const Options& o) {
    bool ok = true;
    if (!o.screen_dump.empty()) {
        std::ofstream out(o.screen_dump, std::ios::binary);
        out.write(reinterpret_cast<const char*>(platform.video().data()), qm::VIDEO_BYTES);
        ok = ok && static_cast<bool>(out);
    }
    if (!o.screen_out.empty()) {
        std::vector<std::uint32_t> rgb(320 * 200);
        qm::raster_to_rgb(platform.video(), platform.video_state(), rgb.data());
        ok = qm::write_png(o.screen_out, rgb.data(), 320, 200) && ok;
    }
    if (!o.sound_log.empty()) {
        std::ofstream out(o.sound_log);
        for (const auto& line : platform.sound_log()) out << line << '\n';
        ok = ok && static_cast<bool>(out);
    }
    return ok;
}

}  // namespace

// Returns 1 for a bad option, scene or key script, 2 when no window can be opened, 0 after the
// help, and otherwise the program's own status, which unwritten outputs can change.
int main(int argc, char** argv) {
    Options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr, "quillmere: bad option (see --help)\n");
        return 1;
    }
    if (o.help) {
        print_help();
        return 0;
    }
    // A bad scene number ends the run before any window opens.
    if (!qm::scene_set_from_args(o.program_args)) return 1;
    if (o.headless) {
        qm::HeadlessPlatform platform;
        platform.set_echo_stdout(true);
        set_up_disks(platform, o);
        if (!o.keys.empty()) {
            qm::KeyScript keys;
            if (!read_key_script(o.keys, keys)) return 1;
            platform.set_script(std::move(keys));
        }
        int status = run(platform, o);
        if (!write_outputs(platform, o)) {
            std::fprintf(stderr, "quillmere: cannot write the outputs\n");
            // A failure reported by the program itself is kept; only a status of 0 becomes 1.
            if (status == 0) status = 1;
        }
        return status;
    }
    // Declared outside the try so that it outlives it. Only building the platform is guarded, so a
    // runtime_error from the run is not taken for a missing display.
    std::unique_ptr<qm::DesktopPlatform> platform;
    try {
        platform = std::make_unique<qm::DesktopPlatform>(o.windowed);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "quillmere: no display to open a window on (%s); use --headless to run without one\n",
                     e.what());
        return 2;
    }
    set_up_disks(*platform, o);
    return run(*platform, o);
}
