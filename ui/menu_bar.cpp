// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu_bar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "platform/text_chars.h"
#include "screen/areas.h"
#include "screen/panel_pictures.h"
#include "screen/raster.h"
#include "screen/text.h"

namespace qm {

namespace {

// A letter key and a row's first letter compare in small letters, by the
// language's rule (Turkish I is dotless i).
char32_t fold(char32_t c, case_rule rule) { return lower_char(c, rule); }

bool is_letter(int c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    const auto code = static_cast<char32_t>(c);
    return c >= 0xC0 && c <= static_cast<int>(LAST_CODE_POINT) &&
           lower_char(code, case_rule::common) != upper_char(code, case_rule::common);
}

void draw_row(Program& p, const menu_row& row, text_style style) { draw_text(p, row.label, row.x, row.y, style); }

// A label in the normal style on clean cells: the highlight's cell image
// would otherwise stay on its spaces.
void draw_row_normal(Program& p, const menu_row& row) {
    blank_text(p, row.label, row.x, row.y);
    draw_row(p, row, STYLE_NORMAL);
}

// Read aloud: a menu's rows the first time it appears, when nothing else is
// to be said; otherwise the row the highlight is on.
// (The menu is known by the address of its table, original.)
void say_menu(Program& p, const void* original, const menu_row* table, int count) {
    if (!nothing_to_say(p) || !first_showing(p, original)) return say(p, table[0].label);
    std::string rows;
    for (int i = 0; i < count; ++i) rows += std::string(i ? ", " : "") + table[i].label;
    say(p, rows);
}

// Lays out the words of each row of a menu (the rows at one y) after their
// translation: a word stays where its table puts it while it leaves a cell
// to the word before; one that would not moves up to a cell after it, and a
// row that then runs past the screen is packed from its first word's place
// with a cell between words (the catalogue's check holds every row to
// that). English words keep their places.
void lay_out_rows(std::vector<menu_row>& rows) {
    constexpr int GAP = CHAR_ADVANCE;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i - 1].y == rows[i].y) continue;  // the first word of its row
        std::size_t end = i;
        while (end < rows.size() && rows[end].y == rows[i].y) ++end;
        for (std::size_t k = i + 1; k < end; ++k)
            rows[k].x = std::max(rows[k].x, rows[k - 1].x + text_width(rows[k - 1].label) + GAP);
        if (rows[end - 1].x + text_width(rows[end - 1].label) <= SCREEN_WIDTH) continue;
        for (std::size_t k = i + 1; k < end; ++k) rows[k].x = rows[k - 1].x + text_width(rows[k - 1].label) + GAP;
    }
}

// The id of a row's tile: the word of its label the pictures know it by,
// else the label in small letters with "_" for a blank.
// (The row's English label: the ids are the same in every language.)
std::string menu_tile_id(const menu_row& row) {
    if (const std::optional<std::string_view> id = panel_picture_id(row.label)) return std::string(*id);
    std::string id;
    for (const char* c = row.label; *c != '\0'; ++c)
        id += *c == ' ' ? '_' : (*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c);
    return id;
}

// The menu's question for the panel: a tile per row (its word as shown, its
// id from the English table), the highlighted row marked, then the tiles of
// the menu's own keys.
panel_state menu_panel(const Program& p, const menu_row* table, const menu_row* original, int count, int current,
                       std::span<const menu_key_tile> key_tiles) {
    panel_state panel{panel_question::menu, {}};
    for (int i = 0; i < count; ++i) {
        panel.tiles.push_back(word_tile(p, table[i].label, menu_tile_id(original[i])));
        panel.tiles.back().highlighted = i == current;
    }
    for (const menu_key_tile& k : key_tiles) panel.tiles.push_back(word_tile(p, tr(p, k.name), k.id));
    return panel;
}

}  // namespace

void toggle_background(Program& p) {
    if (p.shell.blue_background & 1) {
        p.shell.blue_background = static_cast<std::uint16_t>(p.shell.blue_background & ~1u);
        set_colours(p.platform, 0, 0);
    } else {
        p.shell.blue_background = static_cast<std::uint16_t>(p.shell.blue_background | 1u);
        set_colours(p.platform, 1, 0);
    }
}

bool shared_extended_key(Program& p, int scan) {
    if (scan == KEY_PGUP || scan == KEY_PGDN) {
        scroll_object_names(p, scan);
        return true;
    }
    if (scan == KEY_F1) {
        toggle_background(p);
        return true;
    }
    return false;
}

panel_tile word_tile(const Program& p, std::string name, std::string id) {
    panel_tile tile;
    tile.name = std::move(name);
    tile.id = std::move(id);
    const auto found = p.resources.word_pictures.find(tile.id);
    if (found != p.resources.word_pictures.end()) tile.picture = found->second;
    return tile;
}

int menu_bar(Program& p, const menu_row* original, int count, menu_key_handler other_keys,
             std::span<const menu_key_tile> key_tiles) {
    if (count < 1) return LEAVE_MENU;
    // The rows with their words in the language shown.
    std::vector<menu_row> rows(original, original + count);
    for (menu_row& row : rows) row.label = tr(p, row.label);
    lay_out_rows(rows);
    const menu_row* table = rows.data();
    const case_rule rule = case_rule_for(p.words.language);
    for (int i = 0; i < count; ++i) draw_row_normal(p, table[i]);
    int current = 0;
    draw_row(p, table[current], STYLE_HIGHLIGHTED);
    say_menu(p, original, table, count);
    panel_asked asked{menu_panel(p, table, original, count, current, key_tiles)};
    auto move_to = [&](int row) {
        draw_row_normal(p, table[current]);
        asked.panel.tiles[static_cast<std::size_t>(current)].highlighted = false;
        asked.panel.tiles[static_cast<std::size_t>(row)].highlighted = true;
        asked.changed();
        current = row;
        draw_row(p, table[current], STYLE_HIGHLIGHTED);
        say(p, table[current].label);
    };
    for (;;) {
        screen_point at;
        int key = read_key_or_pick(p, at, asked);
        if (key == KEY_TAP && at.tile >= count) {
            // A key tile: its key.
            key = key_tiles[static_cast<std::size_t>(at.tile - count)].key;
        } else if (key == KEY_TAP) {
            // A tap on a row's word, or a pick of its tile: the highlight
            // goes there, and Enter.
            const std::optional<int> row = at.tile >= 0 ? std::optional<int>(at.tile) : menu_row_at(table, count, at);
            if (!row) continue;
            if (*row != current) move_to(*row);
            speak_tapped_move(p);
            key = KEY_ENTER;
        }
        if (key == KEY_ESCAPE) return MENU_ESCAPED;
        if (key == ' ') {
            move_to(current + 1 == count ? 0 : current + 1);
        } else if (key == KEY_ENTER) {
            return current == count - 1 ? LEAVE_MENU : current;
        } else if (key == KEY_EXTENDED) {
            // Every other extended key, the cursor keys among them, is
            // ignored without a sound.
            shared_extended_key(p, read_key(p));
        } else if (is_letter(key)) {
            // The next row after the highlight that starts with the letter,
            // so that every row is reached where two start alike.
            int found = -1;
            for (int step = 1; step <= count && found < 0; ++step) {
                const int i = (current + step) % count;
                if (fold(utf8_decode(table[i].label, 0).code, rule) == fold(static_cast<char32_t>(key), rule))
                    found = i;
            }
            if (found >= 0) move_to(found);
            else bell(p);
        } else if (!other_keys || !other_keys(p, key)) {
            bell(p);
        }
    }
}

std::optional<int> menu_row_at(const menu_row* table, int count, screen_point at) {
    for (int i = 0; i < count; ++i)
        if (text_tapped(table[i].label, table[i].x, table[i].y, at)) return i;
    return std::nullopt;
}

int leave_menu_handler(Program&, int) { return LEAVE_MENU; }

}  // namespace qm
