// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/disk.h"

#include <string>

#include "core/program.h"

namespace qm {

bool read_exactly(Files& files, int handle, std::uint8_t* dest, std::size_t count) {
    if (count == 0) return true;
    const long got = files.read(handle, dest, count);
    // A short read counts as a failure. The sign is tested first because the cast would turn a
    // negative result into a huge count.
    return got >= 0 && static_cast<std::size_t>(got) == count;
}

long read_program_file(Program& p, const char* name, std::uint8_t* buffer, std::size_t capacity) {
    Files& files = p.platform.files();
    int handle = files.open_read(name);
    // Testing name[0] first keeps an empty name from being read past its NUL.
    const bool has_drive = name[0] != '\0' && name[1] == ':';
    if (handle < 0 && !has_drive) {
        for (const char* drive : {"a:", "b:"}) {
            handle = files.open_read(std::string(drive) + name);
            if (handle >= 0) break;
        }
    }
    if (handle < 0) return READ_FAILED;
    const long got = files.read(handle, buffer, capacity);
    // Closed before got is judged, so a failed read gives its handle back too.
    const int closed = files.close(handle);
    if (got < 0 || closed != 0) return READ_FAILED;
    return got;
}

int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity) {
    int limit = capacity < FILE_READ_LIMIT ? capacity : FILE_READ_LIMIT;
    // A negative capacity would become an enormous size in the cast below; as 0 it reads nothing.
    if (limit < 0) limit = 0;
    return static_cast<int>(read_program_file(p, name, buffer, static_cast<std::size_t>(limit)));
}

}  // namespace qm
