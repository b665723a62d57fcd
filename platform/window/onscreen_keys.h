// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's on-screen keys and pointing: where the picture and the keys
// go in the window, which key or which point of the 320 x 200 screen a click
// or a finger lands on, and how the keys are drawn. No SDL call is made
// here: plain numbers and memory in and out, so it is tested on its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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
    std::array<char, 8> label{};  // UTF-8; empty for an arrow, drawn as a pictogram
    std::array<char32_t, 2> codes{};
    int code_count = 1;
    bool repeats = false;
    WindowRect box;
};

// The window's parts: the picture's placement, the keys (none when off)
// and the rectangle they stand in.
struct WindowLayout {
    Placement picture;
    std::vector<OnscreenKey> keys;
    WindowRect keyboard;
};

// Lays out a window of width x height: without keys the picture alone; with
// them, keys of key_px square beside or below the picture, whichever leaves
// the picture larger (beside, when it is the same, in a window wider than
// tall).
WindowLayout lay_out_window(int width, int height, OnscreenLayout layout, int key_px);
// The same for the keys of any layout's rows (platform/onscreen_layouts.h);
// no rows, no keys.
WindowLayout lay_out_window(int width, int height, std::span<const std::string_view> rows, int key_px);
// The rows of a language's layout (English's for "en" or a language
// without its own); none when the keys are off.
std::span<const std::string_view> layout_rows(OnscreenLayout layout, std::string_view language);

// The key under window point (x, y): its index, or -1.
int key_at(const WindowLayout& layout, int x, int y);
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
// Draws the keys, `pressed` (an index, or -1) shown held down.
void draw_keys(const FrameBuffer& frame, const WindowLayout& layout, int pressed, const KeyColours& colours);

}  // namespace qm
