// SPDX-License-Identifier: GPL-3.0-or-later
// Object kinds, placed objects, depths and the drawing of the scene.
//
// Every placed object stands at one of 50 depths, 0 nearest. The objects of
// one depth form a chain linked by in_front / behind; depth_table refers to
// one member of each non-empty chain. Drawing runs from depth 49 to 0, and
// within a depth from the back-most object to the front-most; each object is
// its mask by PUT_AND, then its image by PUT_XOR.
#pragma once

#include <vector>

#include "core/scene_state.h"
#include "platform/panel.h"

namespace qm {

struct Program;

// Names the kinds of the current scene set (before their graphics load).
void name_object_kinds(Program& p);
// What load_object_graphics came to.
enum object_graphics_result : int {
    OBJECT_GRAPHICS_LOADED = 1,
    OBJECT_GRAPHICS_MISSING = -1,  // the file named on standard output and in a message
};
// Names the kinds and reads the current scene set's object graphics:
// OBJECT_GRAPHICS_LOADED or OBJECT_GRAPHICS_MISSING.
object_graphics_result load_object_graphics(Program& p);
// The near picture of one kind of the current set (as near_picture gives
// it), read from its graphics file alone and without a word on the screen
// or a change of it; empty when the file cannot be read.
panel_picture read_near_picture(Program& p, int kind);
// The object graphics file base name of a kind: at most 8 characters, each
// space made "_". dest holds at least 9 characters.
void object_file_base(const char* kind_name, char* dest);

// A kind's nearest image as the picture panel shows it: drawn (its mask,
// then its image) on a background of 0. Empty when the kind has no image.
panel_picture near_picture(Program& p, int kind);

int size_level_for_depth(int depth);
bounds object_bounds(const Program& p, int kind, int x, int y, int depth);
// Makes every depth empty; records still held are released.
void clear_scene(Program& p);
placed_object* new_object(Program& p, int kind, int x, int y, int depth, int flipped);
void free_object(Program& p, placed_object* o);
// Releases every placed object and leaves every depth empty.
void free_all_objects(Program& p);
void clear_links(placed_object* o);
void insert_in_front(placed_object* added, placed_object* existing);
void insert_behind(placed_object* added, placed_object* existing);
void unlink_object(Program& p, placed_object* o);
placed_object* front_of_depth(placed_object* o);
placed_object* back_of_depth(placed_object* o);
placed_object* next_of_kind(const Program& p, int kind, placed_object* o);
// The first object of a kind in front-to-back order, or none.
placed_object* first_of_kind(const Program& p, int kind);
// Sets centre, depth and the box that goes with them.
void set_object_place(Program& p, placed_object* o, int x, int y, int depth);
int boxes_overlap(const placed_object* a, const placed_object* b);
void mark_in_front(Program& p, placed_object* o);
void mark_overlapping(Program& p, placed_object* o);
void mark_all(Program& p);
// Moves an object to a centre and depth, the front-most of that depth, and
// shows the scene as a whole redraw would after cutting it from its place.
// Where a redraw leaves a screen the scene was drawn over as it is (no
// image has a bit where its mask keeps the screen), only the pixels the
// object left and reached are drawn again, from the objects that reach
// them; otherwise the whole scene is.
void move_object(Program& p, placed_object* o, int x, int y, int depth);
void redraw_marked(Program& p);
void draw_object(Program& p, const placed_object* o);
void cut_object(Program& p, const placed_object* o);
void count_objects(Program& p);
// The placed objects from depth 0 back, front to back within a depth.
std::vector<object_place> object_places(const Program& p);
// Makes the scene the objects listed as object_places lists them, and
// counts them; nothing is drawn.
void place_objects(Program& p, const std::vector<object_place>& places);
// Links o in front of the front-most object of its depth, or makes it the
// depth's only object.
void put_in_front_of_depth(Program& p, placed_object* o);
// Links o behind the back-most object of its depth, or makes it the depth's
// only object.
void put_behind_depth(Program& p, placed_object* o);

}  // namespace qm
