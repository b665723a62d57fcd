// The chosen printer model.
#pragma once

namespace qm {

struct PrintState {
    int printer_model = 2;
};

}  // namespace qm
