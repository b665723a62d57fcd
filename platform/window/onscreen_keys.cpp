// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/onscreen_keys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/onscreen_layouts.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/text_chars.h"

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

// The label in the program's letters, as large as the key allows, centred.
void draw_label(const FrameBuffer& f, const OnscreenKey& key, std::uint32_t colour, const label_font& font) {
    const std::string_view label(key.label.data(), strnlen(key.label.data(), key.label.size()));
    const int cells = text_width(font, label, 1) / LABEL_CELL_WIDTH;
    if (cells == 0) return;
    const int scale = std::max(1, std::min((key.box.w - 8) / (LABEL_CELL_WIDTH * cells), key.box.h / 16));
    const int text_w = text_width(font, label, scale), text_h = LABEL_CELL_HEIGHT * scale;
    draw_text(f, font, key.box.x + (key.box.w - text_w) / 2, key.box.y + (key.box.h - text_h) / 2, label, scale,
              colour);
}

// A key's pictogram: an arrow key's triangle pointing its way, the plus
// key's cross in strokes as thick as a letter's.
void draw_pictogram(const FrameBuffer& f, const OnscreenKey& key, std::uint32_t colour) {
    const int cx = key.box.x + key.box.w / 2, cy = key.box.y + key.box.h / 2;
    const int r = key.box.h / 4;
    if (key.code_count == 1 && key.codes[0] == U'+') {
        const int stroke = std::max(1, key.box.h / 16);
        fill_rect(f, cx - r, cy - stroke / 2, 2 * r + 1, stroke, colour);
        fill_rect(f, cx - stroke / 2, cy - r, stroke, 2 * r + 1, colour);
        return;
    }
    const int scan_code = key.codes[1];
    for (int d = 0; d <= r; ++d) {
        // d counts from the tip; the triangle widens by one on each side.
        switch (scan_code) {
        case scan::UP: fill_rect(f, cx - d, cy - r + d, 2 * d + 1, 1, colour); break;
        case scan::DOWN: fill_rect(f, cx - d, cy + r - d, 2 * d + 1, 1, colour); break;
        case scan::LEFT: fill_rect(f, cx - r + d, cy - d, 1, 2 * d + 1, colour); break;
        case scan::RIGHT: fill_rect(f, cx + r - d, cy - d, 1, 2 * d + 1, colour); break;
        default: break;
        }
    }
}

// Calls each(glyph) for each character of a UTF-8 text the font draws.
template <typename Each>
void for_each_glyph(const label_font& font, std::string_view text, Each each) {
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = utf8_decode(text, at);
        at += c.length;
        if (const label_glyph* g = label_glyph_of(font, c.code)) each(*g);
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

int text_width(const label_font& font, std::string_view text, int scale) {
    int cells = 0;
    for_each_glyph(font, text, [&](const label_glyph&) { ++cells; });
    return cells * LABEL_CELL_WIDTH * scale;
}

void draw_text(const FrameBuffer& frame, const label_font& font, int x, int y, std::string_view text, int scale,
               std::uint32_t colour) {
    for_each_glyph(font, text, [&](const label_glyph& g) {
        for (int r = 0; r < LABEL_CELL_HEIGHT; ++r)
            for (int c = 0; c < LABEL_CELL_WIDTH; ++c)
                if (label_dot(g, c, r)) fill_rect(frame, x + c * scale, y + r * scale, scale, scale, colour);
        x += LABEL_CELL_WIDTH * scale;
    });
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

namespace {

// The window without the panel: the picture, and the keys beside or below.
WindowLayout lay_out_keys(int width, int height, std::span<const std::string_view> rows, int key_px) {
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

struct Size {
    int w = 0, h = 0;
};

// One way of setting the keys and the panel beside or below the picture.
struct Arrangement {
    bool beside;        // the strip at the right of the picture, else below it
    bool side_by_side;  // the panel at the left of the keys, else above them
    bool lying;         // the panel's grid 7 wide and 4 high, else 4 wide and 7 high
};

// The panel's grid as it stands.
Size panel_cells(bool lying) {
    return lying ? Size{PANEL_GRID_LONG, PANEL_GRID_SHORT} : Size{PANEL_GRID_SHORT, PANEL_GRID_LONG};
}

// The strip of the keys (keys, empty when off) and the panel together.
Size strip_size(const Arrangement& a, Size keys, Size panel) {
    if (a.side_by_side) return {keys.w + panel.w, std::max(keys.h, panel.h)};
    return {std::max(keys.w, panel.w), keys.h + panel.h};
}

// The picture the arrangement leaves room for; none when the strip or the
// smallest picture does not fit.
std::optional<Placement> picture_beside(int width, int height, Size strip, bool beside) {
    if (strip.w > width || strip.h > height) return std::nullopt;
    const int room_w = beside ? width - strip.w : width;
    const int room_h = beside ? height : height - strip.h;
    const Placement p = place_picture(room_w, room_h);
    if (p.w > room_w || p.h > room_h) return std::nullopt;
    return p;
}

// The tiles' boxes in a panel whose corner is (x, y): each tile `span`
// cells square, the largest span that holds them all, centred.
std::vector<WindowRect> place_tiles(int x, int y, Size cells, int key_px, int count) {
    std::vector<WindowRect> tiles;
    count = std::clamp(count, 0, PANEL_TILES_MAX);
    if (count == 0) return tiles;
    int span = std::min(cells.w, cells.h);
    while (span > 1 && (cells.w / span) * (cells.h / span) < count) --span;
    const int step = key_px + GAP;
    const int across = std::min(count, cells.w / span);
    const int down = (count + across - 1) / across;
    const int side = span * step - GAP;
    const int left = x + GAP + (cells.w * step - across * span * step) / 2;
    const int top = y + GAP + (cells.h * step - down * span * step) / 2;
    for (int i = 0; i < count; ++i)
        tiles.push_back({left + (i % across) * span * step, top + (i / across) * span * step, side, side});
    return tiles;
}

// The arrangement that leaves the picture largest with tiles of tile_px.
struct Chosen {
    Placement picture;
    Arrangement way;
    Size strip, cells, panel;
};
// With `only`, that arrangement alone is weighed.
std::optional<Chosen> choose_arrangement(int width, int height, Size keys, bool keys_shown, int tile_px,
                                         std::optional<Arrangement> only = std::nullopt) {
    // In the order preferred when they leave the picture as large: beside
    // in a window wider than tall; the panel as wide as the keys, or
    // standing beside the picture alone.
    const bool wide = width > height;
    std::optional<Chosen> best;
    const int step = tile_px + GAP;
    for (bool beside : {wide, !wide})
        for (bool side_by_side : {!beside, beside})
            for (bool lying : {keys_shown || !beside, !keys_shown && beside}) {
                const Arrangement a{beside, side_by_side, lying};
                if (only && (only->beside != beside || only->side_by_side != side_by_side || only->lying != lying))
                    continue;
                const Size c = panel_cells(lying);
                const Size p{c.w * step + GAP, c.h * step + GAP};
                const Size s = strip_size(a, keys, p);
                const std::optional<Placement> picture = picture_beside(width, height, s, beside);
                if (picture && (!best || picture->w > best->picture.w)) best = Chosen{*picture, a, s, c, p};
            }
    return best;
}

}  // namespace

std::optional<PanelMode> panel_mode_from_name(std::string_view name) {
    if (name == "off") return PanelMode::off;
    if (name == "on") return PanelMode::on;
    if (name == "auto") return PanelMode::automatic;
    return std::nullopt;
}

WindowLayout lay_out_window(int width, int height, OnscreenLayout layout, int key_px, PanelMode panel, int tile_count) {
    return lay_out_window(width, height, layout_rows(layout, "en"), key_px, panel, tile_count);
}

WindowLayout lay_out_window(int width, int height, std::span<const std::string_view> rows, int key_px, PanelMode panel,
                            int tile_count) {
    WindowLayout out = lay_out_keys(width, height, rows, key_px);
    if (panel == PanelMode::off) return out;
    const bool keys_shown = !rows.empty();
    Size keys;
    place_keys(rows, key_px, 0, 0, keys.w, keys.h);
    std::optional<Chosen> best = choose_arrangement(width, height, keys, keys_shown, key_px);
    if (!best) return out;
    // Where it is not asked for, the panel is shown only with the keys or
    // where the picture keeps the size it has without it.
    if (panel == PanelMode::automatic && !keys_shown && best->picture.w < out.picture.w) return out;
    // A panel without the keys takes larger tiles where the room left over
    // has them, up to three keys' size, as long as the picture keeps its
    // size; beside the keys its grid is as wide as theirs.
    int tile_px = key_px;
    for (int t = key_px + 1; !keys_shown && t <= 3 * key_px; ++t) {
        const std::optional<Chosen> larger = choose_arrangement(width, height, keys, keys_shown, t, best->way);
        if (!larger || larger->picture.w < best->picture.w) break;
        best = larger;
        tile_px = t;
    }
    const Chosen& c = *best;
    out.picture = c.picture;
    if (c.way.beside) out.picture.x = std::max(0, (width - c.picture.w - c.strip.w) / 2);
    else out.picture.y = std::max(0, (height - c.picture.h - c.strip.h) / 2);
    const int sx = c.way.beside ? out.picture.x + c.picture.w : (width - c.strip.w) / 2;
    const int sy = c.way.beside ? (height - c.strip.h) / 2 : out.picture.y + c.picture.h;
    if (c.way.side_by_side) {
        out.panel = {sx, sy + (c.strip.h - c.panel.h) / 2, c.panel.w, c.panel.h};
        out.keyboard = {sx + c.panel.w, sy + (c.strip.h - keys.h) / 2, keys.w, keys.h};
    } else {
        out.panel = {sx + (c.strip.w - c.panel.w) / 2, sy, c.panel.w, c.panel.h};
        out.keyboard = {sx + (c.strip.w - keys.w) / 2, sy + c.panel.h, keys.w, keys.h};
    }
    if (!keys_shown) out.keyboard = {};
    out.keys = place_keys(rows, key_px, out.keyboard.x, out.keyboard.y, keys.w, keys.h);
    out.tiles = place_tiles(out.panel.x, out.panel.y, c.cells, tile_px, tile_count);
    return out;
}

std::optional<int> tile_at(const WindowLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.tiles.size(); ++i) {
        const WindowRect& b = layout.tiles[i];
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return static_cast<int>(i);
    }
    return std::nullopt;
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

void draw_keys(const FrameBuffer& frame, const WindowLayout& layout, int pressed, const KeyColours& colours,
               const label_font& font) {
    for (std::size_t i = 0; i < layout.keys.size(); ++i) {
        const OnscreenKey& key = layout.keys[i];
        const WindowRect& b = key.box;
        fill_rect(frame, b.x, b.y, b.w, b.h, colours.edge);
        fill_rect(frame, b.x + 2, b.y + 2, b.w - 4, b.h - 4,
                  static_cast<int>(i) == pressed ? colours.pressed : colours.face);
        if (key.label[0] == '\0') draw_pictogram(frame, key, colours.label);
        else draw_label(frame, key, colours.label, font);
    }
}

}  // namespace qm
