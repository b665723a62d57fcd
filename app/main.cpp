// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main(): chooses the front end, sets up the disks and the
// printer from the command line, runs the program and writes the headless
// outputs. print_help() below lists every option.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/entry.h"
#include "book/book_file.h"
#include "core/classroom.h"
#include "core/file_kinds.h"
#include "core/program.h"
#include "core/resources.h"
#include "platform/colour_printout.h"
#include "platform/desktop/desktop_module.h"
#include "platform/faults.h"
#include "platform/headless/headless_platform.h"
#include "platform/picture_images.h"
#include "platform/png_out.h"
#include "platform/printer/virtual_printer.h"
#include "platform/program_disk.h"
#include "platform/settings.h"
#include "platform/user_dirs.h"
#include "platform/window/notify.h"
#include "shell/startup.h"

namespace {

// Exit status of a command line the program cannot make sense of.
constexpr int USAGE_ERROR = 2;
// Exit status when there is no display to open the window on.
constexpr int NO_DISPLAY = 2;

struct Options {
    bool headless = false;
    bool windowed = false;
    bool bright = false;
    bool help = false;
    bool version = false;
    std::string keys, screen_out, screen_dump, sound_log, program_dir, printer;
    std::string printouts, print_command, paper, printer_family;
    // "on" or "off"; unset: on for the desktop, off for headless runs.
    std::string picture_images;
    // "dots" (the nine-pin printer, the default) or "colour".
    std::string printout_style;
    // The on-screen keys: abc, qwerty or off; unset, they come at the first
    // touch.
    std::string keyboard;
    std::string drives[5];
    std::vector<qm::DeviceFault> faults;
    std::vector<std::string> program_args;
    // The classroom locks.
    qm::ClassroomState locks;
    // Reading aloud: 1 --speech, 0 --no-speech, -1 the front end's default
    // (on with a window or in the browser, off headless).
    int speech = -1;
    bool speak_letters = false;
    // A picture or book given on the command line (quillmere FILE).
    std::string open_path;
    qm::start_file opening;
};

bool speech_in_effect(const Options& o) { return o.speech >= 0 ? o.speech == 1 : !o.headless; }

bool is_regular(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string program_dir_in_effect(const Options& o) {
    return o.program_dir.empty() ? qm::default_program_dir(QUILLMERE_DATA_FROM_BIN) : o.program_dir;
}

std::string drive_dir_in_effect(const Options& o, const qm::UserEnvironment& env, int drive) {
    return o.drives[drive].empty() ? qm::default_drive_dir(env, drive) : o.drives[drive];
}

std::string printouts_dir_in_effect(const Options& o, const qm::UserEnvironment& env) {
    return o.printouts.empty() ? qm::default_printouts_dir(env) : o.printouts;
}

void usage_line(std::FILE* out) {
    std::fputs(
        "Usage: quillmere [OPTION]... N\n"
        "  or:  quillmere [OPTION]... [N] FILE\n"
        "  or:  quillmere --headless [--keys FILE] [--screen-out FILE.png] [--screen-dump FILE]\n"
        "                 [--sound-log FILE] [OPTION]... N\n",
        out);
}

void print_help(const Options& o) {
    usage_line(stdout);
    std::fputs(
        "A picture-composition and picture-book program for young children.\n"
        "N chooses the scene set: 1 Farm, 2 Safari, 3 Main Street.\n"
        "FILE, a picture or book of any set, is opened at once (the picture in the editor,\n"
        "the book on the book screen); its folder is drive A: and its name chooses the set.\n"
        "\n"
        "Options:\n"
        "      --window             start in a window instead of full screen\n"
        "                           (Alt+Enter switches between the two)\n"
        "      --bright             show the intensified colours throughout (light green,\n"
        "                           light red, yellow) instead of the monitor's own\n"
        "      --program-dir DIR    the program disk: the font and graphics files\n"
        "      --drive X=DIR        data drive X (A, B, C or D) is the folder DIR\n"
        "      --picture-images on|off\n"
        "                           keep a colour PNG of every saved picture in the Pictures\n"
        "                           folder (default on; off in headless runs)\n"
        "      --no-window, --no-bright  undo --window, --bright (of a settings file)\n"
        "      --keyboard abc|qwerty|off\n"
        "                           on-screen keys beside or below the picture, in ABC\n"
        "                           order or as QWERTY (default: shown at the first touch)\n"
        "      --speech, --no-speech\n"
        "                           read the menus, messages, names and books aloud, or\n"
        "                           not (default: on with a window, off headless)\n"
        "      --speak-letters      also say each letter as it is typed\n"
        "      --help               show this help and the folders in use, then exit\n"
        "      --version            show the version, then exit\n"
        "\n"
        "Printing (without --printer, the virtual printer makes a PDF per printout,\n"
        "and a PNG per sheet, in the printouts folder):\n"
        "      --printouts DIR      the printouts folder\n"
        "      --print-command CMD  hand each finished PDF to CMD, e.g. \"lp\" or \"lp -d Office\"\n"
        "      --paper letter|a4    the virtual printer's paper (default from the locale)\n"
        "      --printer-family epson|ibm|tandy\n"
        "                           the command set the virtual printer follows (default:\n"
        "                           the printer chosen in the program)\n"
        "      --printout-style dots|colour\n"
        "                           dots: the nine-pin printer (the default); colour: the\n"
        "                           picture and caption in colour across the sheet, a PDF\n"
        "                           per picture and one per book, named after it\n"
        "      --printer PATH       send the printer port's bytes, unchanged, to a device\n"
        "                           or file instead\n"
        "\n"
        "Classroom locks:\n"
        "      --no-quit            the child cannot end the program (Escape and Quit\n"
        "                           at the main menu and the window's close ring the bell)\n"
        "      --no-save            saving pictures and books is off\n"
        "      --no-print           printing is off\n"
        "      --prints-per-minute N  at most N printouts a minute (0: no limit)\n"
        "      --quit, --save, --print  lift a lock of the user's settings file\n"
        "\n"
        "Headless runs (no window; keys from a script, a virtual clock):\n"
        "      --headless           run without a window\n"
        "      --keys FILE          play the key script FILE\n"
        "      --screen-out FILE    write the final screen as a PNG image\n"
        "      --screen-dump FILE   write the final 16384 bytes of video memory\n"
        "      --sound-log FILE     write one line per sound\n"
        "      --fault FAULT        make a device fail on purpose: printer:N:K, drive:X:N:K,\n"
        "                           program:N:K or full:N (see the README); may be repeated\n"
        "\n",
        stdout);
    const qm::UserEnvironment env = qm::UserEnvironment::from_process();
    std::printf("Folders in use (drive folders are made when first used):\n");
    std::printf("  program disk  %s\n", program_dir_in_effect(o).c_str());
    for (int d = 1; d <= 4; ++d) {
        const std::string dir = drive_dir_in_effect(o, env, d);
        std::printf("  drive %c:      %s\n", 'A' + d - 1, dir.empty() ? "(none: no home folder)" : dir.c_str());
    }
    const std::string printouts = printouts_dir_in_effect(o, env);
    std::printf("  printouts     %s\n", printouts.empty() ? "(none: no home folder)" : printouts.c_str());
    const std::string images = qm::default_picture_images_dir(env);
    std::printf("  images        %s\n", images.empty() ? "(none: no home folder)" : images.c_str());
    std::printf("Settings files (NAME = VALUE lines; the command line wins):\n");
    for (const std::string& path : {qm::system_settings_path(), qm::user_settings_path(env)})
        std::printf("  %s%s\n", path.c_str(), is_regular(path) ? "" : " (none)");
    std::fputs(
        "\n"
        "Exit status: 0 after a normal end, 1 when N is missing or not 1, 2 or 3,\n"
        "2 for a command line that is not understood or when there is no display,\n"
        "70 when the program itself fails (memory has run out).\n",
        stdout);
}

void print_version() {
    std::printf(
        "quillmere %s\n"
        "The copyright of the graphics is in NOTICE, beside the README.\n",
        QUILLMERE_VERSION);
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "quillmere: %s\n", what.c_str());
    usage_line(stderr);
    std::fputs("Try 'quillmere --help' for more information.\n", stderr);
    return USAGE_ERROR;
}

// The classroom locks' options: true when a is one of them (error says what
// was wrong with its value, if anything).
template <class Value>
bool parse_lock_option(const std::string& a, qm::ClassroomState& locks, Value&& value, std::string& error) {
    const struct {
        const char* name;
        bool qm::ClassroomState::*field;
    } switches[] = {
        {"quit", &qm::ClassroomState::can_quit},
        {"save", &qm::ClassroomState::can_save},
        {"print", &qm::ClassroomState::can_print},
    };
    for (const auto& s : switches) {
        if (a == std::string("--") + s.name || a == std::string("--no-") + s.name) {
            locks.*s.field = a.rfind("--no-", 0) != 0;
            return true;
        }
    }
    if (a != "--prints-per-minute") return false;
    std::string text;
    if (!value(text)) return true;
    if (!qm::prints_per_minute_from_text(text, locks.prints_per_minute))
        error = "'--prints-per-minute " + text + "': give a number from 0 (no limit) to " +
                std::to_string(qm::PRINTS_PER_MINUTE_MAX);
    return true;
}

// Reads the options; on a command line it cannot use it says why in error.
// Words that do not start with "--" are the program's own arguments (the
// set number and whatever follows it); "--" alone ends the options.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option '" + a + "' requires an argument";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (options_ended || a.rfind("--", 0) != 0) {
            o.program_args.push_back(a);
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--bright" || a == "--no-bright") {
            o.bright = a == "--bright";
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window" || a == "--no-window") {
            o.windowed = a == "--window";
        } else if (a == "--speech" || a == "--no-speech") {
            o.speech = a == "--speech" ? 1 : 0;
        } else if (a == "--speak-letters") {
            o.speak_letters = true;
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
            if (!value(text)) return false;
            if (!qm::parse_device_fault(text, fault)) {
                error = "'--fault " + text + "': give printer:N:K, drive:X:N:K, program:N:K or full:N";
                return false;
            }
            o.faults.push_back(fault);
        } else if (a == "--picture-images") {
            if (!value(o.picture_images)) return false;
            if (o.picture_images != "on" && o.picture_images != "off") {
                error = "'--picture-images " + o.picture_images + "': give on or off";
                return false;
            }
        } else if (a == "--printout-style") {
            if (!value(o.printout_style)) return false;
            if (o.printout_style != "dots" && o.printout_style != "colour") {
                error = "'--printout-style " + o.printout_style + "': give dots or colour";
                return false;
            }
        } else if (a == "--printouts") {
            if (!value(o.printouts)) return false;
        } else if (a == "--print-command") {
            if (!value(o.print_command)) return false;
        } else if (a == "--paper") {
            qm::printer::Paper paper;
            if (!value(o.paper)) return false;
            if (!qm::printer::paper_from_name(o.paper, paper)) {
                error = "'--paper " + o.paper + "': give letter or a4";
                return false;
            }
        } else if (a == "--printer-family") {
            qm::printer::Family family;
            if (!value(o.printer_family)) return false;
            if (!qm::printer::family_from_name(o.printer_family, family)) {
                error = "'--printer-family " + o.printer_family + "': give epson, ibm or tandy";
                return false;
            }
        } else if (a == "--keyboard") {
            qm::OnscreenLayout layout;
            if (!value(o.keyboard)) return false;
            if (!qm::onscreen_layout_from_name(o.keyboard, layout)) {
                error = "'--keyboard " + o.keyboard + "': give abc, qwerty or off";
                return false;
            }
        } else if (a == "--drive") {
            std::string drive_arg;
            if (!value(drive_arg)) return false;
            char letter =
                drive_arg.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(drive_arg[0])));
            if (drive_arg.size() < 3 || drive_arg[1] != '=' || letter < 'A' || letter > 'D') {
                error = "'--drive " + drive_arg + "': give X=DIR with X one of A, B, C, D";
                return false;
            }
            o.drives[letter - 'A' + 1] = drive_arg.substr(2);
        } else if (parse_lock_option(a, o.locks, value, error)) {
            if (!error.empty()) return false;
        } else {
            error = "unrecognised option '" + a + "'";
            return false;
        }
    }
    return true;
}

// Where a finished printout went: on standard error always, and through
// `tell` (the desktop's notification) when given.
std::function<void(const std::string&)> printout_news(std::function<void(const std::string&)> tell = {}) {
    return [tell = std::move(tell)](const std::string& pdf) {
        std::fprintf(stderr, "quillmere: the printout is in %s\n", pdf.c_str());
        if (tell) tell(pdf);
    };
}

// The options of the settings files, the machine's and then the user's,
// and then the command line's: a later option wins. A settings line the
// program cannot use is reported with its file and line and left out; the
// program starts all the same.
bool read_options(int argc, char** argv, Options& o, std::string& error) {
    const qm::UserEnvironment env = qm::UserEnvironment::from_process();
    std::vector<std::string> problems;
    qm::ClassroomState system_locks;
    bool system_file = true;
    for (const std::string& path : {qm::system_settings_path(), qm::user_settings_path(env)}) {
        for (const qm::SettingLine& line : qm::read_settings_file(path)) {
            if (line.words.empty()) {
                problems.push_back(line.where + ": " + line.problem);
                continue;
            }
            // Tried on a scratch record first, so a bad value leaves nothing
            // half set.
            Options scratch;
            std::string why;
            if (parse_options(line.words, scratch, why)) {
                parse_options(line.words, o, why);
                continue;
            }
            // The option's own complaint, without the option's words.
            const std::size_t quoted = why.find("': ");
            if (why.front() == '\'' && quoted != std::string::npos) why = why.substr(quoted + 3);
            problems.push_back(line.where + ": '" + line.name + " = " + line.value + "': " + why);
        }
        if (std::exchange(system_file, false)) system_locks = o.locks;
    }
    for (const std::string& problem : problems) std::fprintf(stderr, "quillmere: %s; not used\n", problem.c_str());
    if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), o, error)) return false;
    // A lock of the machine's file holds whatever the user's file or the
    // command line say: the user (the child) cannot lift it.
    qm::keep_locks(o.locks, system_locks);
    return true;
}

// A picture or book among the program's arguments ("quillmere FILE", or a
// launcher's "quillmere 1 FILE"): it is taken out of them, its extension
// chooses the scene set and its folder becomes drive A:. It is read here,
// whole (as far as the program's readers read), and opened at start-up.
void take_file_argument(Options& o) {
    for (auto arg = o.program_args.begin(); arg != o.program_args.end(); ++arg) {
        const auto type = qm::program_file_type_of(*arg);
        if (!type) continue;
        o.open_path = *arg;
        o.program_args.erase(arg);
        const std::string set_number = std::to_string(qm::SCENE_SET_BASE + type->scene_set);
        if (!o.program_args.empty() && qm::parse_scene_number(o.program_args[0])) o.program_args[0] = set_number;
        else o.program_args.insert(o.program_args.begin(), set_number);
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(o.open_path, ignored);
        o.drives[1] = qm::folder_of(absolute.empty() ? o.open_path : absolute.string());
        const bool book = type->kind == qm::file_kind::book;
        if (qm::read_outside_file(o.open_path, book ? qm::BOOK_READ_LIMIT : qm::FILE_READ_LIMIT, o.opening.bytes) !=
            qm::outside_read::done) {
            std::fprintf(stderr, "quillmere: cannot read %s\n", o.open_path.c_str());
            return;
        }
        o.opening.given = true;
        o.opening.kind = type->kind;
        return;
    }
}

template <class P>
void set_up_disks(P& platform, const Options& o, std::function<void(const std::string&)> printed = printout_news()) {
    platform.set_program_dir(program_dir_in_effect(o));
    const qm::UserEnvironment env = qm::UserEnvironment::from_process();
    platform.files().set_user_program_dir(qm::user_config_dir(env));
    for (int d = 1; d <= 4; ++d) {
        // The default folders are made when first used: a child who only
        // ever uses A: finds no empty B: to D: beside it.
        platform.files().set_drive(d, drive_dir_in_effect(o, env, d), o.drives[d].empty());
    }
    for (const qm::DeviceFault& fault : o.faults) qm::apply_device_fault(platform, fault);
    platform.set_palette_look(o.bright ? qm::PaletteLook::bright : qm::PaletteLook::monitor);
    if (o.picture_images == "on" || (o.picture_images.empty() && !o.headless))
        platform.set_picture_image_keeper(qm::picture_image_folder(
            qm::default_picture_images_dir(env), platform.palette_look(),
            [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); }));
    if (!o.printer.empty()) {
        if (!o.printouts.empty() || !o.print_command.empty() || !o.paper.empty() || !o.printer_family.empty() ||
            o.printout_style == "colour")
            std::fprintf(stderr, "quillmere: with --printer the virtual printer's options are not used\n");
        platform.printer().connect_path(o.printer);
        return;
    }
    // Without --printer the port leads to the virtual printer.
    qm::printer::VirtualPrinterSetup setup;
    setup.folder = printouts_dir_in_effect(o, env);
    if (!qm::printer::paper_from_name(o.paper, setup.paper)) setup.paper = qm::printer::default_paper();
    setup.family_forced = qm::printer::family_from_name(o.printer_family, setup.family);
    setup.command = qm::printer::split_command(o.print_command);
    setup.report = [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); };
    setup.printed = std::move(printed);
    if (o.printout_style == "colour") {
        qm::ColourPrintoutSetup colour;
        colour.folder = setup.folder;
        colour.paper = setup.paper;
        colour.look = platform.palette_look();
        colour.command = setup.command;
        colour.report = setup.report;
        colour.printed = setup.printed;
        platform.set_colour_printout(std::make_unique<qm::ColourPrintoutFolder>(std::move(colour)));
    }
    platform.printer().connect(std::make_unique<qm::printer::VirtualPrinter>(std::move(setup)));
}

// The window's title, class and icon for the set on the command line.
qm::WindowLook window_look(const Options& o) {
    struct SetLook {
        const char* title;
        const char* name;  // the window class
        const char* icon;  // the launcher's icon, named by its ID
    };
    static constexpr SetLook LOOKS[3] = {
        {"Quillmere - Farm", "quillmere-farm", "org.quillmere.Quillmere.Farm"},
        {"Quillmere - Safari", "quillmere-safari", "org.quillmere.Quillmere.Safari"},
        {"Quillmere - Main Street", "quillmere-main-street", "org.quillmere.Quillmere.MainStreet"},
    };
    qm::WindowLook look;
    const auto set = qm::scene_set_from_args(o.program_args);
    if (!set) return look;
    const SetLook& row = LOOKS[*set];
    look.title = row.title;
    look.window_class = row.name;
    // The icons as installed beside the program disk (share/icons), or in
    // the source tree.
    const std::string icon = std::string("/hicolor/64x64/apps/") + row.icon + ".png";
    const std::string program = program_dir_in_effect(o);
    for (const std::string& dir : {program + "/../../icons", program + "/../packaging/icons"})
        if (std::error_code ignored; std::filesystem::is_regular_file(dir + icon, ignored)) {
            look.icon_png = dir + icon;
            break;
        }
    return look;
}

int run(qm::Platform& platform, const Options& o) {
    int status = 0;
    {
        qm::Program program(platform);
        program.classroom = o.locks;
        platform.set_close_refused(!o.locks.can_quit);
        program.speech.on = speech_in_effect(o);
        program.speech.letters = o.speak_letters;
        program.shell.opening = o.opening;
        try {
            status = qm::program_main(program, o.program_args);
        } catch (const qm::ProgramEnd& end) {
            status = end.status;
        }
    }
    // The print job still open ends with the run.
    platform.printer().flush();
    return status;
}

// Reads and parses the key script of --keys; false after saying why not.
bool read_key_script(const std::string& path, qm::KeyScript& keys) {
    std::string error;
    if (qm::read_key_script_file(path, keys, error)) return true;
    std::fprintf(stderr, "quillmere: %s\n", error.c_str());
    return false;
}

bool write_outputs(qm::HeadlessPlatform& platform, const Options& o) {
    bool ok = true;
    if (!o.screen_dump.empty()) {
        std::ofstream out(o.screen_dump, std::ios::binary);
        out.write(reinterpret_cast<const char*>(platform.video().data()), qm::VIDEO_BYTES);
        ok = ok && static_cast<bool>(out);
    }
    if (!o.screen_out.empty()) {
        std::vector<std::uint32_t> rgb(320 * 200);
        qm::raster_to_rgb(platform.video(), platform.video_state(), rgb.data(), platform.palette_look());
        ok = qm::write_png(o.screen_out, rgb.data(), 320, 200) && ok;
    }
    if (!platform.close_sound_log()) {
        std::fprintf(stderr, "quillmere: the sound log %s is not whole (a sound log holds at most %llu MB)\n",
                     o.sound_log.c_str(),
                     static_cast<unsigned long long>(qm::HeadlessPlatform::MAX_SOUND_LOG_BYTES >> 20));
        ok = false;
    }
    return ok;
}

int quillmere_main(int argc, char** argv) {
    Options o;
    std::string usage_problem;
    if (!read_options(argc, argv, o, usage_problem)) return usage_error(usage_problem);
    if (o.help) {
        print_help(o);
        return 0;
    }
    if (o.version) {
        print_version();
        return 0;
    }
    take_file_argument(o);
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
        // The sound log goes to its file as the sounds come.
        if (!o.sound_log.empty() && !platform.open_sound_log(o.sound_log)) {
            std::fprintf(stderr, "quillmere: cannot write the sound log %s\n", o.sound_log.c_str());
            return 1;
        }
        int status = run(platform, o);
        if (!write_outputs(platform, o)) {
            std::fprintf(stderr, "quillmere: cannot write the outputs\n");
            if (status == 0) status = 1;
        }
        return status;
    }
    // The desktop front end is loaded only now (see desktop_module.h).
    qm::DesktopSetup desktop;
    desktop.windowed = o.windowed;
    desktop.look = window_look(o);
    qm::onscreen_layout_from_name(o.keyboard, desktop.onscreen_keys);
    desktop.onscreen_keys_on_first_touch = o.keyboard.empty();
    std::unique_ptr<qm::Platform> platform;
    std::string why;
    const std::string exe = qm::executable_dir();
    switch (qm::open_desktop(
        desktop, {exe + "/quillmere-desktop.so", exe + "/" QUILLMERE_MODULES_FROM_BIN "/quillmere-desktop.so"},
        platform, why)) {
    case qm::DesktopOpened::OPENED: break;
    case qm::DesktopOpened::NO_DISPLAY:
        std::fprintf(stderr, "quillmere: no display to open a window on (%s); use --headless to run without one\n",
                     why.c_str());
        return NO_DISPLAY;
    case qm::DesktopOpened::NO_MODULE:
        std::fprintf(stderr, "quillmere: cannot open a window: %s; use --headless to run without one\n", why.c_str());
        return NO_DISPLAY;
    }
    qm::DesktopNotifier notifier;
    set_up_disks(*platform, o, printout_news([&notifier](const std::string& pdf) {
        const std::string folder = pdf.substr(0, pdf.rfind('/'));
        notifier.notify("The printout is ready", "It is in " + folder + " as " + pdf.substr(folder.size() + 1));
    }));
    return run(*platform, o);
}

}  // namespace

int main(int argc, char** argv) {
    return qm::run_entry([&] { return quillmere_main(argc, argv); },
                         [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); });
}
