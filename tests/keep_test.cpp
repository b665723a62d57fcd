// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/program.h"
#include "platform/files.h"
#include "shell/keep.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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
    ASSERT_EQ(contents(ours), "theirs");

    // Storage works again: the picture is kept under a name of its own.
    files.set_commit_hook({});
    std::strcpy(p.scene.caption.data(), "Hi again");
    write_recovery_files(p);
    EXPECT_EQ(contents(ours), "theirs");
    EXPECT_TRUE(fs::exists(a.path / "kept0002.fmp"));
}

TEST(Keep, RecoveryNamesAreKeptAndFourDigits) {
    const struct {
        const char* base;
        bool recovery;
    } cases[] = {
        {"KEPT0001", true},   {"kept0042", true},  {"Kept9999", true},  {"KEPT0001  ", true},
        {"KEPT001 ", false},  {"KEPT000A", false}, {"KEPTX001", false}, {"XKEPT001", false},
        {"KEPT00001", false}, {"KEPT", false},     {"", false},         {"KEP00001", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_recovery_name(c.base), c.recovery) << '"' << c.base << '"';
    EXPECT_TRUE(is_recovery_name(recovery_name(1)));
    EXPECT_TRUE(is_recovery_name(recovery_name(9999)));
}

}  // namespace
}  // namespace qm
