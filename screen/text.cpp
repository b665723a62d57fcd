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

int draw_char(Program& p, int code, int x, int y) {
    Resources& r = p.resources;
    const image_bytes* glyph = nullptr;
    if (code >= 0x80) {
        // The letters beyond ASCII fill their whole cell.
        glyph = extra_glyph_of(r, code);
        if (!glyph) return x;
    } else if (code >= 'A' && code <= 'Z') {
        glyph = &r.capitals[static_cast<std::size_t>(code - 'A')];
    } else if (code >= 'a' && code <= 'z') {
        glyph = &r.small_letters[static_cast<std::size_t>(code - 'a')];
    } else if (code >= '0' && code <= '9') {
        glyph = &r.digits[static_cast<std::size_t>(code - '0')];
    } else if (code == ' ') {
        return x + CHAR_ADVANCE;
    } else {
        const std::optional<int> index = punctuation_index(code);
        if (!index) return x;
        // These four glyphs leave parts of their cell untouched, so the cell
        // is blanked first.
        if (code == '-' || code == '\'' || code == '"' || code == '!') put_cell(p, 0, x, y, PUT_COPY);
        glyph = &r.punctuation[static_cast<std::size_t>(*index)];
    }
    put_glyph(p, *glyph, x, y, PUT_COPY);
    return x + CHAR_ADVANCE;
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
    return width > 0 && at.x >= x - TAP_SLACK && at.x < x + width + TAP_SLACK && at.y >= y - TAP_SLACK &&
           at.y < y + GLYPH_MAX_HEIGHT + TAP_SLACK;
}

int erase_char(Program& p, int x, int y) {
    put_cell(p, 0, x - CHAR_ADVANCE, y, PUT_COPY);
    return x - CHAR_ADVANCE;
}

}  // namespace qm
