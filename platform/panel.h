// SPDX-License-Identifier: GPL-3.0-or-later
// The picture panel: what the program is asking at a key wait, as tiles a
// child who cannot read can choose from.
//
// The program sets the panel whenever its question changes (as it hands the
// voice its words); the front ends draw the tiles beside or below the
// 320 x 200 screen, which stays as it is, and hand a tap on tile K back as a
// pick (Platform::push_pick). A pick is delivered to the key loop that asked
// the question exactly as the tap on the word or name the tile stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Which question the tiles answer.
enum class panel_question : int {
    none = 0,         // nothing to choose: the panel shows no tiles
    object_name = 1,  // "Which object do you want to draw?": the set's objects
    menu = 2,         // a menu bar: one tile per row word
    drive = 3,        // which drive: A to D
    ready = 4,        // "Press RETURN when ready"
    pick = 5,         // picking one of the placed objects: next, this one
    name = 6,         // naming a picture or a book: name it for me
    scene_set = 7,    // a start without a set number: the three sets (shown whatever the panel's mode)
};

// A tile's picture in the four-colour raster's values 0-3, row by row, one
// byte a pixel; the front end shows it in the screen's palette.
struct panel_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const panel_picture&) const = default;
};

struct panel_tile {
    std::string name;          // the word it stands for, said when it is rested on
    panel_picture picture;     // empty: the front end shows the name alone
    bool highlighted = false;  // the menu's highlighted row
    bool outlined = false;     // an object whose name starts with the letters typed
    std::string id;            // what its picture is known by: "draw", "drive_a", "name_it" (objects: none)
    bool operator==(const panel_tile&) const = default;
};

struct panel_state {
    panel_question question = panel_question::none;
    std::vector<panel_tile> tiles;
    bool operator==(const panel_state&) const = default;
};

}  // namespace qm
