#include "screen/areas.h"

#include "shell/program.h"

namespace qm {

void draw_box(Program&, int, int, int, int, int, int) {}
void draw_separator(Program&) {}
void clear_screen(Program&) {}
void clear_picture_area(Program&) {}
void clear_command_area(Program&) {}
void clear_command_text(Program&) {}
void clear_line1(Program&) {}
void clear_line2(Program&) {}
void clear_line3(Program&) {}
void show_line1(Program&, const char*) {}
void show_line2(Program&, const char*) {}
void show_object_names(Program&, int) {}
void reset_object_names(Program&) {}
void scroll_object_names(Program&, int) {}
void show_selection_arrow(Program&, int, int) {}
void hide_selection_arrow(Program&, int, int) {}
void show_grid_name(Program&, const char*, int) {}
void mark_grid_name(Program&, const char*, int, int) {}

}  // namespace qm
