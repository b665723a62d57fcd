// SPDX-License-Identifier: GPL-3.0-or-later
// The host's paths as the program's entry needs them: whether a path is a
// folder, and where the program disk is when no option names it.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Whether path names a folder (a link to one counts).
bool is_folder(const std::string& path);

// The program disk beside the executable: its "data" folder in a build
// tree, else data_from_bin (the installed data folder as seen from the
// installed executable's folder), else "../data"; resolved to an absolute
// path. The executable's folder when none of them is there.
std::string default_program_dir(std::string_view data_from_bin);

// Takes the write permission from every ordinary file of the folder dir
// (not of its subfolders), as a write-protected diskette's.
void make_files_read_only(const std::string& dir);

}  // namespace qm
