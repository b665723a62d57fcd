// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own files told apart by their names: pictures and books of
// the three scene sets, each set with its own extensions.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/shell_state.h"

namespace qm {

struct program_file_type {
    int scene_set;
    file_kind kind;
};

// The scene set and kind of a file by its name's extension, in any case
// ("cows.fmp", "ZOO.SFB"); empty for any other name.
inline std::optional<program_file_type> program_file_type_of(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view ext = name.substr(dot + 1);
    auto same = [&](const char* wanted) {
        const std::string_view w = wanted;
        if (w.size() != ext.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(ext[i])) != w[i]) return false;
        return true;
    };
    for (int set = FARM; set <= MAIN_STR; ++set) {
        if (same(scene_set_table[set].picture_ext)) return program_file_type{set, file_kind::picture};
        if (same(scene_set_table[set].book_ext)) return program_file_type{set, file_kind::book};
    }
    return std::nullopt;
}

}  // namespace qm
