// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/pointer.h"

#include <cstdio>
#include <string_view>

#include "core/keyboard.h"
#include "core/object_words.h"
#include "core/program.h"
#include "core/speech.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "ui/dialogs.h"
#include "ui/menu_bar.h"

namespace qm {

namespace {

// Maps a depth to one of the five entries of POINTER_MARGIN, ten depths to an entry: 0-9 give 0
// and 40-49 give 4. Results outside 0-4 are pulled to the nearest end, so the index is valid for
// any depth.
int pointer_index(int depth) {
    int i = depth / 10;
    return i < 0 ? 0 : i > 4 ? 4 : i;
}

void show_place_prompt(Program& p, int kind) {
    // TRANSLATORS: %s is the object's name, at most 10 cells, as a label in
    // its nominative where the language needs one.
    const char* prompt = tr(p, "Put Zibo at the place for the %s");
    const char* shown = object_shown(p.words, p.shell.scene_set, kind);
    // The views compare the text, not the pointers. When the two words differ, the spoken prompt
    // has to be handed over before show_line1 shows the other one.
    const char* spoken = object_spoken(p.words, p.shell.scene_set, kind);
    // Shown with the word of the name list, said with the spoken word.
    if (std::string_view(spoken) != shown) say_next_shown_as(p, with_name(prompt, spoken));
    show_line1(p, with_name(prompt, shown).c_str());
}

constexpr menu_row speed_rows[3] = {
    {nullptr, "Slow", 35, 160},
    {nullptr, "Medium", 75, 160},
    {nullptr, "Fast", 120, 160},
};
// Pixels per arrow key, in the order of speed_rows: the row menu_bar returns is the index here.
constexpr int SPEED_STEPS[3] = {1, 4, 11};
// The last row of the picture area.
constexpr int PICTURE_AREA_BOTTOM = SEPARATOR_ROW - 1;

}  // namespace

// Applies the object's half-size first and Zibo's margin second, so the margin wins where they
// disagree: at depth 0 with a half-width of 10, x = 5 becomes 10 and then 19. The margin sets no
// lower edge for y; there only the object's half-height counts.
void clamp_pointer(const Program& p, int kind, int& x, int& y, int depth) {
    const size_record& s = p.scene.model.kinds[static_cast<std::size_t>(kind)]
                               .sizes[static_cast<std::size_t>(size_level_for_depth(depth))];
    const int w = s.half_width, h = s.half_height;
    const int m = POINTER_MARGIN[pointer_index(depth)];
    if (x < w) x = w;
    else if (x > 319 - w) x = 319 - w;
    if (y < h) y = h;
    else if (y > PICTURE_AREA_BOTTOM - h) y = PICTURE_AREA_BOTTOM - h;
    if (x < m) x = m;
    else if (x > 319 - m) x = 319 - m;
    if (y < m) y = m;
}

void draw_pointer(Program& p, int x, int y, int depth) {
    const int i = pointer_index(depth);
    // The images run the opposite way to POINTER_MARGIN: depths 0-9 use image 4, depths 40-49
    // image 0.
    const image_bytes& image = p.resources.zibo_images[static_cast<std::size_t>(4 - i)];
    if (!image_record_valid(image.data(), image.size())) return;
    put_image(p.video, image.data(), x - POINTER_MARGIN[i], y - POINTER_MARGIN[i], PUT_XOR);
}

int pointer_tap(Program& p, int kind, int& x, int& y, int depth, screen_point at) {
    // The hit area is a square with its edges included: at depth 0 and x = 100 it spans 81 to 119.
    // It is tested before the picture area's bottom, so a tap on a part of Zibo reaching below
    // that still places.
    const int m = POINTER_MARGIN[pointer_index(depth)];
    // On Zibo: dropped there, as Return does.
    if (at.x >= x - m && at.x <= x + m && at.y >= y - m && at.y <= y + m) {
        clamp_pointer(p, kind, x, y, depth);
        return POINTER_PLACE;
    }
    if (at.y > PICTURE_AREA_BOTTOM) return POINTER_NOTHING;
    x = at.x;
    y = at.y;
    clamp_pointer(p, kind, x, y, depth);
    return POINTER_MOVED;
}

int pointer_key(Program& p, int kind, int& x, int& y, int& depth, int step) {
    set_num_lock(p, 0);
    screen_point at;
    int key = read_key_or_tap(p, at);
    if (key == KEY_TAP) return pointer_tap(p, kind, x, y, depth, at);
    // An extended key arrives as two reads. Arrows leave key at KEY_EXTENDED and return below once
    // clamped; Ins and Del turn it into '+' or '-' and go on to the second switch.
    if (key == KEY_EXTENDED) {
        const int scan = read_key(p);
        switch (scan) {
        case KEY_UP: y -= step; break;
        case KEY_DOWN: y += step; break;
        case KEY_LEFT: x -= step; break;
        case KEY_RIGHT: x += step; break;
        case KEY_INS: key = '+'; break;
        case KEY_DEL: key = '-'; break;
        case KEY_PGUP:
        case KEY_PGDN:
        case KEY_F1: shared_extended_key(p, scan); return POINTER_NOTHING;
        default: return POINTER_NOTHING;
        }
        if (key == KEY_EXTENDED) {
            clamp_pointer(p, kind, x, y, depth);
            return POINTER_MOVED;
        }
    }
    switch (key) {
    case '+':
    case '=':
        // A smaller depth is nearer. The clamp must follow each depth change because the object's
        // size and Zibo's margin depend on it: going from 17 to 16 switches to size level 0, which
        // may need more room at the edges.
        if (depth > 0) --depth;
        clamp_pointer(p, kind, x, y, depth);
        return POINTER_MOVED;
    case '-':
    case '_':
        if (depth < DEPTH_COUNT - 1) ++depth;
        clamp_pointer(p, kind, x, y, depth);
        return POINTER_MOVED;
    case KEY_ENTER: clamp_pointer(p, kind, x, y, depth); return POINTER_PLACE;
    case KEY_ESCAPE: return POINTER_CANCEL;
    case 'S':
    case 's': return POINTER_SPEED;
    default: return POINTER_NOTHING;
    }
}

// While the loop runs, x, y and depth hold where Zibo is drawn, and the pointer state holds where
// the last key put it. Drawing is by exclusive-or, so Zibo must be erased with the old values,
// depth included, before they are overwritten.
int place_with_pointer(Program& p, int kind, int& x, int& y, int& depth) {
    pointer_state& ps = p.scene.pointer;
    draw_pointer(p, ps.pointer_x, ps.pointer_y, ps.pointer_depth);
    show_place_prompt(p, kind);
    x = ps.pointer_x;
    y = ps.pointer_y;
    depth = ps.pointer_depth;
    for (;;) {
        const int r = pointer_key(p, kind, ps.pointer_x, ps.pointer_y, ps.pointer_depth, ps.pointer_step);
        switch (r) {
        case POINTER_PLACE:
            draw_pointer(p, x, y, depth);
            x = ps.pointer_x;
            y = ps.pointer_y;
            depth = ps.pointer_depth;
            return PLACE_CHOSEN;
        case POINTER_CANCEL: draw_pointer(p, x, y, depth); return LEAVE_MENU;
        case POINTER_MOVED:
            draw_pointer(p, x, y, depth);
            draw_pointer(p, ps.pointer_x, ps.pointer_y, ps.pointer_depth);
            x = ps.pointer_x;
            y = ps.pointer_y;
            depth = ps.pointer_depth;
            break;
        case POINTER_SPEED:
            // The menu uses the prompt's lines, so they are cleared and the prompt is shown again.
            // Zibo's place is unchanged, and the next pointer_key call gets the new step.
            choose_speed(p);
            clear_line3(p);
            clear_line1(p);
            show_place_prompt(p, kind);
            break;
        default: break;
        }
    }
}

int choose_speed(Program& p) {
    clear_line1(p);
    clear_line2(p);
    clear_line3(p);
    show_message(p, tr(p, "Choose Zibo's new speed"), 0);
    int r = menu_bar(p, speed_rows, 3);
    if (r == MENU_ESCAPED) return LEAVE_MENU;
    // LEAVE_MENU from menu_bar counts as the last row, giving a step of 11; only MENU_ESCAPED and
    // results outside the rows keep the old step.
    if (r == LEAVE_MENU) r = 2;
    if (r < 0 || r > 2) return LEAVE_MENU;
    p.scene.pointer.pointer_step = SPEED_STEPS[r];
    return SPEED_CHOSEN;
}

int pick_key(Program& p, screen_point* tap) {
    screen_point at;
    int key = 0;
    if (tap) {
        panel_asked asked{
            {panel_question::pick, {word_tile(p, tr(p, "next"), "next"), word_tile(p, tr(p, "this one"), "this_one")}}};
        // at.tile counts the tiles in the order listed above: 0 is "next", 1 is "this one". A tap
        // outside them has a negative tile and stays KEY_TAP.
        key = read_key_or_pick(p, at, asked);
        // A pick is its key.
        if (key == KEY_TAP && at.tile >= 0) key = at.tile == 0 ? ' ' : KEY_ENTER;
    } else {
        key = read_key(p);
    }
    if (key == KEY_TAP) {
        *tap = at;
        return PICK_TAPPED;
    }
    if (key == KEY_ENTER) return PICK_TAKE;
    if (key == ' ') return PICK_NEXT;
    if (key == KEY_ESCAPE) return PICK_CANCEL;
    // The second half of the extended key is read here, so that the next call does not take it for
    // a key of its own.
    if (key == KEY_EXTENDED) shared_extended_key(p, read_key(p));
    return PICK_NOTHING;
}

}  // namespace qm
