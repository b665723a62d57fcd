// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/onscreen_keys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/onscreen_layouts.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "printer/dot_font.h"

namespace qm {

namespace {

// Room between two keys and around them all.
constexpr int GAP = 4;
constexpr float MM_PER_INCH = 25.4F;
constexpr float KEY_MM = 9.0F;
constexpr int MIN_KEY_PX = 48;

// A row's keys, in order.
std::vector<OnscreenLayoutKey> row_keys(std::string_view row) {
    std::vector<OnscreenLayoutKey> keys;
    for (std::string_view id : onscreen_row_ids(row))
        if (const auto k = onscreen_layout_key(id)) keys.push_back(*k);
    return keys;
}

int row_units(const std::vector<OnscreenLayoutKey>& keys) {
    int units = 0;
    for (const OnscreenLayoutKey& k : keys) units += k.units;
    return units;
}

// The label a window key shows: a named key's, else the letter itself.
std::string_view window_label(const OnscreenLayoutKey& k) {
    if (const auto named = onscreen_key_kind(k.id)) return named->window_label;
    return k.id;
}

// The keys of a layout's rows, at their places in a keyboard whose corner
// is (x, y); the keyboard's size in w and h.
std::vector<OnscreenKey> place_keys(std::span<const std::string_view> layout_rows, int key_px, int x, int y, int& w,
                                    int& h) {
    std::vector<std::vector<OnscreenLayoutKey>> rows;
    for (std::string_view r : layout_rows) rows.push_back(row_keys(r));
    int widest = 0;
    for (const auto& r : rows) widest = std::max(widest, row_units(r));
    const int step = key_px + GAP;
    w = rows.empty() ? 0 : widest * step + GAP;
    h = rows.empty() ? 0 : static_cast<int>(rows.size()) * step + GAP;
    std::vector<OnscreenKey> keys;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Each row centred.
        int kx = x + GAP + (widest - row_units(rows[r])) * step / 2;
        const int ky = y + GAP + static_cast<int>(r) * step;
        for (const OnscreenLayoutKey& k : rows[r]) {
            OnscreenKey key;
            window_label(k).copy(key.label.data(), key.label.size() - 1);
            key.codes = {k.scan ? char32_t{0} : k.code, k.scan};
            key.code_count = k.scan ? 2 : 1;
            key.repeats = k.repeats;
            key.box = {kx, ky, k.units * step - GAP, key_px};
            keys.push_back(key);
            kx += k.units * step;
        }
    }
    return keys;
}

void fill(const FrameBuffer& f, int x, int y, int w, int h, std::uint32_t colour) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(f.width, x + w), y1 = std::min(f.height, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        std::uint32_t* row = f.pixels + static_cast<std::ptrdiff_t>(yy) * f.pitch;
        std::fill(row + x0, row + std::max(x0, x1), colour);
    }
}

// The label in the emulator's 5 x 7 font, as large as the key allows.
void draw_label(const FrameBuffer& f, const OnscreenKey& key, std::uint32_t colour) {
    const int length = static_cast<int>(strnlen(key.label.data(), key.label.size()));
    if (length == 0) return;
    const int cell = printer::FONT_COLUMNS + 1;
    const int scale = std::max(1, std::min((key.box.w - 8) / (cell * length), key.box.h / 16));
    const int text_w = (cell * length - 1) * scale, text_h = printer::FONT_ROWS * scale;
    int x = key.box.x + (key.box.w - text_w) / 2;
    const int y = key.box.y + (key.box.h - text_h) / 2;
    for (int i = 0; i < length; ++i, x += cell * scale) {
        const std::uint8_t* columns = printer::glyph_columns(static_cast<unsigned char>(key.label[i]));
        for (int c = 0; c < printer::FONT_COLUMNS; ++c)
            for (int r = 0; r < printer::FONT_ROWS; ++r)
                if (columns[c] & (1 << r)) fill(f, x + c * scale, y + r * scale, scale, scale, colour);
    }
}

// An arrow key's pictogram: a triangle pointing its way.
void draw_arrow(const FrameBuffer& f, const OnscreenKey& key, std::uint32_t colour) {
    const int cx = key.box.x + key.box.w / 2, cy = key.box.y + key.box.h / 2;
    const int r = key.box.h / 4;
    const int scan_code = key.codes[1];
    for (int d = 0; d <= r; ++d) {
        // d counts from the tip; the triangle widens by one on each side.
        switch (scan_code) {
        case scan::UP: fill(f, cx - d, cy - r + d, 2 * d + 1, 1, colour); break;
        case scan::DOWN: fill(f, cx - d, cy + r - d, 2 * d + 1, 1, colour); break;
        case scan::LEFT: fill(f, cx - r + d, cy - d, 1, 2 * d + 1, colour); break;
        case scan::RIGHT: fill(f, cx + r - d, cy - d, 1, 2 * d + 1, colour); break;
        default: break;
        }
    }
}

}  // namespace

bool onscreen_layout_from_name(std::string_view name, OnscreenLayout& layout) {
    if (name == "off") layout = OnscreenLayout::off;
    else if (name == "abc") layout = OnscreenLayout::abc;
    else if (name == "qwerty") layout = OnscreenLayout::qwerty;
    else return false;
    return true;
}

int key_size_px(float dpi) {
    if (!(dpi > 0)) dpi = 96;
    return std::max(MIN_KEY_PX, static_cast<int>(std::ceil(KEY_MM / MM_PER_INCH * dpi)));
}

std::span<const std::string_view> layout_rows(OnscreenLayout layout, std::string_view language) {
    if (layout == OnscreenLayout::off) return {};
    return onscreen_rows(onscreen_language_layout(language),
                         layout == OnscreenLayout::abc ? OnscreenRows::abc : OnscreenRows::national);
}

WindowLayout lay_out_window(int width, int height, OnscreenLayout layout, int key_px) {
    return lay_out_window(width, height, layout_rows(layout, "en"), key_px);
}

WindowLayout lay_out_window(int width, int height, std::span<const std::string_view> rows, int key_px) {
    WindowLayout out;
    if (rows.empty()) {
        out.picture = place_picture(width, height);
        return out;
    }
    int kw = 0, kh = 0;
    place_keys(rows, key_px, 0, 0, kw, kh);
    // Beside (at the right) or below, whichever leaves the larger picture;
    // when both do as well, beside in a window wider than tall.
    const Placement beside = place_picture(std::max(0, width - kw), height);
    const Placement below = place_picture(width, std::max(0, height - kh));
    if (beside.w > below.w || (beside.w == below.w && width > height)) {
        out.picture = beside;
        const int used = beside.w + kw;
        out.picture.x = std::max(0, (width - used) / 2);
        out.keyboard = {out.picture.x + beside.w, (height - kh) / 2, kw, kh};
    } else {
        out.picture = below;
        const int used = below.h + kh;
        out.picture.y = std::max(0, (height - used) / 2);
        out.keyboard = {(width - kw) / 2, out.picture.y + below.h, kw, kh};
    }
    // A window too small for both keeps the keys whole, over the picture's
    // edge: without them a child without a keyboard could not go on.
    out.keyboard.x = std::max(0, std::min(out.keyboard.x, width - kw));
    out.keyboard.y = std::max(0, std::min(out.keyboard.y, height - kh));
    out.keys = place_keys(rows, key_px, out.keyboard.x, out.keyboard.y, kw, kh);
    return out;
}

int key_at(const WindowLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        const WindowRect& b = layout.keys[i].box;
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return static_cast<int>(i);
    }
    return -1;
}

bool screen_point_at(const Placement& picture, int x, int y, int& screen_x, int& screen_y) {
    if (picture.w <= 0 || picture.h <= 0 || x < picture.x || y < picture.y) return false;
    // The screen pixel the window pixel shows (frame.cpp's draw_picture).
    screen_x = static_cast<int>((2LL * (x - picture.x) + 1) * VIDEO_WIDTH / (2LL * picture.w));
    screen_y = static_cast<int>((2LL * (y - picture.y) + 1) * VIDEO_HEIGHT / (2LL * picture.h));
    return screen_x < VIDEO_WIDTH && screen_y < VIDEO_HEIGHT;
}

void draw_keys(const FrameBuffer& frame, const WindowLayout& layout, int pressed, const KeyColours& colours) {
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        const OnscreenKey& key = layout.keys[i];
        const WindowRect& b = key.box;
        fill(frame, b.x, b.y, b.w, b.h, colours.edge);
        fill(frame, b.x + 2, b.y + 2, b.w - 4, b.h - 4,
             static_cast<int>(i) == pressed ? colours.pressed : colours.face);
        if (key.label[0] == '\0') draw_arrow(frame, key, colours.label);
        else draw_label(frame, key, colours.label);
    }
}

}  // namespace qm
