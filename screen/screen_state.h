// State of the screen helpers that outlives a call.
#pragma once

namespace qm {

struct ScreenState {
    // First of the four object names shown at the right of the command area.
    int name_list_top = 0;
};

}  // namespace qm
