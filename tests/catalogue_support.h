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
struct CatalogueLanguage {
    std::string code;
    CatalogueEntries entries;
};

// A file's parts as they stand, for the cases that spoil one: the head
// and its English texts, a language's lines, the whole file.
inline std::string catalogue_english(const std::vector<std::string>& english) {
    std::string out = "ENGLISH " + std::to_string(english.size()) + "\n";
    for (const std::string& text : english) out.append(text).append("\n");
    return out;
}
inline std::string catalogue_lines(const std::string& code, const std::vector<std::string>& lines) {
    std::string out = "LANGUAGE " + code + "\n";
    for (const std::string& text : lines) out.append(text).append("\n");
    return out;
}
inline std::string catalogue_file(const std::string& body) { return "QUILLMERE CATALOGUE 2\n" + body + "END\n"; }

// The file of these languages, as the compiler makes it: every English
// text of them once, sorted, and each language's translation of each (an
// empty line where it has none).
inline std::string catalogue_of(const std::vector<CatalogueLanguage>& languages) {
    std::vector<std::string> english;
    for (const CatalogueLanguage& l : languages)
        for (const auto& [text, translated] : l.entries) english.push_back(text);
    std::sort(english.begin(), english.end());
    english.erase(std::unique(english.begin(), english.end()), english.end());
    std::string body = catalogue_english(english);
    for (const CatalogueLanguage& l : languages) {
        std::vector<std::string> lines;
        for (const std::string& text : english) {
            const auto found = std::find_if(l.entries.begin(), l.entries.end(),
                                            [&](const auto& entry) { return entry.first == text; });
            lines.push_back(found == l.entries.end() ? std::string() : found->second);
        }
        body += catalogue_lines(l.code, lines);
    }
    return catalogue_file(body);
}

}  // namespace qm::test
