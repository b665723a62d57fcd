// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/panel_view.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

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
    if (shows_name(question, tile) && has_picture) {
        // Under a picture the name is one line at the smallest size, where
        // it fits (the picture says the rest).
        const int one = text_width(font, tile.name, 1);
        if (one > 0 && one <= inner_w) {
            draw_text(f, font, inner_x + (inner_w - one) / 2, inner_y + inner_h - LABEL_CELL_HEIGHT, tile.name, 1,
                      screen[3]);
            room_h -= LABEL_CELL_HEIGHT + MARGIN;
        }
    } else if (shows_name(question, tile)) {
        // The name alone, in as many lines and as large as the tile allows.
        const PanelLabel label = lay_out_label(font, tile.name, inner_w, inner_h);
        const int line_h = LABEL_CELL_HEIGHT * label.scale;
        int ty = inner_y + (inner_h - line_h * static_cast<int>(label.lines.size())) / 2;
        for (const std::string_view line : label.lines) {
            draw_text(f, font, inner_x + (inner_w - text_width(font, line, label.scale)) / 2, ty, line, label.scale,
                      screen[3]);
            ty += line_h;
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

// The longest start of text, whole characters, at most width pixels wide.
std::string_view fitting_start(const label_font& font, std::string_view text, int width, int scale) {
    std::size_t end = 0;
    for (std::size_t next = 0; next <= text.size(); ++next) {
        if (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0U) == 0x80U) continue;
        if (text_width(font, text.substr(0, next), scale) > width) break;
        end = next;
    }
    return text.substr(0, end);
}

// The words of text in lines of at most width pixels at scale, each word
// whole where it fits a line (none when one does not).
std::vector<std::string_view> word_lines(const label_font& font, std::string_view text, int width, int scale) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        if (text_width(font, text.substr(at, end - at), scale) > width) return {};
        // More words on the line while they fit.
        for (std::size_t more = end; more < text.size();) {
            std::size_t next = text.find(' ', more + 1);
            if (next == std::string_view::npos) next = text.size();
            if (text_width(font, text.substr(at, next - at), scale) > width) break;
            end = more = next;
        }
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

}  // namespace

PanelLabel lay_out_label(const label_font& font, std::string_view name, int width, int height) {
    PanelLabel label;
    if (width <= 0 || height < LABEL_CELL_HEIGHT) return label;
    // The largest scale at which the words fit, each whole, in the lines
    // the tile has room for.
    for (int scale = std::max(1, height / LABEL_CELL_HEIGHT); scale >= 1; --scale) {
        std::vector<std::string_view> lines = word_lines(font, name, width, scale);
        if (!lines.empty() && static_cast<int>(lines.size()) * LABEL_CELL_HEIGHT * scale <= height) {
            label.scale = scale;
            label.lines = std::move(lines);
            return label;
        }
    }
    // Too long even so: the smallest letters, a line broken at the tile's
    // edge between two letters, as many lines as there is room for.
    const std::size_t most = static_cast<std::size_t>(height / LABEL_CELL_HEIGHT);
    std::string_view rest = name;
    while (!rest.empty() && label.lines.size() < most) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (rest.empty()) break;
        std::string_view line = fitting_start(font, rest, width, 1);
        // A break at the last blank that fits, where the line has one.
        if (line.size() < rest.size() && rest[line.size()] != ' ' && line.rfind(' ') != std::string_view::npos &&
            line.rfind(' ') > 0)
            line = line.substr(0, line.rfind(' '));
        if (line.empty()) break;
        label.lines.push_back(line);
        rest.remove_prefix(line.size());
    }
    return label;
}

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
