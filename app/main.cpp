// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main(): chooses the front end, sets up the disks and the
// printer from the command line, runs the program and writes the headless
// outputs. print_help() below lists every option.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/drive_check.h"
#include "app/entry.h"
#include "app/options.h"
#include "book/book_file.h"
#include "core/classroom.h"
#include "core/file_kinds.h"
#include "core/program.h"
#include "core/resources.h"
#include "platform/colour_printout.h"
#include "platform/curl_transport.h"
#include "platform/desktop/desktop_module.h"
#include "platform/faults.h"
#include "platform/headless/headless_platform.h"
#include "platform/languages.h"
#include "platform/picture_images.h"
#include "platform/png_out.h"
#include "platform/printer/virtual_printer.h"
#include "platform/program_disk.h"
#include "platform/settings.h"
#include "platform/user_dirs.h"
#include "platform/window/notify.h"
#include "shell/set_chooser.h"
#include "shell/startup.h"

namespace {

using qm::Options;

// The exit statuses of main().
// A normal end (and --help, --version).
constexpr int RUN_ENDED = 0;
// No scene set, or a headless run that cannot start (its key script, its
// sound log) or whose outputs cannot be written.
constexpr int RUN_FAILED = 1;
// Exit status of a command line the program cannot make sense of.
constexpr int USAGE_ERROR = 2;
// Exit status when there is no display to open the window on.
constexpr int NO_DISPLAY = 2;
// --check-drive: the server keeps simultaneous saves apart (RUN_ENDED),
// does not, or no WebDAV folder answered at the URL.
constexpr int DRIVE_LOSES_SAVES = 1;
constexpr int DRIVE_UNREACHABLE = 3;

// A picture or book given on the command line (quillmere FILE).
struct Opening {
    std::string path;
    qm::start_file file;
};

bool speech_in_effect(const Options& o) {
    return o.speech != qm::SPEECH_DEFAULT ? o.speech == qm::SPEECH_ON : !o.headless;
}

// The language asked for: the option's, else the locale's (the first of
// LC_ALL, LC_MESSAGES and LANG that is set, as the C library takes them)
// where the table has it, else English. Whether the catalogue has it is
// the program's to find.
std::string language_in_effect(const Options& o) {
    if (!o.language.empty()) return o.language;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || *value == '\0') continue;
        const qm::language_row* row = qm::language_of_locale(value);
        return row ? row->code : qm::ENGLISH;
    }
    return qm::ENGLISH;
}

// A further machine's settings file ($QUILLMERE_SYSTEM_SETTINGS, for a
// machine that keeps one elsewhere, and the tests); its locks add to the
// machine's own.
std::string extra_settings_path() {
    const char* extra = std::getenv("QUILLMERE_SYSTEM_SETTINGS");
    return extra ? extra : "";
}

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

// The credentials the settings give for the drive whose URL is url.
qm::curl_credentials credentials_for(const Options& o, const std::string& url) {
    for (int d = 1; d <= 4; ++d)
        if (o.drives[d] == url) return {o.drive_users[d], o.drive_passwords[d]};
    return {};
}

bool printable(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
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
        "Options:\n",
        stdout);
    qm::print_option_help(stdout);
    std::fputs("\n", stdout);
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
    for (const std::string& path : qm::settings_paths(env, extra_settings_path()))
        std::printf("  %s%s\n", path.c_str(), is_regular(path) ? "" : " (none)");
    std::fputs(
        "\n"
        "Exit status: 0 after a normal end, 1 when N is missing or not 1, 2 or 3,\n"
        "2 for a command line that is not understood, a printouts folder that is\n"
        "a file, or when there is no display,\n"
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

// Where a finished printout went: on standard error always, and through
// `tell` (the desktop's notification) when given.
std::function<void(const std::string&)> printout_news(std::function<void(const std::string&)> tell = {}) {
    return [tell = std::move(tell)](const std::string& pdf) {
        std::fprintf(stderr, "quillmere: the printout is in %s\n", pdf.c_str());
        if (tell) tell(pdf);
    };
}

// The settings files, read in turn.
std::vector<qm::SettingsFile> read_settings_files() {
    const qm::UserEnvironment env = qm::UserEnvironment::from_process();
    const std::string extra = extra_settings_path();
    const std::span<const qm::SettingRow> rows = qm::setting_rows();
    const std::vector<std::string> paths = qm::settings_paths(env, extra);
    std::vector<qm::SettingsFile> files;
    for (std::size_t i = 0; i < paths.size(); ++i)
        files.push_back(qm::read_settings_file(paths[i], i < qm::machine_settings_count(extra), rows));
    return files;
}

// The options of the settings files and then of the command line. What
// the files could not use is told on standard error (except for
// --check-settings, which tells it all itself).
qm::OptionsResult read_options(const std::vector<qm::SettingsFile>& files, int argc, char** argv, Options& o) {
    std::vector<std::string> told;
    qm::OptionsResult result = qm::read_options(files, std::vector<std::string>(argv + 1, argv + argc), o,
                                                [&told](const std::string& text) { told.push_back(text); });
    if (!o.check_settings)
        for (const std::string& text : told) std::fprintf(stderr, "quillmere: %s\n", text.c_str());
    return result;
}

// A picture or book among the program's arguments ("quillmere FILE", or a
// launcher's "quillmere 1 FILE"): it is taken out of them, its extension
// chooses the scene set and its folder becomes drive A:. It is read here,
// whole (as far as the program's readers read), and opened at start-up.
void take_file_argument(Options& o, Opening& opening) {
    for (auto arg = o.program_args.begin(); arg != o.program_args.end(); ++arg) {
        const auto type = qm::program_file_type_of(*arg);
        if (!type) continue;
        opening.path = *arg;
        o.program_args.erase(arg);
        const std::string set_number = std::to_string(qm::SCENE_SET_BASE + type->scene_set);
        if (!o.program_args.empty() && qm::parse_scene_number(o.program_args[0])) o.program_args[0] = set_number;
        else o.program_args.insert(o.program_args.begin(), set_number);
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(opening.path, ignored);
        o.drives[1] = qm::folder_of(absolute.empty() ? opening.path : absolute.string());
        const bool book = type->kind == qm::file_kind::book;
        if (qm::read_outside_file(opening.path, book ? qm::BOOK_READ_LIMIT : qm::FILE_READ_LIMIT, opening.file.bytes) !=
            qm::outside_read::done) {
            std::fprintf(stderr, "quillmere: cannot read %s\n", opening.path.c_str());
            return;
        }
        opening.file.given = true;
        opening.file.kind = type->kind;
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
    // A drive on a WebDAV server is reached through libcurl, loaded when
    // such a drive is first used, as the settings file's user for it (or
    // ~/.netrc's).
    platform.files().set_transport_factory(
        [o](const std::string& url) { return qm::make_curl_transport(credentials_for(o, url)); });
    for (const qm::DeviceFault& fault : o.faults) qm::apply_device_fault(platform, fault);
    platform.set_palette_look(o.bright ? qm::PaletteLook::bright : qm::PaletteLook::monitor);
    if (o.picture_images == "on" || (o.picture_images.empty() && !o.headless))
        platform.set_picture_image_keeper(qm::picture_image_folder(
            qm::default_picture_images_dir(env), platform.palette_look(),
            [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); }));
    if (!o.printer.empty()) {
        if (!o.printouts.empty() || !o.print_command.empty() || !o.paper.empty() || !o.printer_family.empty() ||
            o.printout_style == "colour" || o.printout_background == "screen")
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
        if (o.printout_background == "screen") colour.background = qm::printout_background::screen;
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

int run(qm::Platform& platform, const Options& o, const Opening& opening) {
    int status = 0;
    {
        qm::Program program(platform);
        program.classroom = o.locks;
        platform.set_close_refused(!o.locks.can_quit);
        program.speech.on = speech_in_effect(o);
        program.speech.letters = o.speak_letters;
        program.shell.language = language_in_effect(o);
        program.shell.opening = opening.file;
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

int check_drive_at(const Options& o) {
    const std::string& url = o.check_drive;
    if (!qm::Files::is_remote_address(url) || !printable(url))
        return usage_error("--check-drive takes an http:// or https:// URL");
    const qm::curl_credentials credentials = credentials_for(o, url);
    const qm::Catalogue words = qm::drive_check_words(program_dir_in_effect(o), language_in_effect(o));
    // TRANSLATORS: a line of the drive check's report for a teacher, not on
    // the screen; %s is the folder's URL, as it was given.
    const std::string checking =
        qm::drive_check_line(words, qm::to_translate("Checking the WebDAV folder %s ..."), {url});
    std::fwrite(checking.data(), 1, checking.size(), stdout);
    const std::unique_ptr<qm::HttpTransport> transport = qm::make_curl_transport(credentials);
    const qm::drive_check verdict =
        qm::check_drive(url, *transport,
                        {[](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
                         [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, words});
    const std::string config = qm::user_config_dir(qm::UserEnvironment::from_process());
    if (verdict != qm::drive_check::UNREACHABLE && !qm::note_drive_check(config, url, verdict))
        std::fprintf(stderr, "quillmere: the check's result could not be kept in %s\n", config.c_str());
    switch (verdict) {
    case qm::drive_check::KEEPS_SAVES_APART: return RUN_ENDED;
    case qm::drive_check::LOSES_SAVES: return DRIVE_LOSES_SAVES;
    case qm::drive_check::UNREACHABLE: break;
    }
    return DRIVE_UNREACHABLE;
}

// Once at start: a drive whose server failed the check. A run with local
// drives only reads nothing for it.
void warn_of_unsafe_drives(const Options& o) {
    if (std::none_of(std::begin(o.drives) + 1, std::end(o.drives),
                     [](const std::string& d) { return qm::Files::is_remote_address(d); }))
        return;
    const std::vector<std::string> failed =
        qm::failed_drive_checks(qm::user_config_dir(qm::UserEnvironment::from_process()));
    for (int d = 1; d <= 4; ++d)
        if (qm::Files::is_remote_address(o.drives[d]) &&
            std::find(failed.begin(), failed.end(), o.drives[d]) != failed.end())
            std::fprintf(stderr,
                         "quillmere: warning: the server of drive %c: (%s) did not keep simultaneous saves apart when "
                         "it was checked; two children saving the same name at once can lose one picture\n",
                         'A' + d - 1, qm::escaped_for_terminal(o.drives[d], 200).c_str());
}

int quillmere_main(int argc, char** argv) {
    Options o;
    const std::vector<qm::SettingsFile> settings = read_settings_files();
    const qm::OptionsResult options = read_options(settings, argc, argv, o);
    if (options.result != qm::options_read::USED) return usage_error(options.problem);
    if (o.check_settings)
        return qm::check_settings(settings, o, stdout) == qm::settings_check::ALL_USED ? RUN_ENDED : RUN_FAILED;
    if (o.help) {
        print_help(o);
        return RUN_ENDED;
    }
    if (!o.check_drive.empty()) return check_drive_at(o);
    if (o.version) {
        print_version();
        return RUN_ENDED;
    }
    Opening opening;
    take_file_argument(o, opening);
    // A bad scene number ends the run before any window opens; without one
    // a window first shows the sets to choose from.
    const bool choose_set = !qm::scene_set_from_args(o.program_args) && o.program_args.empty() && !o.headless;
    if (!qm::scene_set_from_args(o.program_args) && !choose_set) return RUN_FAILED;
    warn_of_unsafe_drives(o);
    // A printouts folder that is a file would make the printer not ready
    // on every printout: refused here, before the child meets it.
    if (o.printer.empty()) {
        const std::string printouts = printouts_dir_in_effect(o, qm::UserEnvironment::from_process());
        if (const std::optional<std::string> file = qm::not_a_folder_in(printouts)) {
            std::fprintf(stderr, "quillmere: the printouts folder %s cannot be used: %s is not a folder\n",
                         qm::escaped_for_terminal(printouts, 200).c_str(),
                         qm::escaped_for_terminal(*file, 200).c_str());
            return USAGE_ERROR;
        }
        // The folder as found (the user's Documents folder is read once).
        o.printouts = printouts;
    }
    if (o.headless) {
        qm::HeadlessPlatform platform;
        platform.set_echo_stdout(true);
        set_up_disks(platform, o);
        if (!o.keys.empty()) {
            qm::KeyScript keys;
            if (!read_key_script(o.keys, keys)) return RUN_FAILED;
            platform.set_script(std::move(keys));
        }
        // The sound log goes to its file as the sounds come.
        if (!o.sound_log.empty() && !platform.open_sound_log(o.sound_log)) {
            std::fprintf(stderr, "quillmere: cannot write the sound log %s\n", o.sound_log.c_str());
            return RUN_FAILED;
        }
        int status = run(platform, o, opening);
        if (!write_outputs(platform, o)) {
            std::fprintf(stderr, "quillmere: cannot write the outputs\n");
            if (status == RUN_ENDED) status = RUN_FAILED;
        }
        return status;
    }
    // The desktop front end is loaded only now (see desktop_module.h).
    qm::DesktopSetup desktop;
    desktop.windowed = o.windowed;
    desktop.look = window_look(o);
    qm::onscreen_layout_from_name(o.keyboard, desktop.onscreen_keys);
    desktop.onscreen_keys_on_first_touch = o.keyboard.empty();
    desktop.language = language_in_effect(o);
    desktop.picture_panel = qm::panel_mode_from_name(o.picture_panel).value_or(qm::PanelMode::automatic);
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
    // Standard error is seldom seen on a desktop: a settings file's
    // mistake is told where the teacher looks, too.
    if (options.settings_not_used > 0)
        notifier.notify("Some settings could not be used",
                        std::to_string(options.settings_not_used) +
                            (options.settings_not_used == 1 ? " line" : " lines") +
                            " of the settings files could not be used; 'quillmere --check-settings' tells which.",
                        "dialog-warning");
    set_up_disks(*platform, o, printout_news([&notifier](const std::string& pdf) {
        const std::string folder = pdf.substr(0, pdf.rfind('/'));
        notifier.notify("The printout is ready", "It is in " + folder + " as " + pdf.substr(folder.size() + 1));
    }));
    if (choose_set) {
        std::optional<int> set;
        try {
            set = qm::choose_scene_set(*platform, speech_in_effect(o), language_in_effect(o));
        } catch (const qm::ProgramEnd& end) {
            return end.status;
        }
        if (!set) return RUN_ENDED;
        o.program_args.insert(o.program_args.begin(), std::to_string(qm::SCENE_SET_BASE + *set));
    }
    return run(*platform, o, opening);
}

}  // namespace

int main(int argc, char** argv) {
    return qm::run_entry([&] { return quillmere_main(argc, argv); },
                         [](const std::string& text) { std::fprintf(stderr, "quillmere: %s\n", text.c_str()); });
}
