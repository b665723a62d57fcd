// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/disk.h"

#include <string>

#include "core/program.h"

namespace qm {

bool read_exactly(Files& files, int handle, std::uint8_t* dest, std::size_t count) {
    if (count == 0) return true;
    const long got = files.read(handle, dest, count);
    return got >= 0 && static_cast<std::size_t>(got) == count;
}

int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity) {
    Files& files = p.platform.files();
    int handle = files.open_read(name);
    const bool has_drive = name[0] != '\0' && name[1] == ':';
    if (handle < 0 && !has_drive) {
        for (const char* drive : {"a:", "b:"}) {
            handle = files.open_read(std::string(drive) + name);
            if (handle >= 0) break;
        }
    }
    if (handle < 0) return READ_FAILED;
    int limit = capacity < FILE_READ_LIMIT ? capacity : FILE_READ_LIMIT;
    if (limit < 0) limit = 0;
    const long got = files.read(handle, buffer, static_cast<std::size_t>(limit));
    const int closed = files.close(handle);
    if (got < 0 || closed != 0) return READ_FAILED;
    return static_cast<int>(got);
}

}  // namespace qm
