// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of the host's small files: what each kind of path gives,
// the size bound at its edge, and that nothing at the path holds it up.
#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(HostFile, EachKindOfPathGivesItsNamedResult) {
    const test::TempDir dir("host-file");
    dir.file("ten", "0123456789");
    dir.file("empty", "");
    fs::create_directories(dir.path / "folder");
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    // A link to itself: the open fails (ELOOP) even for root, which reads
    // any file whatever its mode.
    fs::create_symlink(dir.path / "loop", dir.path / "loop");
    struct Case {
        std::string path;
        std::size_t limit;
        host_limit over;
        host_read result;
        std::string text;
    };
    const std::string at = dir.path.string() + "/";
    const Case cases[] = {
        {at + "ten", 10, host_limit::refuse, host_read::read, "0123456789"},
        {at + "ten", 9, host_limit::refuse, host_read::too_big, ""},
        {at + "ten", 9, host_limit::cut, host_read::read, "012345678"},
        {at + "ten", 100, host_limit::cut, host_read::read, "0123456789"},
        {at + "empty", 0, host_limit::refuse, host_read::read, ""},
        {at + "none", 10, host_limit::refuse, host_read::missing, ""},
        {at + "ten/below", 10, host_limit::refuse, host_read::missing, ""},
        {at + "folder", 10, host_limit::refuse, host_read::folder, ""},
        // A pipe nobody writes to: refused at once, never waited on.
        {at + "fifo", 10, host_limit::refuse, host_read::not_a_file, ""},
        {"/dev/zero", 10, host_limit::cut, host_read::not_a_file, ""},
        {at + "loop", 10, host_limit::refuse, host_read::unreadable, ""},
    };
    for (const Case& c : cases) {
        const HostFile file = read_host_file(c.path, c.limit, c.over);
        EXPECT_EQ(file.result, c.result) << c.path << " limit " << c.limit;
        EXPECT_EQ(file.text, c.text) << c.path << " limit " << c.limit;
        EXPECT_EQ(file.error != 0, c.result == host_read::unreadable) << c.path;
    }
}

TEST(HostFile, AFileTheUserCannotReadIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 (the link loop above stands in)";
    const test::TempDir dir("host-file-mode");
    dir.file("secret", "quit = off\n");
    fs::permissions(dir.path / "secret", fs::perms::none);
    const HostFile file = read_host_file((dir.path / "secret").string(), 100);
    EXPECT_EQ(file.result, host_read::unreadable);
    EXPECT_EQ(file.error, EACCES);
    fs::permissions(dir.path / "secret", fs::perms::owner_all);
}

}  // namespace
}  // namespace qm
