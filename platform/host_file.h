// SPDX-License-Identifier: GPL-3.0-or-later
// Files of the host read whole (a key script, a settings file, the
// desktop's user-dirs.dirs, a picture named on the command line): one
// reader for all of them. It never waits on the open (a named pipe or a
// device at the path is refused, not waited for), reads regular files only
// and never more than a bound. No C++ streams: the first stream of a run
// sets up the library's locales, which costs a headless start half a
// megabyte of memory and a good part of its time.
#pragma once

#include <cstddef>
#include <string>

namespace qm {

// What reading a host file came to.
enum class host_read {
    read,        // text holds the file (or its first limit bytes, see host_limit)
    missing,     // nothing at the path (or a folder on the way is missing)
    folder,      // a folder at the path
    not_a_file,  // a pipe, a device or a socket at the path
    too_big,     // more than the limit, with host_limit::refuse
    unreadable,  // there, but the open or a read failed (error says why)
};

// What a file longer than the limit gives.
enum class host_limit {
    refuse,  // too_big, and no text
    cut,     // read: its first limit bytes, as the program's own readers read
};

struct HostFile {
    host_read result = host_read::missing;
    std::string text;
    // The errno of a failed open or read (unreadable), else 0.
    int error = 0;
};

// Reads the file at path, at most limit bytes.
HostFile read_host_file(const std::string& path, std::size_t limit, host_limit over = host_limit::refuse);

}  // namespace qm
