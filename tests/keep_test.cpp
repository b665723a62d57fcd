// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/program.h"
#include "platform/files.h"
#include "shell/keep.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Another program shares the drives' storage (another tab of the browser):
// while this run makes its recovery file again, the other takes that name,
// and no other name can be kept then. This run must not take the other's
// file for its own afterwards and remove it.
TEST(Keep, ARecoveryNameAnotherProgramTookIsNeverRemovedLater) {
    test::TempDir a("keep");
    test::Machine m;
    Program& p = m.program;
    Files& files = m.platform.files();
    files.set_drive(1, a.path.string());
    p.ui.data_drive = 1;
    std::strcpy(p.scene.caption.data(), "Hi");
    write_recovery_files(p);
    const fs::path ours = a.path / "kept0001.fmp";
    ASSERT_TRUE(fs::exists(ours));

    // The storage refuses every new name; the page then shows what it
    // holds: the other's file under the name it took, nothing elsewhere.
    files.set_commit_hook([&](const std::vector<std::string>& paths, Files::commit_kind kind) {
        if (kind != Files::COMMIT_NEW) return true;
        if (fs::path(paths[0]) == ours) std::ofstream(ours, std::ios::binary) << "theirs";
        else fs::remove(paths[0]);
        return false;
    });
    std::strcpy(p.scene.caption.data(), "Hi there");
    write_recovery_files(p);
    ASSERT_EQ(test::slurp(ours), "theirs");

    // Storage works again: the picture is kept under a name of its own.
    files.set_commit_hook({});
    std::strcpy(p.scene.caption.data(), "Hi again");
    write_recovery_files(p);
    EXPECT_EQ(test::slurp(ours), "theirs");
    EXPECT_TRUE(fs::exists(a.path / "kept0002.fmp"));
}

}  // namespace
}  // namespace qm
