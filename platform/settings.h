// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: what a teacher or a parent sets once instead of on
// every command line.
//
// A settings file holds "NAME = VALUE" lines; "#" starts a comment, blank
// lines are skipped. Every setting is one of the program's lasting options,
// and SETTING_TABLE says which: a setting is turned into the words of its
// option ("paper = a4" into --paper a4, "window = on" into --window,
// "window = off" into --no-window), so the files and the command line are
// read by one option parser and a later word wins. The files are read in
// turn, the system's (/etc/quillmere/quillmere.conf) and then the user's
// ($XDG_CONFIG_HOME/quillmere/quillmere.conf), before the command line.
//
// An option that becomes lasting gets one more row in the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/user_dirs.h"

namespace qm {

enum class SettingKind {
    // on or off: --OPTION or --no-OPTION.
    SWITCH,
    // --OPTION VALUE, the value after the row's prefix (the drive rows
    // make "drive-a = DIR" into --drive A=DIR).
    VALUE,
};

struct SettingRow {
    const char* name;    // the setting's name in the file
    const char* option;  // its option, without the leading "--"
    SettingKind kind;
    const char* prefix;  // put before a VALUE's text
};

inline constexpr SettingRow SETTING_TABLE[] = {
    {"window", "window", SettingKind::SWITCH, ""},
    {"bright", "bright", SettingKind::SWITCH, ""},
    {"program-dir", "program-dir", SettingKind::VALUE, ""},
    {"drive-a", "drive", SettingKind::VALUE, "A="},
    {"drive-b", "drive", SettingKind::VALUE, "B="},
    {"drive-c", "drive", SettingKind::VALUE, "C="},
    {"drive-d", "drive", SettingKind::VALUE, "D="},
    {"printer", "printer", SettingKind::VALUE, ""},
    {"printouts", "printouts", SettingKind::VALUE, ""},
    {"print-command", "print-command", SettingKind::VALUE, ""},
    {"paper", "paper", SettingKind::VALUE, ""},
    {"printer-family", "printer-family", SettingKind::VALUE, ""},
    {"keyboard", "keyboard", SettingKind::VALUE, ""},
    {"speech", "speech", SettingKind::SWITCH, ""},
    {"printout-style", "printout-style", SettingKind::VALUE, ""},
    {"picture-images", "picture-images", SettingKind::VALUE, ""},
    // The classroom locks.
    {"quit", "quit", SettingKind::SWITCH, ""},
    {"save", "save", SettingKind::SWITCH, ""},
    {"print", "print", SettingKind::SWITCH, ""},
    {"prints-per-minute", "prints-per-minute", SettingKind::VALUE, ""},
};

// A settings file longer than this is not read at all: no teacher's file
// comes near it, and a runaway one (a device, a log) costs no time.
inline constexpr std::size_t SETTINGS_FILE_LIMIT = 64 * 1024;

// One line of a settings file that is not blank or a comment.
struct SettingLine {
    std::string where;  // "FILE:LINE", for messages
    std::string name;
    std::string value;
    // The option's words; empty when the line cannot be used, and then
    // problem says why.
    std::vector<std::string> words;
    std::string problem;
};

// The lines of a settings file's text, in order.
std::vector<SettingLine> parse_settings(std::string_view text, const std::string& file);

// The settings file of the whole machine: $QUILLMERE_SYSTEM_SETTINGS when it
// is set (tests, and a machine that keeps it elsewhere), else
// /etc/quillmere/quillmere.conf.
std::string system_settings_path();
// The user's own: quillmere.conf in the user's settings folder; empty when
// there is no home folder.
std::string user_settings_path(const UserEnvironment& env);

// Reads a settings file (a missing one is no settings); a file that cannot
// be read or is too long is one line that cannot be used.
std::vector<SettingLine> read_settings_file(const std::string& path);

// "on", "yes", "true", "1" and "off", "no", "false", "0", in any case.
bool parse_on_off(std::string_view text, bool& on);

}  // namespace qm
