// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_disk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/host_file.h"

namespace qm {

// Finds the folder holding the program's data, starting from the running executable's own path,
// and gives helpers for paths and files. default_program_dir builds candidates from executable_dir
// and keeps the first that is_folder accepts. Failures come back as fallback values or result
// codes, and no state is kept between calls.
std::string executable_dir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return folder_of(std::string(buf, static_cast<std::size_t>(n)));
}

bool is_folder(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void make_files_read_only(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // Only regular files are changed: this skips "." and ".." and leaves subfolders and their
        // contents alone.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), 0444);
    }
    ::closedir(d);
}

std::string default_program_dir(const std::string& data_from_bin) {
    std::string exe = executable_dir();
    std::string installed = exe + "/";
    installed += data_from_bin;
    // Order decides when several exist: for /opt/q/bin, /opt/q/bin/data comes before /opt/q/data.
    for (const std::string& candidate : {exe + "/data", installed, exe + "/../data"})
        if (is_folder(candidate)) {
            char resolved[PATH_MAX];
            return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
        }
    return exe;
}

outside_read read_outside_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    HostFile file = read_host_file(path, limit, host_limit::cut);
    // Replaces the caller's earlier bytes whatever the result.
    bytes.assign(file.text.begin(), file.text.end());
    switch (file.result) {
    case host_read::read: return outside_read::done;
    case host_read::missing: return outside_read::missing;
    case host_read::folder: return outside_read::folder;
    case host_read::not_a_file:
    case host_read::too_big:
    case host_read::unreadable: break;
    }
    return outside_read::failed;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a/b" gives "/a"; "/a" gives "/", not an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_in_folder(const std::string& path) {
    const auto slash = path.rfind('/');
    // A path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qm
