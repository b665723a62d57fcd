// The chosen printer model.
#pragma once

namespace qm {

struct Program;

struct PrintState {
    int printer_model = 2;
};

// Reads the printer choice file into printer_model.
void load_printer_choice(Program& p);

}  // namespace qm
