// Everything read from the program disk at start-up; it lives for the whole
// run.
#pragma once

namespace qm {

struct Program;

struct Resources {};

// Reads the selection arrow, the font, the cell images and Zibo's images.
// 1, or -1 with the failing resource's name in load_name.
int load_resources(Program& p);
// Reads the current scene set's object graphics. 1, or -1.
int load_object_graphics(Program& p);
// Three lines on standard output naming what could not be loaded.
void report_load_failure(Program& p, const char* name);

}  // namespace qm
