// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the selection arrow, the font, the cell images and Zibo's images
// at start-up, and the report when that fails.
#pragma once

namespace qm {

struct Program;

// What load_resources came to.
enum resources_result : int {
    RESOURCES_LOADED = 1,
    RESOURCES_MISSING = -1,  // a file missing or damaged: its name is in load_name
};
// Reads the selection arrow, the font, the cell images and Zibo's images:
// RESOURCES_LOADED, or RESOURCES_MISSING with the failing resource's name
// in load_name.
resources_result load_resources(Program& p);
// Reads the font alone, without a sign on the screen, and hands its cells
// to the platform for the labels a front end draws itself (the window's
// set chooser asks before the program starts); a font that cannot be read
// hands over none. load_resources hands them over too.
void hand_over_label_font(Program& p);
// Three lines on standard output naming what could not be loaded.
void report_load_failure(Program& p, const char* name);

}  // namespace qm
