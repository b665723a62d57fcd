// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qm {

namespace {

// stat follows links, so a link to a folder counts as one.
bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executable_dir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink adds no closing zero, so the string is built from the length n.
    return folder_of(std::string(buf, static_cast<std::size_t>(n)));
}

}  // namespace

// The first candidate that is a folder wins. With the program in /opt/q/bin and data_from_bin
// "../share/q", they are /opt/q/bin/data, /opt/q/share/q and /opt/q/data; if none exists, the
// program's own folder is returned.
std::string default_program_dir(const std::string& data_from_bin) {
    std::string exe = executable_dir();
    std::string installed = exe + "/";
    installed += data_from_bin;
    for (const std::string& candidate : {exe + "/data", installed, exe + "/../data"})
        if (is_dir(candidate)) {
            char resolved[PATH_MAX];
            return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
        }
    return exe;
}

// Reads at most limit bytes; a longer file is cut there and still gives done. With a limit of
// 10000 a read asks for 8192 bytes at most, and the last one only for what is left. After a failed
// read, bytes keeps what came before it.
outside_read read_outside_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // O_NONBLOCK: a named pipe given as the file does not hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? outside_read::missing : outside_read::failed;
    struct stat st {};
    // Checks the descriptor already open, so the file tested is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return folder ? outside_read::folder : outside_read::failed;
    }
    bool failed = false;
    std::uint8_t chunk[8192];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (::close(fd) != 0) failed = true;
    return failed ? outside_read::failed : outside_read::done;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in a slash gives an empty name.
std::string name_in_folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qm
