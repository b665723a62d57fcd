// SPDX-License-Identifier: GPL-3.0-or-later
// When a print job is over: a printer port that has been quiet for a few
// seconds of the program's clock has finished its job. Plain C++, shared by
// the desktop's virtual printer and the browser's.
#pragma once

#include <cstdint>

namespace qm::printer {

// The most sheets one printout holds: a longer job goes on in the next
// printout (the longest book the program saves prints 702 sheets).
inline constexpr int MAX_SHEETS_PER_JOB = 1000;

class JobTimer {
public:
    static constexpr std::int64_t QUIET_MS = 4000;

    // A byte reached the port.
    void byte_sent() { active_ = true; }
    // Called with the clock: true once no byte has come for QUIET_MS. The
    // first reading after a byte (or the very first) starts the count.
    bool quiet_for_long(std::int64_t now_ms) {
        if (active_ || !clock_known_) {
            active_ = false;
            clock_known_ = true;
            last_active_ms_ = now_ms;
            return false;
        }
        return now_ms - last_active_ms_ >= QUIET_MS;
    }

private:
    bool active_ = false;
    bool clock_known_ = false;
    std::int64_t last_active_ms_ = 0;
};

}  // namespace qm::printer
