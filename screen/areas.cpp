// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/areas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/object_words.h"
#include "core/program.h"
#include "core/speech.h"
#include "platform/scan_codes.h"
#include "screen/raster.h"
#include "screen/text.h"

namespace qm {

namespace {

// Paints the fixed screen areas straight into p.video and speaks the command lines and the names
// scrolled to. Clearing is a box with border and fill both 0. The object list is drawn from a
// first index, while the tap lookup takes its own from p.screen.name_list_top, so the two agree
// only while that field matches the last draw. The selection arrow keeps the pixels it covers in
// p.screen until it is hidden, and the crop helpers serve an arrow cut by a screen edge.
int pixel_of(const std::uint8_t* image, int column, int row) {
    const int slot = image_phase(image) + column;
    const std::uint8_t byte = image[IMAGE_HEADER_BYTES + row * image_row_bytes(image) + slot / 4];
    // The leftmost pixel sits in the top two bits: slot 5 is in byte 1 and its remainder 1 gives a
    // shift of 4.
    return (byte >> (6 - 2 * (slot % 4))) & 3;
}

// Copies the part of `image` from (left, top) of size width x height into
// dest as a record of phase 0; dest holds at least its size.
void crop_image(const std::uint8_t* image, int left, int top, int width, int height, std::uint8_t* dest) {
    write_word(dest, width);
    write_word(dest + 2, height);
    write_word(dest + 4, 0);
    const int bytes = row_bytes(width, 0);
    // The pixels are merged with |= below, so the bytes must start at 0; a row's unused last slots
    // stay 0 too.
    std::memset(dest + IMAGE_HEADER_BYTES, 0, static_cast<std::size_t>(bytes * height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            dest[IMAGE_HEADER_BYTES + r * bytes + c / 4] |=
                static_cast<std::uint8_t>(pixel_of(image, left + c, top + r) << (6 - 2 * (c % 4)));
}

// The object-name list: four names from column 256, 11 rows apart.
constexpr int NAME_LIST_X = 256;
constexpr int NAME_LIST_ROWS = 4;
int name_list_y(int row) { return 156 + 11 * row; }

}  // namespace

void draw_box(Program& p, int x1, int y1, int x2, int y2, int border, int fill) {
    // The fill covers the border's own pixels as well, so it has to come before the lines.
    fill_rect(p.video, x1, y1, x2, y2, fill);
    draw_line(p.video, x1, y1, x1, y2, border);
    draw_line(p.video, x1, y2, x2, y2, border);
    draw_line(p.video, x2, y2, x2, y1, border);
    draw_line(p.video, x2, y1, x1, y1, border);
}

void draw_separator(Program& p) { draw_line(p.video, 0, SEPARATOR_ROW, 319, SEPARATOR_ROW, 2); }

void clear_screen(Program& p) { draw_box(p, 0, 0, 319, 199, 0, 0); }
// Ending at row 154, with the command area starting at 156, keeps the separator on row 155;
// clear_screen does wipe it.
void clear_picture_area(Program& p) { draw_box(p, 0, 0, 319, 154, 0, 0); }
void clear_command_area(Program& p) { draw_box(p, 0, 156, 319, 199, 0, 0); }
// Column 254 is the limit so that the object-name list, from column 256 on, survives.
void clear_command_text(Program& p) { draw_box(p, 0, 156, 254, 199, 0, 0); }
void clear_line1(Program& p) { draw_box(p, 5, 160, 255, 170, 0, 0); }
void clear_line2(Program& p) { draw_box(p, 5, 175, 255, 185, 0, 0); }
void clear_line3(Program& p) { draw_box(p, 5, 190, 255, 199, 0, 0); }

void show_line1(Program& p, const char* text) {
    clear_line1(p);
    draw_text(p, text, 5, 160, STYLE_NORMAL);
    say_shown(p, text);
}

void show_line2(Program& p, const char* text) {
    clear_line2(p);
    draw_text(p, text, 5, 175, STYLE_PLAIN);
    say_shown(p, text);
}

// Draws without storing the position: a caller that passes a new first must also set
// name_list_top, as the reset and scroll functions do, or taps find the names of the old position.
void show_object_names(Program& p, int first) {
    draw_box(p, 256, 156, 318, 199, 0, 0);
    first = std::clamp(first, 0, OBJECTS_PER_SET - 4);
    const int set = std::clamp(p.shell.scene_set, 0, 2);
    for (int i = 0; i < NAME_LIST_ROWS; ++i)
        draw_text(p, object_shown(p.words, set, first + i), NAME_LIST_X, name_list_y(i), STYLE_PLAIN);
}

const char* object_name_at(const Program& p, screen_point at) {
    const int set = std::clamp(p.shell.scene_set, 0, 2);
    const int first = std::clamp(p.screen.name_list_top, 0, OBJECTS_PER_SET - 4);
    for (int i = 0; i < NAME_LIST_ROWS; ++i) {
        const char* name = object_shown(p.words, set, first + i);
        // Tests the same text at the same place as show_object_names draws it, so a change to the
        // layout must reach both.
        if (text_tapped(name, NAME_LIST_X, name_list_y(i), at)) return name;
    }
    return nullptr;
}

void reset_object_names(Program& p) {
    p.screen.name_list_top = 0;
    show_object_names(p, 0);
}

void scroll_object_names(Program& p, int key) {
    // Steps by four but stops at the ends: PgUp from 2 gives 0, and a last step forward may repeat
    // some names already shown.
    int top = p.screen.name_list_top + (key == scan::PGUP ? -4 : 4);
    if (top > OBJECTS_PER_SET - 4) top = OBJECTS_PER_SET - 4;
    if (top < 0) top = 0;
    p.screen.name_list_top = top;
    show_object_names(p, top);
    // Read aloud: the four names now shown.
    std::string names;
    for (int i = 0; i < 4; ++i)
        names += std::string(i ? ", " : "") + object_spoken(p.words, std::clamp(p.shell.scene_set, 0, 2), top + i);
    say(p, names);
}

void show_selection_arrow(Program& p, int x, int y) {
    // There is one save buffer, so hide the arrow before showing it elsewhere; a second show would
    // overwrite the pixels saved by the first.
    ScreenState& s = p.screen;
    // The 10 x 5 rectangle left of (x, y), cut to the screen.
    const int x1 = std::max(x - 10, 0), y1 = std::max(y - 2, 0);
    const int x2 = std::min(x - 1, SCREEN_WIDTH - 1), y2 = std::min(y + 2, SCREEN_HEIGHT - 1);
    s.arrow_saved = x1 <= x2 && y1 <= y2;
    if (!s.arrow_saved) return;
    get_image(p.video, x1, y1, x2, y2, s.arrow_save.data());
    s.arrow_save_x = x1;
    s.arrow_save_y = y1;

    const std::uint8_t* arrow = p.resources.selection_arrow.data();
    // The background is already saved here, so hiding an arrow that was not drawn just puts the
    // same pixels back.
    if (!image_record_valid(arrow, POINTER_SLOT_BYTES)) return;
    const int left = x - 10, top = y - 2;
    // The part of the arrow lost at the left and top. For (4, 1) the visible area is columns 0-3,
    // rows 0-3, left is -6 and top -1, so 6 columns and 1 row are skipped and a 10 x 5 arrow
    // leaves 4 x 4.
    const int skip_x = x1 - left, skip_y = y1 - top;
    const int width = std::min(image_width(arrow), x2 + 1 - left) - skip_x;
    const int height = std::min(image_height(arrow), y2 + 1 - top) - skip_y;
    if (width <= 0 || height <= 0) return;
    if (skip_x == 0 && skip_y == 0 && width == image_width(arrow) && height == image_height(arrow)) {
        put_image(p.video, arrow, left, top, PUT_COPY);
        return;
    }
    // put_image draws nothing at all when an image crosses a screen edge, so the visible part is
    // cut out as an image of its own.
    std::uint8_t part[ARROW_SAVE_BYTES];
    crop_image(arrow, skip_x, skip_y, width, height, part);
    put_image(p.video, part, x1, y1, PUT_COPY);
}

void hide_selection_arrow(Program& p, int, int) {
    ScreenState& s = p.screen;
    if (!s.arrow_saved) return;
    // Uses the saved corner, not the arguments, which are ignored; clearing the flag makes a
    // second hide do nothing.
    put_image(p.video, s.arrow_save.data(), s.arrow_save_x, s.arrow_save_y, PUT_COPY);
    s.arrow_saved = false;
}

void step_background(Program& p, int cycle) {
    if (cycle != 0) {
        // Moves on before showing, wrapping from 5 to 0. The index is kept when cycle is 0, so the
        // next loading colours carry on from there.
        p.shell.loading_colour_index = (p.shell.loading_colour_index + 1) % 6;
        set_colours(p.platform, LOADING_COLOURS[p.shell.loading_colour_index], 0);
    } else {
        set_colours(p.platform, 1, 0);
    }
}

}  // namespace qm
