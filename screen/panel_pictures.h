// SPDX-License-Identifier: GPL-3.0-or-later
// The picture panel's pictures for the word tiles: the program disk's
// panel.pix, read into records keyed by the word's id.
//
// panel.pix, all words 16-bit little-endian:
//   4 bytes   "QPIX"
//   word      count, 1 to PANEL_PICTURES_MAX_COUNT
//   count times:
//     16 bytes  the id: 1 to 15 of a-z, 0-9 and '_', then NUL to the end
//     an image_record (screen/raster.h) of phase 0, at most
//     PANEL_PICTURE_MAX_WIDTH x PANEL_PICTURE_MAX_HEIGHT, padding slots 0
// and nothing after the last picture. The ids are distinct. Values are the
// four-colour raster's 0-3, 0 the background, so a picture shows in any
// palette as the objects do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/panel.h"

namespace qm {

struct Program;

inline constexpr char PANEL_PICTURES_FILE[] = "panel.pix";
inline constexpr char PANEL_PICTURES_MAGIC[] = "QPIX";
inline constexpr std::size_t PANEL_PICTURE_ID_BYTES = 16;
inline constexpr std::size_t PANEL_PICTURE_ID_MAX = PANEL_PICTURE_ID_BYTES - 1;
inline constexpr int PANEL_PICTURES_MAX_COUNT = 64;
inline constexpr int PANEL_PICTURE_MAX_WIDTH = 64;
inline constexpr int PANEL_PICTURE_MAX_HEIGHT = 48;
// The largest file the format allows: every picture at the largest size.
inline constexpr std::size_t PANEL_PICTURES_MAX_BYTES =
    6 + static_cast<std::size_t>(PANEL_PICTURES_MAX_COUNT) *
            (PANEL_PICTURE_ID_BYTES + 6 +
             static_cast<std::size_t>(PANEL_PICTURE_MAX_HEIGHT) * ((PANEL_PICTURE_MAX_WIDTH + 3) / 4));

// The panel's size a picture is drawn for, in screen pixels.
inline constexpr int PANEL_PICTURE_WIDTH = 32;
inline constexpr int PANEL_PICTURE_HEIGHT = 24;

// Every word tile's picture id: the menu rows' words in lower case, the
// drive letters, and the panel's own tiles.
inline constexpr std::array<std::string_view, 35> PANEL_PICTURE_IDS = {
    "draw",    "move",    "flip",         "erase",      "write",          "save",    "clear", "print",   "quit",
    "picture", "book",    "load",         "new",        "return",         "edit",    "view",  "add",     "insert",
    "delete",  "title",   "print_screen", "print_book", "select_printer", "yes",     "no",    "drive_a", "drive_b",
    "drive_c", "drive_d", "ready",        "next",       "this_one",       "name_it", "undo",  "redo",
};

// The pictures by id.
struct panel_pictures {
    std::map<std::string, panel_picture, std::less<>> by_id;
};

// The pictures a whole panel.pix holds, or none at all when any part of it
// breaks the layout above (a damaged file gives no partial set).
std::optional<panel_pictures> parse_panel_pictures(const std::uint8_t* data, std::size_t size);

// Reads panel.pix from the program disk, within PANEL_PICTURES_MAX_BYTES;
// none when it is missing, too long or damaged.
std::optional<panel_pictures> load_panel_pictures(Program& p);

// The picture for an id, or an empty picture (the tile shows its name).
panel_picture panel_picture_for(const panel_pictures& pictures, std::string_view id);

// The picture id of a menu row's label: its word in lower case ("Quit" is
// "quit"), and for a row of several words the word that tells the rows of
// one menu apart ("Load an old picture" is "load", "print screen" is
// "print_screen"). None for a label no tile has.
std::optional<std::string_view> panel_picture_id(std::string_view label);

}  // namespace qm
