// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include <cctype>
#include <cstring>

#include "platform/host_file.h"

// The machine's settings file; the build names it (CMakeLists.txt,
// QUILLMERE_MACHINE_SETTINGS).
#ifndef QUILLMERE_MACHINE_SETTINGS
#define QUILLMERE_MACHINE_SETTINGS "/etc/quillmere/quillmere.conf"
#endif

namespace qm {

namespace {

// Strips a carriage return as well, so lines ending in CR LF read like others. The casts are
// needed because isspace is undefined for negative char values. The result is a view into the
// caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The match is exact and parse_settings passes names in lower case, so a row whose name holds a
// capital would never be found.
const SettingRow* find_row(const std::string& name, std::span<const SettingRow> rows) {
    for (const SettingRow& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

// Blanks are not trimmed here: " on" gives nothing. parse_settings passes values already trimmed.
std::optional<bool> parse_on_off(std::string_view text) {
    const std::string word = lower(text);
    if (word == "on" || word == "yes" || word == "true" || word == "1") return true;
    if (word == "off" || word == "no" || word == "false" || word == "0") return false;
    return std::nullopt;
}

std::string escaped_for_terminal(std::string_view text, std::size_t most) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The limit counts bytes of the input, not of the output: a text of exactly most bytes is
        // shown whole, and one byte can take up four characters.
        if (i == most) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // Doubled, so that a backslash typed in the file cannot be confused with an escape made
        // below.
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            // Byte 0x1b gives "\x1b": 0x1b >> 4 is 1, and 0x1b & 15 is 11, the digit b.
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A bad line does not stop the reading: it gets its own entry with a problem and no words, and the
// next line is read as usual.
std::vector<SettingLine> parse_settings(std::string_view text, const std::string& file,
                                        std::span<const SettingRow> rows) {
    std::vector<SettingLine> lines;
    // A byte-order mark, as some editors write at the start of a UTF-8 file.
    constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) text.remove_prefix(BYTE_ORDER_MARK.size());
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is taken whole and empties text, which ends the loop.
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // A comment starts a line; a "#" inside a value (a folder's name)
        // is part of it.
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        SettingLine& s = lines.emplace_back();
        s.where = file + ":" + std::to_string(number);
        // Only the first "=" divides the line, so a value may hold further ones.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            s.problem = "'" + escaped_for_terminal(line) + "' is not a setting (give NAME = VALUE)";
            continue;
        }
        s.name = lower(trim(line.substr(0, equals)));
        s.value = std::string(trim(line.substr(equals + 1)));
        const SettingRow* row = find_row(s.name, rows);
        if (!row) {
            s.problem = "unknown setting '" + escaped_for_terminal(s.name) + "'";
            continue;
        }
        if (row->kind == SettingKind::SWITCH) {
            const std::optional<bool> on = parse_on_off(s.value);
            if (!on) {
                s.problem = "'" + s.name + " = " + escaped_for_terminal(s.value) + "': give on or off";
                continue;
            }
            s.words = {std::string(*on ? "--" : "--no-") + row->option};
        } else {
            // Checked before the prefix is added, or "drive-a =" would turn into the word "A=" and
            // look like a value.
            if (s.value.empty()) {
                s.problem = "'" + s.name + "' has no value";
                continue;
            }
            // Two separate words, so a value with blanks in it stays one argument.
            s.words = {std::string("--") + row->option, row->prefix + s.value};
        }
    }
    return lines;
}

std::string machine_settings_path() { return QUILLMERE_MACHINE_SETTINGS; }

std::string user_settings_path(const UserEnvironment& env) {
    const std::string dir = user_config_dir(env);
    // Without a settings folder the path stays empty; adding the name anyway would point at the
    // root folder.
    return dir.empty() ? std::string() : dir + "/quillmere.conf";
}

std::vector<std::string> settings_paths(const UserEnvironment& env, const std::string& extra) {
    std::vector<std::string> paths{machine_settings_path()};
    if (!extra.empty()) paths.push_back(extra);
    // Added even when empty, so the user's file is always the last entry; read_settings_file
    // treats an empty path as a missing file.
    paths.push_back(user_settings_path(env));
    return paths;
}

// Must agree with the order in settings_paths: the fixed file, then extra when it is given.
std::size_t machine_settings_count(const std::string& extra) { return extra.empty() ? 1 : 2; }

SettingsFile read_settings_file(const std::string& path, bool machine, std::span<const SettingRow> rows) {
    SettingsFile file;
    file.path = path;
    file.machine = machine;
    if (path.empty()) return file;
    const HostFile read = read_host_file(path, SETTINGS_FILE_LIMIT);
    // Anything but a missing file counts as found, even one that could not be read.
    file.found = read.result != host_read::missing;
    switch (read.result) {
    case host_read::read:
        if (read.text.find('\0') != std::string::npos) file.problem = "holds a NUL byte: not a settings file";
        break;
    // Returned with whole still true and no problem: a missing file is no error.
    case host_read::missing: return file;
    case host_read::folder:
    case host_read::not_a_file:
    case host_read::too_big: file.problem = "not a settings file (a plain file of at most 64 KB)"; break;
    case host_read::unreadable: file.problem = std::string("cannot be read (") + std::strerror(read.error) + ")"; break;
    }
    if (!file.problem.empty()) {
        // The lines stay empty, so nothing of a partly usable file takes effect.
        file.whole = false;
        return file;
    }
    // Problems of single lines are kept in the lines themselves and leave whole true.
    file.lines = parse_settings(read.text, path, rows);
    return file;
}

}  // namespace qm
