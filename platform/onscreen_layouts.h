// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen keys of each language: its letters in its alphabet's order
// (the ABC layout) and as on its country's keyboard (the national layout).
// A row names its keys by id, blank-separated, as the rows of
// platform/onscreen_key_table.h do: a named key (Space, Back, ...), or one
// letter or sign, written in UTF-8, that gives its own code point. English
// keeps the rows of that table. The desktop window lays its keys out from
// these rows (platform/window/onscreen_keys.cpp) and the page's key file
// carries them (platform/web/make_page_keys.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/onscreen_key_table.h"

namespace qm {

// Which of a language's two layouts.
enum class OnscreenRows { abc, national };

struct OnscreenLanguageLayout {
    std::string_view language;       // the catalogue's tag: "en", "pt_BR", ...
    std::string_view alphabet;       // every letter of the alphabet, lower case, in its order
    std::string_view extra_letters;  // letters with marks the language writes besides
    std::string_view national_name;  // the national layout's name on the parents' button
    std::span<const std::string_view> abc_rows;
    std::span<const std::string_view> national_rows;
};

namespace language_rows {

inline constexpr std::string_view ES_ABC[] = {
    "a b c d e f g", "h i j k l m n",  "ñ o p q r s t",       "u v w x y z .",
    "á é í ó ú ü ,", "? ! ' + - Back", "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view ES_NATIONAL[] = {
    "q w e r t y u i o p",  "a s d f g h j k l ñ",  "z x c v b n m . , ?",
    "á é í ó ú ü ! ' Back", "+ - Esc F1 PgUp PgDn", "Space Enter Left Up Down Right",
};
inline constexpr std::string_view FR_ABC[] = {
    "a b c d e f g", "h i j k l m n",       "o p q r s t u",
    "v w x y z . ,", "à â ç é è ê ë",       "î ï ô œ ù û ?",
    "! ' + - Back",  "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view FR_NATIONAL[] = {
    "é è ç à ù ê â î ô û",
    "a z e r t y u i o p",
    "q s d f g h j k l m",
    "w x c v b n , . ? !",
    "ë ï œ ' + - Back",
    "Esc F1 PgUp PgDn",
    "Space Enter Left Up Down Right",
};
inline constexpr std::string_view DE_ABC[] = {
    "a ä b c d e f", "g h i j k l m", "n o ö p q r s",       "ß t u ü v w x",
    "y z . , ? ! '", "+ - Back",      "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view DE_NATIONAL[] = {
    "q w e r t z u i o p ü", "a s d f g h j k l ö ä", "y x c v b n m , . ß",
    "? ! ' + - Back",        "Esc F1 PgUp PgDn",      "Space Enter Left Up Down Right",
};
inline constexpr std::string_view PT_BR_ABC[] = {
    "a b c d e f g", "h i j k l m n",       "o p q r s t u",
    "v w x y z . ,", "ç á â ã à é ê",       "í ó ô õ ú ? !",
    "' + - Back",    "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view PT_BR_NATIONAL[] = {
    "q w e r t y u i o p",
    "a s d f g h j k l ç",
    "z x c v b n m , . ?",
    "á â ã à é ê í ó ô õ ú",
    "! ' + - Back",
    "Esc F1 PgUp PgDn",
    "Space Enter Left Up Down Right",
};
inline constexpr std::string_view IT_ABC[] = {
    "a b c d e f g", "h i j k l m n", "o p q r s t u",       "v w x y z . ,",
    "à è é ì ò ù ?", "! ' + - Back",  "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view IT_NATIONAL[] = {
    "q w e r t y u i o p è", "a s d f g h j k l ò à ù", "z x c v b n m , . ì",
    "é ? ! ' + - Back",      "Esc F1 PgUp PgDn",        "Space Enter Left Up Down Right",
};
inline constexpr std::string_view PL_ABC[] = {
    "a ą b c ć d e", "ę f g h i j k",      "l ł m n ń o ó",       "p q r s ś t u",
    "v w x y z ź ż", ". , ? ! ' + - Back", "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view PL_NATIONAL[] = {
    "q w e r t y u i o p", "a s d f g h j k l Back",   "z x c v b n m . , ?",
    "ą ć ę ł ń ó ś ź ż",   "! ' + - Esc F1 PgUp PgDn", "Space Enter Left Up Down Right",
};
inline constexpr std::string_view TR_ABC[] = {
    "a b c ç d e f", "g ğ h ı i j k", "l m n o ö p r",       "s ş t u ü v y",
    "z q w x . , ?", "! ' + - Back",  "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view TR_NATIONAL[] = {
    "q w e r t y u ı o p ğ ü", "a s d f g h j k l ş i", "z x c v b n m ö ç . ,",
    "? ! ' + - Back",          "Esc F1 PgUp PgDn",      "Space Enter Left Up Down Right",
};
inline constexpr std::string_view UK_ABC[] = {
    "а б в г ґ д е", "є ж з и і ї й",  "к л м н о п р",       "с т у ф х ц ч",
    "ш щ ь ю я . ,", "? ! ' + - Back", "Esc F1 PgUp PgDn Up", "Space Enter Left Down Right",
};
inline constexpr std::string_view UK_NATIONAL[] = {
    "й ц у к е н г ш щ з х ї", "ф і в а п р о л д ж є", "я ч с м и т ь б ю . ,",
    "ґ ' ? ! + - Back",        "Esc F1 PgUp PgDn",      "Space Enter Left Up Down Right",
};

}  // namespace language_rows

inline constexpr OnscreenLanguageLayout ONSCREEN_LANGUAGE_LAYOUTS[] = {
    {"en", "abcdefghijklmnopqrstuvwxyz", "", "QWERTY", ONSCREEN_ABC_ROWS, ONSCREEN_QWERTY_ROWS},
    {"es", "abcdefghijklmnñopqrstuvwxyz", "áéíóúü", "QWERTY", language_rows::ES_ABC, language_rows::ES_NATIONAL},
    {"fr", "abcdefghijklmnopqrstuvwxyz", "àâçéèêëîïôœùû", "AZERTY", language_rows::FR_ABC, language_rows::FR_NATIONAL},
    {"de", "aäbcdefghijklmnoöpqrsßtuüvwxyz", "", "QWERTZ", language_rows::DE_ABC, language_rows::DE_NATIONAL},
    {"pt_BR", "abcçdefghijklmnopqrstuvwxyz", "áâãàéêíóôõú", "QWERTY", language_rows::PT_BR_ABC,
     language_rows::PT_BR_NATIONAL},
    {"it", "abcdefghijklmnopqrstuvwxyz", "àèéìòù", "QWERTY", language_rows::IT_ABC, language_rows::IT_NATIONAL},
    {"nl", "abcdefghijklmnopqrstuvwxyz", "", "QWERTY", ONSCREEN_ABC_ROWS, ONSCREEN_QWERTY_ROWS},
    {"pl", "aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż", "", "QWERTY", language_rows::PL_ABC, language_rows::PL_NATIONAL},
    {"tr", "abcçdefgğhıijklmnoöprsştuüvyz", "qwx", "Q", language_rows::TR_ABC, language_rows::TR_NATIONAL},
    {"uk", "абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", "", "ЙЦУКЕН", language_rows::UK_ABC, language_rows::UK_NATIONAL},
};

// The layouts of a language by its tag; English's for a language without
// its own.
inline const OnscreenLanguageLayout& onscreen_language_layout(std::string_view language) {
    for (const OnscreenLanguageLayout& l : ONSCREEN_LANGUAGE_LAYOUTS)
        if (l.language == language) return l;
    return ONSCREEN_LANGUAGE_LAYOUTS[0];
}

inline std::span<const std::string_view> onscreen_rows(const OnscreenLanguageLayout& l, OnscreenRows which) {
    return which == OnscreenRows::abc ? l.abc_rows : l.national_rows;
}

// The one code point a UTF-8 text of exactly one character spells; none
// for any other text (empty, two characters, a broken sequence).
inline std::optional<char32_t> single_code_point(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    // A sequence's length and the lead byte's bits of the code point.
    struct Lead {
        unsigned char mask, value, bits;
        std::size_t length;
    };
    constexpr Lead LEADS[] = {
        {0x80, 0x00, 0x7F, 1}, {0xE0, 0xC0, 0x1F, 2}, {0xF0, 0xE0, 0x0F, 3}, {0xF8, 0xF0, 0x07, 4}};
    std::size_t length = 0;
    char32_t cp = 0;
    for (const Lead& l : LEADS)
        if ((lead & l.mask) == l.value) {
            length = l.length;
            cp = lead & l.bits;
            break;
        }
    if (length == 0) return std::nullopt;
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The shortest form only, and no surrogate.
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < SMALLEST[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

// A key of a language's layout: its id (also its label for a letter), the
// code point it gives (0 for an extended key, which gives its scan code
// after the 0), its scan code, whether it repeats and its width in keys.
struct OnscreenLayoutKey {
    std::string_view id;
    char32_t code;
    std::uint8_t scan;
    bool repeats;
    int units;
};

// The key a row names by its id: a named key, an ASCII sign or letter of
// ONSCREEN_SINGLES, or any other single letter (a code point above 127);
// none for any other id.
inline std::optional<OnscreenLayoutKey> onscreen_layout_key(std::string_view id) {
    if (const auto k = onscreen_key_kind(id)) return OnscreenLayoutKey{id, k->code, k->scan, k->repeats, k->units};
    const auto cp = single_code_point(id);
    if (!cp || *cp < 0x80) return std::nullopt;
    return OnscreenLayoutKey{id, *cp, 0, false, 1};
}

}  // namespace qm
