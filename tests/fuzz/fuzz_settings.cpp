// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged settings files to their reader: every line it keeps names a
// setting of the table and makes the words of that setting's option, and
// every line it drops says why.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::span<const qm::SettingRow> rows = qm::setting_rows();
    for (const qm::SettingLine& line : qm::parse_settings(text, "fuzz.conf", rows)) {
        if (line.where.rfind("fuzz.conf:", 0) != 0) std::abort();
        if (line.words.empty()) {
            if (line.problem.empty()) std::abort();
            continue;
        }
        const qm::SettingRow* row = nullptr;
        for (const qm::SettingRow& r : rows)
            if (line.name == r.name) row = &r;
        if (!row || line.words[0].rfind("--", 0) != 0) std::abort();
        if (row->kind == qm::SettingKind::VALUE && (line.words.size() != 2 || line.value.empty())) std::abort();
        if (row->kind == qm::SettingKind::SWITCH && line.words.size() != 1) std::abort();
        // One value never becomes two lines' worth.
        if (line.value.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
