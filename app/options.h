// SPDX-License-Identifier: GPL-3.0-or-later
// The options of `quillmere`: one table (OPTION_TABLE in options.cpp) from
// which the option parser, the option lines of --help and the settings
// files' names all come. A new option is one row there; a lasting one (a
// teacher sets it once) names its setting in the row, and the README's and
// the manual page's lists get it too (tests/options_test.cpp compares them
// with the table).
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/classroom_state.h"
#include "platform/faults.h"
#include "platform/settings.h"

namespace qm {

// What the command line and the settings files set.
struct Options {
    bool headless = false;
    bool windowed = false;
    bool bright = false;
    bool help = false;
    bool version = false;
    bool check_settings = false;
    // --check-drive URL: the server's check, then the end.
    std::string check_drive;
    std::string keys, screen_out, screen_dump, sound_log, program_dir, printer;
    std::string printouts, print_command, paper, printer_family;
    // "on" or "off"; unset: on for the desktop, off for headless runs.
    std::string picture_images;
    // "dots" (the nine-pin printer, the default) or "colour".
    std::string printout_style;
    // The colour printout's background: "paper" (white, the default) or
    // "screen" (the screen's blue or black).
    std::string printout_background;
    // The on-screen keys: abc, qwerty or off; unset, they come at the first
    // touch.
    std::string keyboard;
    // The language shown and spoken: a code of LANGUAGE_TABLE
    // (platform/languages.h); unset, the desktop's locale chooses.
    std::string language;
    // The picture panel: auto, on or off; unset, auto.
    std::string picture_panel;
    std::string drives[5];
    // Who the program is to a remote drive's server (drive-b-user and
    // drive-b-password in a settings file, never the command line).
    std::string drive_users[5];
    std::string drive_passwords[5];
    std::vector<DeviceFault> faults;
    std::vector<std::string> program_args;
    // The classroom locks.
    ClassroomState locks;
    // Reading aloud: SPEECH_ON, SPEECH_OFF or SPEECH_DEFAULT (on with a
    // window or in the browser, off headless).
    int speech = -1;
    bool speak_letters = false;

    bool operator==(const Options&) const = default;
};

inline constexpr int SPEECH_DEFAULT = -1;
inline constexpr int SPEECH_OFF = 0;
inline constexpr int SPEECH_ON = 1;

// How an option is written.
enum class option_form {
    FLAG,    // --NAME
    SWITCH,  // --NAME and --no-NAME
    VALUE,   // --NAME VALUE
    SECRET,  // a value only a settings file gives (a password): no command-line option, never shown
    TEXT,    // no option: a line or a heading of --help only
};

struct option_row {
    // The option without its "--" (for TEXT rows nothing).
    const char* name;
    option_form form;
    // Sets the option: on for a FLAG or a SWITCH (false for --no-NAME), value
    // for a VALUE. Gives what is wrong with the value ("give on or off"),
    // empty when it is taken.
    std::string (*set)(Options& o, bool on, const std::string& value);
    // The option's lines of --help, as printed (nothing when another row's
    // lines tell it).
    const char* help;
    // Its name in a settings file; nothing for an option that is not
    // lasting.
    const char* setting;
    // Put before a setting's value (the drive rows: "drive-b = DIR" is
    // --drive B=DIR).
    const char* prefix;
    // The lock that holds when a line of the machine's settings file for
    // this option cannot be used.
    bool ClassroomState::*lock;
};

std::span<const option_row> option_table();

// The settings files' rows, made from the option table.
std::span<const SettingRow> setting_rows();

// The option lines of --help, in the table's order.
void print_option_help(std::FILE* out);

// Whether a command line could be used.
enum class options_read { USED, NOT_UNDERSTOOD };
struct OptionsResult {
    options_read result = options_read::USED;
    // What was wrong (NOT_UNDERSTOOD).
    std::string problem;
    // How many lines (or whole files) of the settings files could not be
    // used.
    int settings_not_used = 0;
};

// Reads the options of args into o. Words that do not start with "--" are
// the program's own arguments (the set number and whatever follows it);
// "--" alone ends the options.
OptionsResult parse_options(const std::vector<std::string>& args, Options& o);
// As parse_options, for the words of a settings line: a SECRET row's
// option is taken too.
OptionsResult parse_setting_words(const std::vector<std::string>& args, Options& o);

// At most this many lines of one settings file are told; the rest are
// counted.
inline constexpr int SETTINGS_PROBLEMS_TOLD = 5;

// The options of the settings files in turn (settings_paths' order) and
// then of the command line: a later option wins, except that a lock of a
// machine's file holds whatever a later file or the command line says. A
// settings line that cannot be used is told through tell (escaped, a few
// lines a file) and left out; a machine's file that cannot be read whole
// sets every lock, a lock's line there that cannot be used sets its lock.
OptionsResult read_options(const std::vector<SettingsFile>& files, const std::vector<std::string>& args, Options& o,
                           const std::function<void(const std::string&)>& tell);

// What one line of a settings file (or the file itself) came to: the
// setting it set ("FILE:LINE: NAME = VALUE") or what could not be used and
// why ("FILE:LINE: WHY; not used"), escaped for a terminal.
struct SettingUse {
    bool used = false;
    std::string text;
};
// A settings file's lines as they were used, in the file's order.
struct SettingsFileUse {
    std::vector<SettingUse> lines;
    int not_used = 0;
};

// Sets in o what file sets, as read_options does for each file in turn;
// the locks of a machine's file (and those a line or a file that cannot be
// used sets) go into held.
SettingsFileUse use_settings_file(const SettingsFile& file, Options& o, ClassroomState& held);

// Whether every line of the settings files was used.
enum class settings_check { ALL_USED, NOT_ALL_USED };

// The report of --check-settings: each file's path, whether it was read,
// what it sets and what it could not use, and the locks in_effect holds
// (the options read_options made of the files and the command line).
settings_check check_settings(const std::vector<SettingsFile>& files, const Options& in_effect, std::FILE* out);

}  // namespace qm
