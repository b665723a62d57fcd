/*
 * Both functions answer LEAVE_MENU at once and touch no program state.
 */
#include "scene/editor.h"

#include "shell/program.h"

namespace qm {

int start_new_picture(Program&, int) { return LEAVE_MENU; }

int editor_round(Program&) { return LEAVE_MENU; }

}  // namespace qm
