// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen keys for a child without a keyboard: which keys there are,
// the codes each gives, how wide each is and the rows of the two layouts.
// This is the one table of them: the desktop window lays its keys out from
// it (platform/window/onscreen_keys.cpp) and the browser build writes the
// page's keys from it when it is built (platform/web/make_page_keys.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace qm {

// A key a layout row names by its id. A plain key gives the code `code`
// (a character's code point); an extended key (scan not 0) gives 0 and
// the scan code.
struct OnscreenKeyKind {
    std::string_view id;
    std::string_view window_label;  // in the program's letters; empty: a pictogram (an arrow, the plus)
    std::string_view page_label;    // on the page's key
    std::string_view spoken;        // the page's name for screen readers; empty: its label
    char32_t code;
    std::uint8_t scan;
    bool repeats;  // held down, it repeats as a real key does
    int units;     // width in keys
};

inline constexpr OnscreenKeyKind NAMED_ONSCREEN_KEYS[] = {
    {"Space", "Space", "Space", "", 32, 0, false, 2},
    {"Enter", "Enter", "Enter \u21b5", "", 13, 0, false, 2},
    {"Esc", "Esc", "Esc", "", 27, 0, false, 1},
    {"Back", "Back", "\u232b", "Backspace", 8, 0, true, 2},
    {"Left", "", "\u2190", "Left", 0, scan::LEFT, true, 1},
    {"Up", "", "\u2191", "Up", 0, scan::UP, true, 1},
    {"Down", "", "\u2193", "Down", 0, scan::DOWN, true, 1},
    {"Right", "", "\u2192", "Right", 0, scan::RIGHT, true, 1},
    {"PgUp", "PgUp", "PgUp", "", 0, scan::PGUP, false, 2},
    {"PgDn", "PgDn", "PgDn", "", 0, scan::PGDN, false, 2},
    {"F1", "F1", "F1", "", 0, scan::F1, false, 1},
    {"+", "", "+", "nearer", '+', 0, true, 1},
    {"-", "-", "\u2212", "farther", '-', 0, true, 1},
};

// Single letters and signs: each its own id and label, one key wide,
// giving its own code.
inline constexpr std::string_view ONSCREEN_SINGLES = "abcdefghijklmnopqrstuvwxyz.,?!'";

// The layouts' rows of key ids, blank-separated.
inline constexpr std::string_view ONSCREEN_ABC_ROWS[] = {
    "a b c d e f g",
    "h i j k l m n",
    "o p q r s t u",
    "v w x y z . ,",
    "? ! ' + - Back",
    "Esc F1 PgUp PgDn Up",
    "Space Enter Left Down Right",
};
inline constexpr std::string_view ONSCREEN_QWERTY_ROWS[] = {
    "q w e r t y u i o p",      "a s d f g h j k l Back",         "z x c v b n m . , ?",
    "! ' + - Esc F1 PgUp PgDn", "Space Enter Left Up Down Right",
};

// The key a layout row names by its id: a named key, or a letter or sign
// that stands for itself; none for any other id.
inline std::optional<OnscreenKeyKind> onscreen_key_kind(std::string_view id) {
    for (const OnscreenKeyKind& k : NAMED_ONSCREEN_KEYS)
        if (id == k.id) return k;
    if (id.size() == 1 && ONSCREEN_SINGLES.find(id[0]) != std::string_view::npos)
        return OnscreenKeyKind{id, id, id, "", static_cast<char32_t>(id[0]), 0, false, 1};
    return std::nullopt;
}

// The ids of a layout row, in order.
inline std::vector<std::string_view> onscreen_row_ids(std::string_view row) {
    std::vector<std::string_view> ids;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && row[i] == ' ') ++i;
        std::size_t end = i;
        while (end < row.size() && row[end] != ' ') ++end;
        if (end > i) ids.push_back(row.substr(i, end - i));
        i = end;
    }
    return ids;
}

}  // namespace qm
