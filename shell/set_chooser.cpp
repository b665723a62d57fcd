// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/set_chooser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/catalogue.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "scene/objects.h"
#include "shell/resources.h"

namespace qm {

namespace {

struct set_look {
    const char* name;
    const char* id;
    std::array<const char*, 2> objects;  // drawn side by side on its tile, at the tile's scale
};
// TRANSLATORS: a set of pictures' name, under its objects on a tile when
// the window asks which set to start with (the start page's names).
constexpr set_look SETS[3] = {
    {to_translate("Farm"), "farm", {"cow", "tree"}},
    {to_translate("Safari"), "safari", {"giraffe", "elephant"}},
    {to_translate("Main Street"), "main_street", {"bus", "tree"}},
};
constexpr int BETWEEN = 4;  // pixels between two objects on a tile

// The set's objects side by side, standing on one line.
panel_picture set_picture(Platform& platform, int set) {
    Program p(platform);
    p.shell.scene_set = set;
    std::vector<panel_picture> parts;
    for (const char* name : SETS[set].objects)
        for (int kind = 0; kind < OBJECTS_PER_SET; ++kind)
            if (std::strcmp(object_names[set][kind], name) == 0) {
                panel_picture part = read_near_picture(p, kind);
                if (part.width > 0) parts.push_back(std::move(part));
            }
    panel_picture out;
    for (const panel_picture& part : parts) {
        out.width += part.width + (out.width > 0 ? BETWEEN : 0);
        out.height = std::max(out.height, part.height);
    }
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    int x0 = 0;
    for (const panel_picture& part : parts) {
        const int top = out.height - part.height;
        for (int y = 0; y < part.height; ++y)
            std::copy_n(part.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part.width, part.width,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * out.width + x0);
        x0 += part.width + BETWEEN;
    }
    return out;
}

}  // namespace

std::optional<int> choose_scene_set(Platform& platform, bool speak, std::string_view language) {
    Program p(platform);
    // The names shown and said in the program's language, its voice too.
    load_catalogue(p, language);
    panel_asked asked{{panel_question::scene_set, {}}};
    for (int set = 0; set < 3; ++set) {
        panel_tile tile;
        tile.name = tr(p, SETS[set].name);
        tile.id = SETS[set].id;
        tile.picture = set_picture(platform, set);
        asked.panel.tiles.push_back(std::move(tile));
    }
    // The tiles' names are drawn in the program's letters.
    hand_over_label_font(p);
    p.speech.on = speak;
    // TRANSLATORS: said, not shown: the window's question before a set is
    // chosen, with the three sets' names as on their tiles.
    say(p, tr(p, "Which pictures do you want to make? Farm, Safari or Main Street?"));
    for (;;) {
        screen_point at;
        const int key = read_key_or_pick(p, at, asked);
        if (key == KEY_TAP && at.tile >= 0 && at.tile < 3) return at.tile;
        if (key >= '1' && key <= '3') return key - '1';
        if (key == KEY_ESCAPE) return std::nullopt;
    }
}

}  // namespace qm
