// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the picture panel's tiles (platform/panel.h) into the window's
// own image, where lay_out_window put them: each tile's picture in the
// screen's colours on its background, scaled by whole pixels to fit, its
// name below in the program's letters where it is a word's tile. Plain
// memory in and out, so that it can be tested on its own.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/label_font.h"
#include "platform/panel.h"
#include "platform/window/frame.h"
#include "platform/window/onscreen_keys.h"

namespace qm {

// The panel's own colours in the window's pixel format, besides the
// screen's four.
struct PanelColours {
    std::uint32_t edge;         // a tile's frame
    std::uint32_t highlighted;  // the frame of the menu's highlighted row
    std::uint32_t outlined;     // the frame of an object the typed letters begin
};

// How a picture of w x h goes into a box of room_w x room_h: `up` window
// pixels a picture pixel, or, for a picture larger than the box, one
// picture pixel in every `down` taken.
struct PictureScale {
    int up = 1, down = 1;
};
PictureScale fit_picture(int w, int h, int room_w, int room_h);

// A name alone on a tile of width x height window pixels: its lines, each
// `scale` window pixels a dot. The largest scale at which every word fits
// whole; for a name too long even at the smallest, lines broken at the
// tile's edge between two letters, as many as there is room for. No lines when not one letter fits.
struct PanelLabel {
    int scale = 1;
    std::vector<std::string_view> lines;  // views of the name
};
PanelLabel lay_out_label(const label_font& font, std::string_view name, int width, int height);

// Whether a tile shows its name under the picture: a word's tile does
// (its picture is drawn for the word), an object's picture speaks for
// itself, and a tile without a picture shows its name alone.
bool shows_name(panel_question question, const panel_tile& tile);

// Draws the panel's rectangle and its tiles (as many as the layout has
// boxes for), their names in `font`; screen[v] is the screen's colour of
// pixel value v, screen[0] the background.
void draw_panel(const FrameBuffer& frame, const WindowLayout& layout, const panel_state& panel,
                const std::uint32_t screen[4], const PanelColours& colours, const label_font& font);

}  // namespace qm
