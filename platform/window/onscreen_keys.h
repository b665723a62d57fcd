// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's on-screen keys and pointing: where the picture and the keys
// go in the window, which key or which point of the 320 x 200 screen a click
// or a finger lands on, and how the keys are drawn. No SDL call is made
// here: plain numbers and memory in and out, so it is tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/label_font.h"
#include "platform/window/frame.h"

namespace qm {

// Which keys are shown: none, the letters in ABC order, or as on a QWERTY
// keyboard.
enum class OnscreenLayout { off, abc, qwerty };
// "off", "abc", "qwerty"; false for any other name.
bool onscreen_layout_from_name(std::string_view name, OnscreenLayout& layout);

// One on-screen key: its label, the codes the physical key gives (one code
// point, or 0 and a scan code), whether holding it repeats, and its box in
// the window.
struct OnscreenKey {
    std::array<char, 8> label{};  // UTF-8; empty for an arrow or the plus, drawn as a pictogram
    std::array<char32_t, 2> codes{};
    int code_count = 1;
    bool repeats = false;
    WindowRect box;
};

// Whether the picture panel (platform/panel.h) is shown: never, always
// where it fits, or where it fits and either costs the picture nothing or
// the on-screen keys are shown.
enum class PanelMode { off, on, automatic };
// "off", "on", "auto"; none for any other name.
std::optional<PanelMode> panel_mode_from_name(std::string_view name);

// The most tiles the panel has room for: the 28 objects of a set, 7 x 4.
inline constexpr int PANEL_GRID_LONG = 7;
inline constexpr int PANEL_GRID_SHORT = 4;
inline constexpr int PANEL_TILES_MAX = PANEL_GRID_LONG * PANEL_GRID_SHORT;

// The window's parts: the picture's placement, the keys (none when off)
// and the rectangle they stand in, the picture panel's rectangle (empty
// when it is not shown) and its tiles' boxes, in the panel's order.
struct WindowLayout {
    Placement picture;
    std::vector<OnscreenKey> keys;
    WindowRect keyboard;
    WindowRect panel;
    std::vector<WindowRect> tiles;
};

// Lays out a window of width x height: without keys the picture alone; with
// them, keys of key_px square beside or below the picture, whichever leaves
// the picture larger (beside, when it is the same, in a window wider than
// tall).
//
// With the panel, the keys and the panel share one strip beside or below
// the picture (the panel above or at the left of the keys), in whichever
// of their arrangements leaves the picture largest. The panel's room is a
// grid of 7 x 4 cells of key_px (or 4 x 7, standing), the same whatever
// the count of tiles, so that the picture keeps its place from question to
// question; `tile_count` tiles (at most PANEL_TILES_MAX) take one cell
// each, or two or three cells square when so few that they fit so. A panel
// that does not fit beside the picture whole is not shown.
WindowLayout lay_out_window(int width, int height, OnscreenLayout layout, int key_px, PanelMode panel = PanelMode::off,
                            int tile_count = 0);
// The same for the keys of any layout's rows (platform/onscreen_layouts.h);
// no rows, no keys.
WindowLayout lay_out_window(int width, int height, std::span<const std::string_view> rows, int key_px,
                            PanelMode panel = PanelMode::off, int tile_count = 0);
// The rows of a language's layout (English's for "en" or a language
// without its own); none when the keys are off.
std::span<const std::string_view> layout_rows(OnscreenLayout layout, std::string_view language);

// The key under window point (x, y): its index, or -1.
int key_at(const WindowLayout& layout, int x, int y);
// The panel's tile under window point (x, y): its index, or none.
std::optional<int> tile_at(const WindowLayout& layout, int x, int y);
// The point of the 320 x 200 screen under window point (x, y); false off
// the picture.
bool screen_point_at(const Placement& picture, int x, int y, int& screen_x, int& screen_y);

// A key's side: 9 mm at the display's dots per inch (96 when it does not
// say), and never below 48 pixels.
int key_size_px(float dpi);

// The keys' colours in the window's pixel format.
struct KeyColours {
    std::uint32_t face, edge, label, pressed;
};
// UTF-8 text in the program's letters (the cells Platform::label_cells
// gives), `scale` window pixels a dot, its corner at (x, y), one cell for
// each character the font draws and none for another; and its width in
// window pixels, its cells' whole width.
void draw_text(const FrameBuffer& frame, const label_font& font, int x, int y, std::string_view text, int scale,
               std::uint32_t colour);
int text_width(const label_font& font, std::string_view text, int scale);

// Draws the keys, `pressed` (an index, or -1) shown held down, their labels
// in `font`.
void draw_keys(const FrameBuffer& frame, const WindowLayout& layout, int pressed, const KeyColours& colours,
               const label_font& font);

}  // namespace qm
