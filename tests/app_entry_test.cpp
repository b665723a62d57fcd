// SPDX-License-Identifier: GPL-3.0-or-later
// The entry points' last word on an exception: a status and one line,
// never an abort.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/entry.h"

namespace qm {
namespace {

// Checks how run_entry turns the outcome of a body into an exit status and report lines. A body
// that returns keeps its own status and reports nothing, while one that throws gives ENTRY_FAILED
// and exactly one line, even for a thrown int that is no std::exception.
TEST(Entry, AnExceptionEndsTheRunWithOneLineAndItsStatus) {
    struct Case {
        void (*body)();
        const char* said;
    };
    const Case cases[] = {
        {[] {}, nullptr},
        {[] { throw std::bad_alloc(); }, "out of memory"},
        {[] { throw std::runtime_error("no more handles"); }, "internal error: no more handles"},
        {[] { throw 42; }, "internal error"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const int status = run_entry(
            [&] {
                c.body();
                // Reached only when the body does not throw, so a 3 coming back proves the status
                // was passed through.
                return 3;
            },
            [&](const std::string& text) { lines.push_back(text); });
        if (!c.said) {
            EXPECT_EQ(status, 3);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(status, ENTRY_FAILED) << c.said;
            EXPECT_EQ(lines, std::vector<std::string>{c.said});
        }
    }
}

// Here the reporter throws too, and that second exception must not escape run_entry or change the
// status.
TEST(Entry, AReportThatFailsStillGivesTheStatus) {
    const int status =
        run_entry([]() -> int { throw std::runtime_error("x"); }, [](const std::string&) { throw std::bad_alloc(); });
    EXPECT_EQ(status, ENTRY_FAILED);
}

}  // namespace
}  // namespace qm
