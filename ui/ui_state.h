// State of the dialogs and choosers that outlives a call.
#pragma once

namespace qm {

struct UiState {};

}  // namespace qm
