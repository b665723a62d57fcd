// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged and hostile PROPFIND answers to the WebDAV drive's listing
// reader: it must never crash, and every file it gives has a name a request
// can carry.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/webdav_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto files = qm::parse_multistatus(text, 64);
    if (!files) return 0;
    if (files->size() > 64) std::abort();
    for (const qm::remote_file& f : *files) {
        if (f.name.empty() || f.name.find('/') != std::string_view::npos || f.size < 0) std::abort();
        for (const char c : f.name)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    return 0;
}
