// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own letters for the labels a front end draws itself (the
// window's on-screen keys, the picture panel's words): each character the
// program's font draws, as the dots of its 6 x 10 cell. The program reads
// its font from the program disk and hands the cells over through
// Platform::set_label_font, so that a label shows a child's letters in
// every language the program writes, as the screen does.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qm {

inline constexpr int LABEL_CELL_WIDTH = 6;
inline constexpr int LABEL_CELL_HEIGHT = 10;

// One character's cell: row r's dots in rows[r], bit c for column c
// (column 0 the leftmost). The space is a cell without dots.
struct label_glyph {
    char32_t code = 0;
    std::array<std::uint8_t, LABEL_CELL_HEIGHT> rows{};
};

// The cells of every character the font draws, by code point ascending;
// none before the program has read its font.
struct label_font {
    std::vector<label_glyph> glyphs;
};

// The cell of a character, or nullptr for one the font does not draw.
inline const label_glyph* label_glyph_of(const label_font& font, char32_t code) {
    const auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), code,
                                     [](const label_glyph& g, char32_t c) { return g.code < c; });
    return it != font.glyphs.end() && it->code == code ? &*it : nullptr;
}

// Whether the cell has a dot at column x, row y of its 6 x 10.
inline bool label_dot(const label_glyph& glyph, int x, int y) {
    return x >= 0 && x < LABEL_CELL_WIDTH && y >= 0 && y < LABEL_CELL_HEIGHT &&
           (glyph.rows[static_cast<std::size_t>(y)] >> x & 1U) != 0;
}

}  // namespace qm
