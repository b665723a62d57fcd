// Feeds damaged user-dirs.dirs texts to the reader of the Documents folder:
// whatever it makes of them is an absolute path or nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Most inputs start like a Documents line, so the reader looks further.
    std::string text;
    if (data[0] & 1) text += "XDG_DOCUMENTS_DIR=\"";
    if (data[0] & 2) text += "$HOME";
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const std::string home : {"/home/kid", ""}) {
        const auto dir = qm::parse_documents_dir(text, home);
        if (dir && (dir->empty() || (*dir)[0] != '/')) std::abort();
    }
    return 0;
}
