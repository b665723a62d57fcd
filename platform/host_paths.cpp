// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace qm {

namespace {

// Finds folders relative to the running executable, tests whether a path is a folder and makes a
// folder's files read-only. default_program_dir builds its candidates on executable_dir, takes the
// first that is_folder accepts and resolves it.
std::string executable_dir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    const std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string default_program_dir(std::string_view data_from_bin) {
    std::string exe = executable_dir();
    for (const std::string& candidate : {exe + "/data", exe + "/" + std::string(data_from_bin), exe + "/../data"})
        if (is_folder(candidate)) {
            char resolved[PATH_MAX];
            // Should realpath fail, the unresolved candidate is still returned.
            return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
        }
    return exe;
}

void make_files_read_only(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // The mode test passes over subfolders, . and .. included.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), 0444);
    }
    ::closedir(d);
}

}  // namespace qm
