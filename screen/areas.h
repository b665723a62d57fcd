// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed screen areas and the helpers every screen uses: picture area
// rows 0-154, the separator on row 155, the command area rows 156-199 with
// three command lines at rows 160, 175 and 190 and the object-name list at
// columns 256-318.
#pragma once

#include "core/keyboard.h"

namespace qm {

struct Program;

inline constexpr int SEPARATOR_ROW = 155;

// Non-zero: the next loading colour; 0: the blue background. Palette 0.
void step_background(Program& p, int cycle);

void draw_box(Program& p, int x1, int y1, int x2, int y2, int border, int fill);
// The separator line (0,155)-(319,155) in colour 2.
void draw_separator(Program& p);

void clear_screen(Program& p);
void clear_picture_area(Program& p);
void clear_command_area(Program& p);
void clear_command_text(Program& p);
void clear_line1(Program& p);
void clear_line2(Program& p);
void clear_line3(Program& p);

// A prompt on the first command line, in the normal style.
void show_line1(Program& p, const char* text);
// A text on the second command line, plain.
void show_line2(Program& p, const char* text);

void show_object_names(Program& p, int first);
// The name in the object-name list that a tap lands on, or nullptr.
const char* object_name_at(const Program& p, screen_point at);
void reset_object_names(Program& p);
// key: the scan code of PgUp (73) scrolls back four names, any other forward.
void scroll_object_names(Program& p, int key);

// The selection arrow just left of (x, y), and putting back what it covered.
void show_selection_arrow(Program& p, int x, int y);
void hide_selection_arrow(Program& p, int x, int y);

}  // namespace qm
