#include "picture/picture_file.h"

#include "shell/program.h"

namespace qm {

int load_old_picture(Program&, int) { return LEAVE_MENU; }

int load_picture(Program&, const char*) { return -1; }

int write_picture(Program&, const char*) { return -1; }

int save_picture(Program&) { return -1; }

}  // namespace qm
