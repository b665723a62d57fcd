#include "ui/chooser.h"

#include "shell/program.h"

namespace qm {

int find_files(Program&, char*, const char*, int&, int) { return LEAVE_MENU; }
int choose_file(Program&, char*, int) { return LEAVE_MENU; }
int choose_available(Program&, char*, int, int) { return LEAVE_MENU; }
int page_last(int top, int count, int page_size) {
    return top + page_size - 1 < count - 1 ? top + page_size - 1 : count - 1;
}

}  // namespace qm
