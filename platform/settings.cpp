// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace qm {

namespace {

// Turns settings-file text into option words for the command line's parser. The reader opens and
// checks a file, takes in its whole text and hands it to the line parser, which splits each line
// at its equals sign, finds the name in SETTING_TABLE and builds the words. A bad line or an
// unreadable file becomes a record with empty words and a problem text, so the lines after a bad
// one still count and the caller decides what to report. Nothing is kept between calls.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char may hold for bytes above 127;
    // hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The match is exact, so the name must already be in lower case, as parse_settings makes it. The
// pointer is into the constant table and stays valid.
const SettingRow* find_row(const std::string& name) {
    for (const SettingRow& row : SETTING_TABLE)
        if (name == row.name) return &row;
    return nullptr;
}

}  // namespace

// Leaves on untouched when it returns false. Blanks are not trimmed here, so " on" is refused.
bool parse_on_off(std::string_view text, bool& on) {
    const std::string word = lower(text);
    if (word == "on" || word == "yes" || word == "true" || word == "1") {
        on = true;
        return true;
    }
    if (word == "off" || word == "no" || word == "false" || word == "0") {
        on = false;
        return true;
    }
    return false;
}

std::vector<SettingLine> parse_settings(std::string_view text, const std::string& file) {
    std::vector<SettingLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: end is then npos, the line is all the rest, and
        // emptying text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so that messages give the line an
        // editor shows.
        ++number;
        // A comment starts a line; a "#" inside a value (a folder's name)
        // is part of it.
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Added before the checks, so that each early continue below leaves a record with no
        // words.
        SettingLine& s = lines.emplace_back();
        s.where = file + ":" + std::to_string(number);
        // Only the first equals sign splits: "print-command = lp -o a=b" keeps "lp -o a=b" as its
        // value.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            s.problem = "'" + std::string(line) + "' is not a setting (give NAME = VALUE)";
            continue;
        }
        s.name = lower(trim(line.substr(0, equals)));
        s.value = std::string(trim(line.substr(equals + 1)));
        const SettingRow* row = find_row(s.name);
        if (!row) {
            s.problem = "unknown setting '" + s.name + "'";
            continue;
        }
        if (row->kind == SettingKind::SWITCH) {
            bool on = false;
            if (!parse_on_off(s.value, on)) {
                s.problem = "'" + s.name + " = " + s.value + "': give on or off";
                continue;
            }
            s.words = {std::string(on ? "--" : "--no-") + row->option};
        } else {
            if (s.value.empty()) {
                s.problem = "'" + s.name + "' has no value";
                continue;
            }
            // "Drive-B = /my files" becomes the two words --drive and B=/my files; the value is a
            // word of its own, so its blank needs no quoting.
            s.words = {std::string("--") + row->option, row->prefix + s.value};
        }
    }
    return lines;
}

std::string system_settings_path() {
    const char* redirected = std::getenv("QUILLMERE_SYSTEM_SETTINGS");
    // A variable that is set but empty counts as not set.
    if (redirected && *redirected) return redirected;
    return "/etc/quillmere/quillmere.conf";
}

std::string user_settings_path(const UserEnvironment& env) {
    const std::string dir = user_config_dir(env);
    return dir.empty() ? std::string() : dir + "/quillmere.conf";
}

std::vector<SettingLine> read_settings_file(const std::string& path) {
    std::vector<SettingLine> problems;
    auto problem = [&](const char* why) {
        problems.push_back({path, "", "", {}, why});
        return problems;
    };
    if (path.empty()) return {};
    // Not blocking on open: a pipe or a device at the path is refused
    // below, never waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOENT and ENOTDIR mean that there is no such file, which is no problem; other errors,
        // such as a refused permission, are reported.
        if (errno != ENOENT && errno != ENOTDIR) return problem("cannot be read");
        return {};
    }
    struct stat st {};
    std::string text;
    // Asks about the open descriptor, not the path, so the file checked is the file read. A folder
    // can be opened for reading and is turned away here.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= SETTINGS_FILE_LIMIT;
    const char* why = "not a settings file (a plain file of at most 64 KB)";
    if (ok) {
        why = "cannot be read";
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            // A file that grows while it is read is still bounded.
            if (text.size() > SETTINGS_FILE_LIMIT) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) return problem(why);
    return parse_settings(text, path);
}

}  // namespace qm
