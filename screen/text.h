// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap text: the program's own font, drawn glyph by glyph in 6-pixel
// cells, with a cell image laid over each cell to give the text its style.
#pragma once

#include "core/keyboard.h"
#include "core/resources.h"
#include "platform/label_font.h"
#include "screen/raster.h"

namespace qm {

struct Program;

inline constexpr int CHAR_ADVANCE = 6;

// A text style: the cell image laid over every drawn cell (-1: none) and
// the put mode it is combined with.
struct text_style {
    int cell;
    int mode;
};
inline constexpr text_style STYLE_PLAIN{-1, 0};
inline constexpr text_style STYLE_NORMAL{1, PUT_AND};
inline constexpr text_style STYLE_STRONG{2, PUT_AND};
inline constexpr text_style STYLE_HIGHLIGHTED{2, PUT_XOR};

// Draws one character (a code point) with its top-left corner at (x, y):
// the program's own glyphs for ASCII, the program disk's extra glyphs
// beyond it; the next cell's column, or x for a code without a place in
// the font.
int draw_char(Program& p, int code, int x, int y);
// The glyph draw_char draws for a code (an empty one while the font is not
// loaded), or nullptr for the space and a code without a place in the font.
const image_bytes* glyph_image(const Resources& r, int code);
// The cells of every character the font draws, the space among them, for
// the labels a front end draws itself (platform/label_font.h).
label_font label_font_of(const Resources& r);
// Whether draw_char gives the code a cell.
bool font_has(const Resources& r, int code);
// The extra glyph of a code beyond ASCII, or nullptr.
const image_bytes* extra_glyph_of(const Resources& r, int code);
// Draws a NUL-terminated UTF-8 text (a bad byte draws nothing), laying cell image `cell` (if >= 0) with
// `mode` over every cell that took space.
void draw_text(Program& p, const char* text, int x, int y, int cell, int mode);
inline void draw_text(Program& p, const char* text, int x, int y, text_style style) {
    draw_text(p, text, x, y, style.cell, style.mode);
}
// Blanks, with cell image 0, every cell that draw_text would give the text
// at (x, y). Redrawing a highlighted label plainly after this leaves no
// trace of the highlight on its spaces, whose cells no glyph redraws.
void blank_text(Program& p, const char* text, int x, int y);
// Blanks the cell left of x; returns x - 6.
int erase_char(Program& p, int x, int y);

// The width in pixels draw_text gives a text. Without the font at hand a
// letter beyond ASCII counts as one the font has (the catalogue's check
// holds every message to the font); with it, exactly.
int text_width(const char* text);
int text_width(const Resources& r, const char* text);
// A tap counts this many pixels around a text as on it, for a finger's sake;
// the texts a child taps stand at least twice as far apart.
inline constexpr int TAP_SLACK = 2;
// Whether a tap at `at` lands on the text drawn at (x, y).
bool text_tapped(const char* text, int x, int y, screen_point at);

}  // namespace qm
