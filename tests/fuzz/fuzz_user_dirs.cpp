// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged user-dirs.dirs texts to the reader of the Documents folder:
// whatever it makes of them is an absolute path or nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string home : {"/home/kid", ""}) {
        const auto dir = qm::parse_documents_dir(text, home);
        if (dir && (dir->empty() || (*dir)[0] != '/')) std::abort();
    }
    return 0;
}
