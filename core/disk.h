// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the files of the program and data disks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

struct Program;
class Files;

// Reads exactly count bytes from an open file, or reports false.
bool read_exactly(Files& files, int handle, std::uint8_t* dest, std::size_t count);
// read_whole_file's answer when the file cannot be opened, read or closed.
inline constexpr int READ_FAILED = -1;
// Reads a whole file, at most FILE_READ_LIMIT bytes and never more than
// capacity, trying "a:" and "b:" for a name without a drive. The bytes
// read, or READ_FAILED.
int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity);
// The same for a file of the program's own that may be longer than
// FILE_READ_LIMIT: at most capacity bytes. The bytes read, or READ_FAILED.
long read_program_file(Program& p, const char* name, std::uint8_t* buffer, std::size_t capacity);

}  // namespace qm
