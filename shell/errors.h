// SPDX-License-Identifier: GPL-3.0-or-later
// Disk and device errors, and the video hand-over with the starting program.
//
// A drive without its disk or a printer that is not ready never ends in the
// host's own error prompt: the platform calls critical_error_handler from
// inside the failing access, the command area shows a warning until a key is
// pressed, the command area is put back and the access is tried again, as
// often as it fails.
#pragma once

#include <cstdint>

namespace qm {

struct Program;

// What the handler tells the failing access: try it again.
inline constexpr int RETRY = 1;

// The warning for an error class; any value but 0-2 has a text of its own.
const char* device_warning(int error_class);

// Routes the platform's disk and printer errors to critical_error_handler.
// Called first thing at start-up; stays for the whole run.
void install_error_handler(Program& p);
// Shows the warning of the class and answers RETRY.
int critical_error_handler(Program& p, int error_class);
// The warning in the command area, waiting for a key, with the command area
// saved before and put back after. Before the display is in graphics mode
// (the font may not be loaded yet) the warning goes to standard output and
// the key is read all the same.
void show_device_warning(Program& p, int error_class);
// Gives back a video hook left by the program that started this one: when
// the flag word of interrupt 62h's entry is 1, it becomes 0 and interrupt
// 10h gets the vector held in interrupt 60h's entry.
void restore_video_vector(Program& p);

}  // namespace qm
