/*
 * Sets the printer model to index 2 without touching a file.
 */
#include "print/printer_choice.h"

#include "core/program.h"

namespace qm {

void load_printer_choice(Program& p) { p.print.printer_model = 2; }

}  // namespace qm
