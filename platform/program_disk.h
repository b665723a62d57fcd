// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program disk is found when no option names it, and files read
// from outside the drives (a file given on the command line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// The data folder beside the executable (a build), or the installed one as
// seen from the installed executable's folder (data_from_bin), so that an
// installation can be moved; the executable's folder when neither is there.
std::string default_program_dir(const std::string& data_from_bin);

// What reading a file from outside the drives came to.
enum class outside_read { done, missing, folder, failed };

// Reads at most limit bytes of the file at path (a longer file is read only
// so far, as the program's own readers do).
outside_read read_outside_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes);

// The folder holding path ("." for a bare name) and the name in it.
std::string folder_of(const std::string& path);
std::string name_in_folder(const std::string& path);

}  // namespace qm
