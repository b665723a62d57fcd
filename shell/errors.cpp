#include "shell/errors.h"

#include "core/program.h"

namespace qm {

void install_error_handler(Program&) {
    // Disk and printer warnings come with the file and printer commands.
}

void restore_video_vector(Program&) {
    // No starting program hooks the video service on these hosts.
}

}  // namespace qm
