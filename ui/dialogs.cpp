#include "ui/dialogs.h"

#include "shell/program.h"

namespace qm {

int show_message(Program&, const char*, int) { return 0; }
int ask_yes_no(Program&) { return LEAVE_MENU; }
int ask_text(Program&, char*, int) { return LEAVE_MENU; }
int ask_drive(Program&, char*) { return 5; }

}  // namespace qm
