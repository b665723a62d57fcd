// SPDX-License-Identifier: GPL-3.0-or-later
// Small files of the host (a key script, the desktop's user-dirs.dirs) read
// whole without C++ streams: the first stream of a run sets up the
// library's locales, which costs a headless start half a megabyte of memory
// and a good part of its time.
#pragma once

#include <cstddef>
#include <string>

namespace qm {

// Reads the file at path into text; false when it cannot be opened or read,
// or holds more than limit bytes (text then holds nothing).
bool read_host_file(const std::string& path, std::string& text, std::size_t limit);

}  // namespace qm
