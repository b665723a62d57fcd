#include "ui/menu_bar.h"

#include "shell/program.h"

namespace qm {

int menu_bar(Program&, const menu_row*, int) { return 27; }

void toggle_background(Program&) {}

int leave_menu_handler(Program&, int) { return LEAVE_MENU; }

}  // namespace qm
