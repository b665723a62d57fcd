// Disk and device errors, and the video hand-over with the starting program.
#pragma once

namespace qm {

struct Program;

// Routes the platform's disk and printer errors to the program's own
// warning and retry.
void install_error_handler(Program& p);
// Gives back a video hook left by the program that started this one.
void restore_video_vector(Program& p);

}  // namespace qm
