// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/panel_view.h"

#include <algorithm>
#include <cstddef>

namespace qm {

namespace {

constexpr int FRAME = 2;         // a tile's frame
constexpr int MARKED_FRAME = 4;  // the highlighted or outlined tile's
constexpr int MARGIN = 2;        // between the frame and the picture

void draw_tile(const FrameBuffer& f, const WindowRect& box, panel_question question, const panel_tile& tile,
               const std::uint32_t screen[4], const PanelColours& colours, const label_font& font) {
    const bool marked = tile.highlighted || tile.outlined;
    const int edge = marked ? MARKED_FRAME : FRAME;
    fill_rect(f, box.x, box.y, box.w, box.h,
              tile.highlighted ? colours.highlighted : (tile.outlined ? colours.outlined : colours.edge));
    fill_rect(f, box.x + edge, box.y + edge, box.w - 2 * edge, box.h - 2 * edge, screen[0]);
    const int inner_x = box.x + edge + MARGIN, inner_y = box.y + edge + MARGIN;
    const int inner_w = box.w - 2 * (edge + MARGIN), inner_h = box.h - 2 * (edge + MARGIN);
    if (inner_w <= 0 || inner_h <= 0) return;
    const panel_picture& pic = tile.picture;
    const bool has_picture =
        pic.width > 0 && pic.height > 0 && pic.pixels.size() >= static_cast<std::size_t>(pic.width) * pic.height;
    int room_h = inner_h;
    if (shows_name(question, tile)) {
        // The name alone as large as the tile allows; under a picture one
        // line at the smallest size.
        const int one = text_width(font, tile.name, 1);
        int scale = has_picture ? 1 : std::max(1, std::min(inner_w / std::max(1, one), inner_h / LABEL_CELL_HEIGHT));
        while (scale > 1 && one * scale > inner_w) --scale;
        if (one > 0 && one * scale <= inner_w) {
            const int text_h = LABEL_CELL_HEIGHT * scale;
            const int tx = inner_x + (inner_w - one * scale) / 2;
            const int ty = has_picture ? inner_y + inner_h - text_h : inner_y + (inner_h - text_h) / 2;
            draw_text(f, font, tx, ty, tile.name, scale, screen[3]);
            room_h -= text_h + MARGIN;
        }
    }
    if (!has_picture || room_h <= 0) return;
    const PictureScale s = fit_picture(pic.width, pic.height, inner_w, room_h);
    const int shown_w = (pic.width + s.down - 1) / s.down, shown_h = (pic.height + s.down - 1) / s.down;
    const int px = inner_x + (inner_w - shown_w * s.up) / 2;
    const int py = inner_y + (room_h - shown_h * s.up) / 2;
    for (int y = 0; y < shown_h; ++y)
        for (int x = 0; x < shown_w; ++x) {
            const std::uint8_t v =
                pic.pixels[static_cast<std::size_t>(y * s.down) * static_cast<std::size_t>(pic.width) +
                           static_cast<std::size_t>(x * s.down)] &
                3U;
            // The background shows through pixels of value 0, as on the screen.
            if (v != 0) fill_rect(f, px + x * s.up, py + y * s.up, s.up, s.up, screen[v]);
        }
}

}  // namespace

PictureScale fit_picture(int w, int h, int room_w, int room_h) {
    PictureScale s;
    if (w <= 0 || h <= 0 || room_w <= 0 || room_h <= 0) return s;
    if (w <= room_w && h <= room_h) {
        s.up = std::min(room_w / w, room_h / h);
        return s;
    }
    s.down = std::max((w + room_w - 1) / room_w, (h + room_h - 1) / room_h);
    return s;
}

bool shows_name(panel_question question, const panel_tile& tile) {
    const bool has_picture = tile.picture.width > 0 && tile.picture.height > 0;
    return !has_picture || question != panel_question::object_name;
}

void draw_panel(const FrameBuffer& frame, const WindowLayout& layout, const panel_state& panel,
                const std::uint32_t screen[4], const PanelColours& colours, const label_font& font) {
    const WindowRect& p = layout.panel;
    if (p.w <= 0 || p.h <= 0) return;
    fill_rect(frame, p.x, p.y, p.w, p.h, screen[0]);
    const std::size_t count = std::min(layout.tiles.size(), panel.tiles.size());
    for (std::size_t i = 0; i < count; ++i)
        draw_tile(frame, layout.tiles[i], panel.question, panel.tiles[i], screen, colours, font);
}

}  // namespace qm
