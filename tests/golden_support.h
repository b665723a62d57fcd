// SPDX-License-Identifier: GPL-3.0-or-later
// Comparisons with golden files of the source tree (tests/fixtures/, docs/).
//
// A comparison that fails keeps what the test made beside nothing of the
// source tree: in the build tree's tests/failed/ folder, named after the
// golden file and the test, so both can be looked at side by side. With
// QUILLMERE_WRITE_FIXTURES set in the environment a test writes its golden
// file anew instead (then look at the change with git diff before
// committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::test {

// Whether the run is to write the golden files rather than compare.
inline bool writing_fixtures() { return std::getenv("QUILLMERE_WRITE_FIXTURES") != nullptr; }

// Where a failed comparison with golden keeps what the test made:
// tests/failed/SUITE.TEST-NAME in the build tree (the folder is made).
inline std::filesystem::path failed_output(const std::filesystem::path& golden) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(QUILLMERE_FAILED_DIR);
    std::filesystem::create_directories(dir);
    return dir / (std::string(test->test_suite_name()) + "." + test->name() + "-" + golden.filename().string());
}

}  // namespace qm::test
