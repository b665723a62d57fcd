// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qm {

namespace {

HostFile failed(host_read result, int error = 0) {
    HostFile file;
    file.result = result;
    file.error = error;
    return file;
}

}  // namespace

HostFile read_host_file(const std::string& path, std::size_t limit, host_limit over) {
    // Not blocking on the open: a pipe with no writer would hold it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return failed(host_read::missing);
        // A folder opens read-only; EISDIR only where the host refuses that.
        if (error == EISDIR) return failed(host_read::folder);
        return failed(host_read::unreadable, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(host_read::unreadable, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(S_ISDIR(st.st_mode) ? host_read::folder : host_read::not_a_file);
    }
    const bool cut = over == host_limit::cut;
    if (!cut && static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        return failed(host_read::too_big);
    }
    // Up to one byte more than the limit, which tells a file that grew
    // since fstat.
    const std::size_t most = cut ? limit : limit + 1;
    HostFile file;
    file.result = host_read::read;
    std::string& text = file.text;
    text.resize(std::min(static_cast<std::size_t>(st.st_size) + 1, most));
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got >= most) break;
            text.resize(std::min(std::max<std::size_t>(got * 2, 4096), most));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file = failed(host_read::unreadable, errno);
            ::close(fd);
            return file;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    ::close(fd);
    if (got > limit) return failed(host_read::too_big);
    return file;
}

}  // namespace qm
