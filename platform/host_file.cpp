// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host_file.h"

#include <cstdio>
#include <memory>

namespace qm {

// Reads a host file whole in blocks of 8192 bytes, refusing it as soon as a block would take the
// text past the limit.
bool read_host_file(const std::string& path, std::string& text, std::size_t limit) {
    text.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    char buffer[8192];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        // text never holds more than limit bytes, so the subtraction cannot wrap below zero.
        if (n > limit - text.size()) {
            text.clear();
            return false;
        }
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {
        text.clear();
        return false;
    }
    return true;
}

}  // namespace qm
