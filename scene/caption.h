// SPDX-License-Identifier: GPL-3.0-or-later
// The caption: four lines of fifty characters under the picture, the
// writing screen with its blinking cursor, and the drawing of a caption
// into the command area for the screen (style 0) or the printer (style 1).
#pragma once

#include <string>
#include <string_view>

namespace qm {

struct Program;
struct SceneState;

inline constexpr int CAPTION_STYLE_SCREEN = 0;
inline constexpr int CAPTION_STYLE_PRINT = 1;
inline constexpr int MARGIN_TONE_COLUMN = 46;
inline constexpr int MARGIN_TONE_HZ = 494;
inline constexpr int MARGIN_TONE_UNITS = 10;
// The writing cursor is shown this long, then hidden as long.
inline constexpr int CURSOR_BLINK_MS = 500;

// What write_caption gives: the caption is written.
inline constexpr int CAPTION_WRITTEN = 1;
// The editor's "write": CAPTION_WRITTEN.
int write_caption(Program& p);
// Draws text from the cell (row, column) on, row by row, and blanks every
// cell after it up to row 4, column 50.
void draw_caption(Program& p, const char32_t* text, int row, int column, int style);
// The caption as UTF-8, up to its NUL.
std::string caption_text(const SceneState& scene);
// Makes the caption the UTF-8 text's first 200 characters.
void set_caption(SceneState& scene, std::string_view utf8);
// The cell just after the last character that is not a space.
void caption_end(const Program& p, int& row, int& column);
// One cell: a space blanks it, 8 blanks the cell to its left, anything else
// is drawn as a character.
void draw_caption_cell(Program& p, int row, int column, int character, int style);
// Draws a cell and stores its character in the caption.
void put_caption_char(Program& p, int row, int column, int character);
// Blinks the cursor at the cell, two changes a second, until a key comes,
// and returns its code.
int caption_key(Program& p, int row, int column);
// Makes the caption empty.
void empty_caption(Program& p);

}  // namespace qm
