// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the selection arrow, the font, the cell images and Zibo's images
// at start-up, and the report when that fails.
#pragma once

namespace qm {

struct Program;

// Reads the selection arrow, the font, the cell images and Zibo's images.
// 1, or -1 with the failing resource's name in load_name.
int load_resources(Program& p);
// Three lines on standard output naming what could not be loaded.
void report_load_failure(Program& p, const char* name);

}  // namespace qm
