// SPDX-License-Identifier: GPL-3.0-or-later
// The last word on an exception at an entry point. Nothing below app/ lets
// an exception out on purpose but ProgramEnd, which the program's runs
// catch themselves; what else arrives here (memory run out, a failure of
// the standard library) ends the run with one line saying so and
// ENTRY_FAILED, never with an abort and a core dump.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace qm {

// Exit status of a run that an exception ended.
inline constexpr int ENTRY_FAILED = 70;

// Runs body() and gives its status; an exception is told to report, as a
// line without the program's name, and gives ENTRY_FAILED.
template <class Body, class Report>
int run_entry(Body&& body, Report&& report) noexcept {
    try {
        try {
            return body();
        } catch (const std::bad_alloc&) {
            report("out of memory");
        } catch (const std::exception& e) {
            report(std::string("internal error: ") + e.what());
        } catch (...) {
            report("internal error");
        }
    } catch (...) {
        // The report itself failed (no memory left for its line).
    }
    return ENTRY_FAILED;
}

}  // namespace qm
