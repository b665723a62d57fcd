// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: what a teacher or a parent sets once instead of on
// every command line.
//
// A settings file holds "NAME = VALUE" lines; "#" starts a comment, blank
// lines are skipped. Every setting is one of the program's lasting options,
// and the option table (app/options.h) says which: a setting is turned into the words of its
// option ("paper = a4" into --paper a4, "window = on" into --window,
// "window = off" into --no-window), so the files and the command line are
// read by one option parser and a later word wins. The files are read in
// turn, the machine's (settings_paths below) and then the user's
// ($XDG_CONFIG_HOME/quillmere/quillmere.conf), before the command line.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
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

// The lines of a settings file's text, in order. A UTF-8 byte-order mark
// at the start is skipped.
std::vector<SettingLine> parse_settings(std::string_view text, const std::string& file,
                                        std::span<const SettingRow> rows);

// A settings file read: its lines when it was read whole (whole), else
// nothing of it and problem says why. A missing file is whole and empty.
struct SettingsFile {
    std::string path;
    // The machine's (a teacher's): its locks hold against the user's file
    // and the command line, and one that cannot be read whole locks all.
    bool machine = false;
    // There: a file (or something else) stands at path.
    bool found = false;
    bool whole = true;
    std::vector<SettingLine> lines;
    std::string problem;
};

// The settings file of the whole machine, fixed when the program is built
// (/etc/quillmere/quillmere.conf unless the build says otherwise; the test
// builds name one of their own).
std::string machine_settings_path();
// The user's own: quillmere.conf in the user's settings folder; empty when
// there is no home folder.
std::string user_settings_path(const UserEnvironment& env);

// The settings files in the order they are read: the machine's, then the
// further machine file extra names ($QUILLMERE_SYSTEM_SETTINGS; none when
// empty), whose locks add to the machine's and can lift none of them, then
// the user's.
std::vector<std::string> settings_paths(const UserEnvironment& env, const std::string& extra);
// How many of settings_paths' first files are the machine's.
std::size_t machine_settings_count(const std::string& extra);

// Reads a settings file. A file that is there but is not a plain file of at
// most SETTINGS_FILE_LIMIT bytes of text (no NUL) is not read whole.
SettingsFile read_settings_file(const std::string& path, bool machine, std::span<const SettingRow> rows);

// Text from a file made safe to show on a terminal: control characters,
// bytes beyond ASCII and backslashes escaped (\x1b), and at most most
// characters of it, "..." after a longer one.
std::string escaped_for_terminal(std::string_view text, std::size_t most = 80);

// "on", "yes", "true", "1" and "off", "no", "false", "0", in any case;
// nothing for any other word.
std::optional<bool> parse_on_off(std::string_view text);

}  // namespace qm
