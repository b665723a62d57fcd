// Disk and device errors, and the video hand-over with the starting program.
#pragma once

namespace qm {

struct Program;

// Meant to route the platform's disk and printer errors to the program's
// own warning and retry. A placeholder for now: it installs nothing, so a
// missing disk or a printer that is not ready simply fails the access.
void install_error_handler(Program& p);
// Gives back a video hook left by the program that started this one.
void restore_video_vector(Program& p);

}  // namespace qm
