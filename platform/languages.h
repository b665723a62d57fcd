// SPDX-License-Identifier: GPL-3.0-or-later
// The languages the program speaks: one row each. A language's messages
// are in po/CODE.po, compiled into the catalogue on the program disk
// (tools/catalogue.py); its row names the voices that read it aloud.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace qm {

struct language_row {
    // The catalogue's name for it ("pt_BR"); also its PO file's name.
    const char* code;
    // eSpeak NG's voice for it on the desktop, and the one tried when that
    // voice is missing.
    const char* espeak_voice;
    const char* espeak_fallback;
    // The BCP 47 tag a browser's voices are matched by ("pt-BR").
    const char* speech_lang;
    // The language's name in itself, as a parent chooses it.
    const char* name;
};

// English first: it needs no catalogue, its words are the program's own.
inline constexpr language_row LANGUAGE_TABLE[] = {
    {"en", "en+f3", "en", "en", "English"},
    {"es", "es+f3", "es", "es", "Español"},
    {"fr", "fr+f3", "fr", "fr", "Français"},
    {"de", "de+f3", "de", "de", "Deutsch"},
    {"pt_BR", "pt-br+f3", "pt-br", "pt-BR", "Português do Brasil"},
    {"it", "it+f3", "it", "it", "Italiano"},
    {"nl", "nl+f3", "nl", "nl", "Nederlands"},
    {"pl", "pl+f3", "pl", "pl", "Polski"},
    {"tr", "tr+f3", "tr", "tr", "Türkçe"},
    {"uk", "uk+f3", "uk", "uk", "Українська"},
};

inline constexpr const char* ENGLISH = "en";

// The row of a language code exactly as the table spells it.
inline const language_row* language_named(std::string_view code) {
    for (const language_row& row : LANGUAGE_TABLE)
        if (code == row.code) return &row;
    return nullptr;
}

// The language a locale name asks for ("pt_BR.UTF-8", "de_AT@euro", "uk"):
// its language and territory when the table has that, else its language
// alone when the table has that, else nothing.
inline const language_row* language_of_locale(std::string_view locale) {
    const std::size_t end = locale.find_first_of(".@");
    if (end != std::string_view::npos) locale = locale.substr(0, end);
    if (locale.empty() || locale == "C" || locale == "POSIX") return nullptr;
    for (const language_row& row : LANGUAGE_TABLE) {
        const std::string_view code = row.code;
        if (locale.size() == code.size() && locale.substr(0, 2) == code.substr(0, 2) &&
            (code.size() == 2 || locale.substr(3) == code.substr(3)))
            return &row;
    }
    const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
    for (const language_row& row : LANGUAGE_TABLE)
        if (language == row.code) return &row;
    // A territory the table does not have: the language's only row with a
    // territory ("pt_PT" has no row of its own, "pt_BR" is the one there is).
    for (const language_row& row : LANGUAGE_TABLE)
        if (std::string_view(row.code).substr(0, std::string_view(row.code).find('_')) == language) return &row;
    return nullptr;
}

}  // namespace qm
