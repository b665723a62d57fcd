// The printer choice.
//
// Printing is not built yet: nothing is printed, and the choice is not read
// from a file.
#pragma once

namespace qm {

struct Program;

// A placeholder: sets printer_model to the default model, 2, without
// reading the printer choice file.
void load_printer_choice(Program& p);

}  // namespace qm
