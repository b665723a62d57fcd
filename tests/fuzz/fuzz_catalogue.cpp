// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged and hostile catalogue files to the catalogue's reader. What
// it takes must hold only entries it would take on their own, sorted, each
// filled with a name as the program fills its messages.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> languages = qm::catalogue_languages(bytes);
    for (const std::string& code : languages) {
        const qm::catalogue_result read = qm::parse_catalogue(bytes, code);
        if (read.result != qm::catalogue_read::READ) std::abort();
        const std::string* previous = nullptr;
        for (const qm::catalogue_entry& e : read.catalogue.entries) {
            if (!qm::translation_fits(e.english, e.translated)) std::abort();
            if (previous && !(*previous < e.english)) std::abort();
            previous = &e.english;
            if (qm::tr(read.catalogue, e.english.c_str()) != e.translated.c_str()) std::abort();
            (void)qm::with_names(e.translated, {"A:COW.fmp", "%s"});
        }
    }
    if (languages.empty() && qm::parse_catalogue(bytes, "fr").result == qm::catalogue_read::READ) std::abort();
    return 0;
}
