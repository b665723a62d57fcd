// SPDX-License-Identifier: GPL-3.0-or-later
// Catalogue files written as tools/catalogue.py writes them, for the tests'
// own program disks.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// One language's block; the entries are sorted as the compiler sorts them.
inline std::string catalogue_block(const std::string& code, CatalogueEntries entries, bool sort = true) {
    if (sort) std::sort(entries.begin(), entries.end());
    std::string out = "LANGUAGE " + code + " " + std::to_string(entries.size()) + "\n";
    for (const auto& [english, translated] : entries) {
        out.append(std::to_string(english.size())).append(" ").append(std::to_string(translated.size())).append("\n");
        out.append(english).append(translated).append("\n");
    }
    return out;
}

inline std::string catalogue_file(const std::string& blocks) { return "QUILLMERE CATALOGUE 1\n" + blocks + "END\n"; }

}  // namespace qm::test
