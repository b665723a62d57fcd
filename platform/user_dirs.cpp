// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/host_file.h"

namespace qm {

namespace {

// user-dirs.dirs is a few lines; a longer file is not read.
constexpr std::size_t USER_DIRS_FILE_LIMIT = 64 * 1024;

// An unset variable and an empty one both come back as "", so callers need only test for empty.
std::string env_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// stat follows links, so a link to a folder counts as a folder; a path that cannot be looked up
// counts as none.
bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG base-directory variables count only when they hold an absolute path.
std::string base_dir(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && value[0] == '/') return value;
    // The fallback is joined on as it stands, so it must begin with a slash. An empty result tells
    // the caller that there is no place to use.
    if (home.empty()) return {};
    return home + fallback;
}

// A lone "/" is kept, while "/home/u//" becomes "/home/u", so that two spellings of one folder
// compare equal.
std::string strip_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The quoted value of one user-dirs line "KEY=...", with its backslash
// escapes undone; nothing when the line is about something else.
std::optional<std::string> user_dirs_line_value(std::string_view line, std::string_view key) {
    std::size_t i = line.find_first_not_of(" \t");
    // Only the start of the name is compared here. A longer name such as XDG_DOCUMENTS_DIR_OLD
    // gets past this test and is turned away below, where the next character after blanks has to
    // be '='.
    if (i == std::string_view::npos || line.substr(i, key.size()) != key) return std::nullopt;
    i = line.find_first_not_of(" \t", i + key.size());
    if (i == std::string_view::npos || line[i] != '=') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || line[i] != '"') return std::nullopt;
    std::string value;
    for (++i; i < line.size(); ++i) {
        if (line[i] == '"') return value;
        // The character after a backslash is taken as it is, so \" adds a quote mark to the value
        // and does not close it.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return std::nullopt;  // no closing quote
}

}  // namespace

UserEnvironment UserEnvironment::from_process() {
    UserEnvironment env;
    env.home = env_value("HOME");
    if (env.home.empty()) {
        // The password database's home folder, as the shell would use.
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        // The call also returns 0 when the user has no entry, and only found, still null, tells.
        // pw_dir points into buffer, so its text is copied while buffer exists.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            env.home = found->pw_dir;
    }
    // A relative home is dropped, so folders that need it come out empty unless an absolute XDG
    // path serves instead.
    if (!env.home.empty() && env.home[0] != '/') env.home.clear();
    env.xdg_config_home = env_value("XDG_CONFIG_HOME");
    env.xdg_data_home = env_value("XDG_DATA_HOME");
    return env;
}

std::optional<std::string> parse_documents_dir(std::string_view text, const std::string& home) {
    return parse_user_dir(text, home, "XDG_DOCUMENTS_DIR");
}

std::optional<std::string> parse_user_dir(std::string_view text, const std::string& home, std::string_view key) {
    std::optional<std::string> result;
    std::size_t start = 0;
    // With <= a last line without a line break is read too: end is then text.size(), and start
    // moves past it, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (auto value = user_dirs_line_value(text.substr(start, end - start), key)) {
            constexpr std::string_view home_word = "$HOME";
            std::optional<std::string> dir;
            // "$HOME" has to be the whole value or be followed by a slash. With home "/home/u",
            // "$HOME/Docs/" gives "/home/u/Docs", while "$HOMEWORK/x" counts as a relative path.
            if (value->compare(0, home_word.size(), home_word) == 0 &&
                (value->size() == home_word.size() || (*value)[home_word.size()] == '/')) {
                if (!home.empty()) dir = strip_trailing_slashes(home + value->substr(home_word.size()));
            } else if (!value->empty() && (*value)[0] == '/') {
                dir = strip_trailing_slashes(*value);
            }
            // Anything else is a relative path, which the rules ignore.
            if (dir && *dir != strip_trailing_slashes(home)) result = dir;
        }
        start = end + 1;
    }
    return result;
}

std::string user_dir(const UserEnvironment& env, std::string_view key, const char* fallback) {
    const std::string config = base_dir(env.xdg_config_home, env.home, "/.config");
    if (!config.empty()) {
        const HostFile file = read_host_file(config + "/user-dirs.dirs", USER_DIRS_FILE_LIMIT);
        if (file.result == host_read::read)
            if (auto dir = parse_user_dir(file.text, env.home, key)) return *dir;
    }
    // An absolute XDG_CONFIG_HOME lets the file be read even without a home folder; only the
    // fallback needs one.
    if (env.home.empty()) return {};
    return env.home + fallback;
}

std::string documents_dir(const UserEnvironment& env) { return user_dir(env, "XDG_DOCUMENTS_DIR", "/Documents"); }

std::string default_picture_images_dir(const UserEnvironment& env) {
    const std::string pictures = user_dir(env, "XDG_PICTURES_DIR", "/Pictures");
    return pictures.empty() ? std::string() : pictures + "/Quillmere";
}

std::string default_drive_dir(const UserEnvironment& env, int drive) {
    if (drive < 1 || drive > 4) return {};
    // Drive 1 gives 'A' and drive 4 gives 'D'; the range check above keeps the letter within
    // these.
    const char letter = static_cast<char>('A' + drive - 1);
    const std::string data = base_dir(env.xdg_data_home, env.home, "/.local/share");
    if (!data.empty()) {
        std::string older = data + "/quillmere/" + letter;
        // The disk is asked at each call, so the answer can change once such a folder appears or
        // goes.
        if (is_dir(older)) return older;
    }
    const std::string documents = documents_dir(env);
    if (documents.empty()) return {};
    return documents + "/Quillmere/" + letter;
}

std::string default_printouts_dir(const UserEnvironment& env) {
    const std::string documents = documents_dir(env);
    if (documents.empty()) return {};
    return documents + "/Quillmere/Printouts";
}

std::string user_config_dir(const UserEnvironment& env) {
    const std::string config = base_dir(env.xdg_config_home, env.home, "/.config");
    return config.empty() ? std::string() : config + "/quillmere";
}

bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    std::string part;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Each part is a prefix of path, so parents are made before what they hold: "/a/b" gives
        // "" (skipped), "/a" and "/a/b".
        part = path.substr(0, end);
        // EEXIST is let through because something may have appeared under that name since is_dir
        // looked; the last is_dir settles whether it is a folder. Parents made before a failure
        // stay.
        if (!part.empty() && !is_dir(part) && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        start = end + 1;
    }
    return is_dir(path);
}

// With a plain file at /home/u/notes, stat of /home/u/notes/A fails with ENOTDIR, the path is cut
// to /home/u/notes, and that is the answer.
std::optional<std::string> not_a_folder_in(const std::string& path) {
    std::string part = path;
    while (part.size() > 1 && part.back() == '/') part.pop_back();
    // From the folder itself up to the first part that exists.
    while (!part.empty()) {
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return std::nullopt;
            return part;
        }
        // ENOTDIR: a part further up is no folder, and it is found there.
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
        const std::size_t slash = part.rfind('/');
        if (slash == std::string::npos) return std::nullopt;
        // "/x" is cut to "/" and not to an empty text; the root is a folder, so the search ends
        // there.
        part.resize(slash == 0 ? 1 : slash);
        if (part == "/") return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qm
