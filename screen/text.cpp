// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/text.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/program.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

// The punctuation characters in the order of their glyph table.
constexpr char PUNCTUATION[] = ";,.:?()-_'\"!";

// The code's place in PUNCTUATION; none for the NUL that ends it.
std::optional<int> punctuation_index(int code) {
    if (code == 0) return std::nullopt;
    for (int i = 0; PUNCTUATION[i] != '\0'; ++i)
        if (PUNCTUATION[i] == code) return i;
    return std::nullopt;
}

// Draws one loaded image; an empty slot (the font not yet loaded) draws
// nothing.
void put_glyph(Program& p, const image_bytes& image, int x, int y, int mode) {
    if (!image.empty()) put_image(p.video, image.data(), x, y, mode);
}

// A cell number outside the table draws nothing, so callers may pass -1 or a style the table
// lacks.
void put_cell(Program& p, int cell, int x, int y, int mode) {
    if (cell >= 0 && cell < static_cast<int>(p.resources.cell_images.size()))
        put_glyph(p, p.resources.cell_images[static_cast<std::size_t>(cell)], x, y, mode);
}

// Whether draw_char gives an ASCII code a cell.
bool ascii_takes_space(int code) {
    return code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z') || punctuation_index(code).has_value();
}

// Calls each(code) for every character of a UTF-8 text.
template <typename Each>
void for_each_char(const char* text, Each each) {
    const std::string_view bytes(text);
    for (std::size_t at = 0; at < bytes.size();) {
        const utf8_char c = utf8_decode(bytes, at);
        at += c.length;
        each(static_cast<int>(c.code));
    }
}

}  // namespace

const image_bytes* extra_glyph_of(const Resources& r, int code) {
    const auto it = std::lower_bound(r.extra_glyphs.begin(), r.extra_glyphs.end(), code,
                                     [](const extra_glyph& g, int c) { return static_cast<int>(g.code) < c; });
    return it != r.extra_glyphs.end() && static_cast<int>(it->code) == code ? &it->image : nullptr;
}

bool font_has(const Resources& r, int code) {
    return code < 0x80 ? ascii_takes_space(code) : extra_glyph_of(r, code) != nullptr;
}

namespace {

bool takes_space(const Resources& r, int code) { return font_has(r, code); }

}  // namespace

const image_bytes* glyph_image(const Resources& r, int code) {
    if (code >= 0x80) return extra_glyph_of(r, code);
    if (code >= 'A' && code <= 'Z') return &r.capitals[static_cast<std::size_t>(code - 'A')];
    if (code >= 'a' && code <= 'z') return &r.small_letters[static_cast<std::size_t>(code - 'a')];
    if (code >= '0' && code <= '9') return &r.digits[static_cast<std::size_t>(code - '0')];
    const std::optional<int> index = punctuation_index(code);
    return index ? &r.punctuation[static_cast<std::size_t>(*index)] : nullptr;
}

int draw_char(Program& p, int code, int x, int y) {
    if (code == ' ') return x + CHAR_ADVANCE;
    // The letters beyond ASCII fill their whole cell.
    const image_bytes* glyph = glyph_image(p.resources, code);
    if (!glyph) return x;
    // These four glyphs leave parts of their cell untouched, so the cell
    // is blanked first.
    if (code == '-' || code == '\'' || code == '"' || code == '!') put_cell(p, 0, x, y, PUT_COPY);
    put_glyph(p, *glyph, x, y, PUT_COPY);
    return x + CHAR_ADVANCE;
}

label_font label_font_of(const Resources& r) {
    static_assert(LABEL_CELL_WIDTH == GLYPH_MAX_WIDTH && LABEL_CELL_HEIGHT == GLYPH_MAX_HEIGHT,
                  "a label's cell holds one glyph");
    label_font font;
    // Each glyph is put into a blank cell as draw_char puts it on the
    // screen, and its cell read back: every pixel not of the background
    // is a dot.
    VideoMemory cell{};
    const auto add = [&](int code, const image_bytes* image) {
        label_glyph g;
        g.code = static_cast<char32_t>(code);
        if (image && !image->empty()) {
            fill_rect(cell, 0, 0, LABEL_CELL_WIDTH - 1, LABEL_CELL_HEIGHT - 1, 0);
            put_image(cell, image->data(), 0, 0, PUT_COPY);
            for (int y = 0; y < LABEL_CELL_HEIGHT; ++y)
                for (int x = 0; x < LABEL_CELL_WIDTH; ++x)
                    if (raster_pixel(cell, x, y) != 0) {
                        std::uint8_t& row = g.rows[static_cast<std::size_t>(y)];
                        row = static_cast<std::uint8_t>(row | 1U << x);
                    }
        }
        font.glyphs.push_back(g);
    };
    for (int code = ' '; code < 0x80; ++code)
        if (ascii_takes_space(code)) add(code, code == ' ' ? nullptr : glyph_image(r, code));
    for (const extra_glyph& g : r.extra_glyphs) add(static_cast<int>(g.code), &g.image);
    return font;
}

void draw_text(Program& p, const char* text, int x, int y, int cell, int mode) {
    for_each_char(text, [&](int code) {
        const int next = draw_char(p, code, x, y);
        if (next != x && cell >= 0) put_cell(p, cell, x, y, mode);
        x = next;
    });
}

void blank_text(Program& p, const char* text, int x, int y) {
    for_each_char(text, [&](int code) {
        if (!takes_space(p.resources, code)) return;
        put_cell(p, 0, x, y, PUT_COPY);
        x += CHAR_ADVANCE;
    });
}

int text_width(const char* text) {
    int width = 0;
    for_each_char(text, [&](int code) {
        if (code < 0x80 ? ascii_takes_space(code) : code != static_cast<int>(REPLACEMENT_CHARACTER))
            width += CHAR_ADVANCE;
    });
    return width;
}

int text_width(const Resources& r, const char* text) {
    int width = 0;
    for_each_char(text, [&](int code) {
        if (takes_space(r, code)) width += CHAR_ADVANCE;
    });
    return width;
}

bool text_tapped(const char* text, int x, int y, screen_point at) {
    const int width = text_width(text);
    // Without the width test, a text with no drawable character would still catch taps within the
    // slack. "Book" at x = 70 is 24 wide and takes columns 68 to 95.
    return width > 0 && at.x >= x - TAP_SLACK && at.x < x + width + TAP_SLACK && at.y >= y - TAP_SLACK &&
           at.y < y + GLYPH_MAX_HEIGHT + TAP_SLACK;
}

int erase_char(Program& p, int x, int y) {
    put_cell(p, 0, x - CHAR_ADVANCE, y, PUT_COPY);
    return x - CHAR_ADVANCE;
}

}  // namespace qm
