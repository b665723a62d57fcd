// SPDX-License-Identifier: GPL-3.0-or-later
// The fixture program disk as the program's own tests use it: all three
// sets written from the program's object table, and the font put straight
// into a program's resources.
#pragma once

#include "core/disk.h"
#include "core/program.h"
#include "core/shell_state.h"
#include "fixture_files.h"
#include "scene/objects.h"
#include "screen/images.h"
#include "shell/resources.h"

namespace qm::test {

// Writes the whole fixture disk, all three sets, into dir (made if needed).
inline void write_program_disk(const std::filesystem::path& dir) {
    write_resource_files(dir);
    for (int set = 0; set < 3; ++set) write_object_files(dir, scene_set_table[set].graphics_ext, object_names[set]);
}

// Puts the fixture font and cell images straight into a program's
// resources, for tests that draw text without loading files.
inline void install_fixture_font(Program& p) {
    Resources& r = p.resources;
    for (auto& g : r.capitals) g = fixture_glyph();
    for (auto& g : r.small_letters) g = fixture_glyph();
    for (auto& g : r.digits) g = fixture_glyph();
    for (auto& g : r.punctuation) g = fixture_glyph();
    for (int n = 0; n < 4; ++n) r.cell_images[static_cast<std::size_t>(n)] = fixture_cell(n);
    const byte_vec arrow = block_image(10, 5, 2);
    std::copy(arrow.begin(), arrow.end(), r.selection_arrow.begin());
}

}  // namespace qm::test
