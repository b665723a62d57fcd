#include "screen/text.h"

#include "shell/program.h"

namespace qm {

int draw_char(Program&, int, int x, int) { return x; }

void draw_text(Program&, const char*, int, int, int, int) {}

int erase_char(Program&, int x, int) { return x - CHAR_ADVANCE; }

}  // namespace qm
