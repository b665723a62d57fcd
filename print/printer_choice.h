// The printer choice file.
#pragma once

namespace qm {

struct Program;

// Reads the printer choice file into printer_model.
void load_printer_choice(Program& p);

}  // namespace qm
