// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point, start-up and the end of the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

struct Program;

// The command-line number by the entry point's rules: an optional sign and
// decimal digits, stopping at the first non-digit. Empty when no digit was
// taken or the number does not fit 16 bits.
std::optional<int> parse_scene_number(const std::string& arg);
// The scene set the arguments select, or empty when the run must end with
// status 1.
std::optional<int> scene_set_from_args(const std::vector<std::string>& args);

// The program's entry: the arguments after the program name (platform
// options already removed). Returns the exit status.
int program_main(Program& p, const std::vector<std::string>& args);

// START_READY when the program is ready, START_FAILED when a resource
// could not be loaded.
inline constexpr int START_READY = 1;
inline constexpr int START_FAILED = -1;
int start_up(Program& p);
void shut_down(Program& p);
// Opens the file given from outside (shell.opening), if any: the picture in
// the editor or the book on the book screen, until the child leaves it.
void open_start_file(Program& p);
void enter_graphics(Program& p);

}  // namespace qm
