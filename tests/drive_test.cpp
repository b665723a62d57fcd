// SPDX-License-Identifier: GPL-3.0-or-later
// A drive is its folder's own files: links that lead out of it, temporary
// files a save left behind and a disk that cannot flush must never let a
// save or a load touch anything else, or report a save that is not on the
// disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "picture/picture_file.h"
#include "platform/files.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Drive A: is root/A; root/outside holds what no drive may reach.
struct LinkedDrive : ::testing::Test {
    test::TempDir root{"root"};
    fs::path a = root.path / "A", outside = root.path / "outside";
    test::Machine m;
    Files& files = m.platform.files();

    void SetUp() override {
        fs::create_directories(a);
        fs::create_directories(outside);
        std::ofstream(outside / "secret.fmp") << "Farm outside";
        std::ofstream(a / "real.fmp") << "Farm inside";
        files.set_drive(1, a.string());
    }
    void link(const std::string& name, const fs::path& target) const { fs::create_symlink(target, a / name); }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::set<std::string> entries(const fs::path& dir) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(LinkedDrive, ANameIsTakenByAnythingThatHasIt) {
    link("dangle.fmp", "../outside/made.fmp");
    link("out.fmp", "../outside/secret.fmp");
    fs::create_directory(a / "FOLDER.FMP");
    ASSERT_EQ(::mkfifo((a / "pipe.fmp").c_str(), 0600), 0);
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"A:real.fmp", true},   {"A:REAL.FMP", true}, {"A:dangle.fmp", true}, {"A:out.fmp", true},
        {"A:folder.fmp", true}, {"A:pipe.fmp", true}, {"A:free.fmp", false},  {"A:secret.fmp", false},
    };
    for (const auto& c : cases) EXPECT_EQ(files.name_taken(c.name), c.taken) << c.name;
    // Asking touches nothing: the dangling link's target is not made.
    EXPECT_FALSE(fs::exists(outside / "made.fmp"));
}

TEST_F(LinkedDrive, NoLinkIsListedReadOrWrittenThrough) {
    link("out.fmp", "../outside/secret.fmp");
    link("abs.fmp", outside / "secret.fmp");
    link("in.fmp", "real.fmp");  // even one that stays inside
    link("dangle.fmp", "../outside/made.fmp");
    link("sub.fmp", "../outside");
    EXPECT_EQ(files.find_files(1, "fmp"), std::vector<std::string>{"REAL    "});
    for (const char* name : {"A:out.fmp", "A:abs.fmp", "A:in.fmp", "A:dangle.fmp", "A:sub.fmp"}) {
        EXPECT_EQ(files.open_read(name), -1) << name;
        EXPECT_FALSE(files.exists(name)) << name;
        EXPECT_FALSE(files.writable(name)) << name;
        EXPECT_EQ(files.create(name), -1) << name;
        EXPECT_EQ(files.remove(name), -1) << name;
    }
    EXPECT_GT(files.open_read("A:real.fmp"), 0);
    // A save under a link's name replaces the link, not what it points to.
    const int handle = files.create_temp("A:out.fmp");
    ASSERT_GT(handle, 0);
    EXPECT_EQ(files.write(handle, "new", 3), 3);
    EXPECT_EQ(files.replace(handle, "A:out.fmp"), 0);
    EXPECT_FALSE(fs::is_symlink(a / "out.fmp"));
    EXPECT_EQ(read(a / "out.fmp"), "new");
    EXPECT_EQ(read(outside / "secret.fmp"), "Farm outside");
    EXPECT_EQ(entries(outside), std::set<std::string>{"secret.fmp"});
}

TEST_F(LinkedDrive, AFileWithAnotherNameOutsideIsReadButNeverWrittenInPlace) {
    fs::create_hard_link(outside / "secret.fmp", a / "hard.fmp");
    const auto listed = files.find_files(1, "fmp");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"HARD    ", "REAL    "}));
    EXPECT_GT(files.open_read("A:hard.fmp"), 0);
    EXPECT_EQ(files.create("A:hard.fmp"), -1);
    // A save gives the drive's name a file of its own.
    EXPECT_EQ(write_picture(m.program, "A:hard.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(read(outside / "secret.fmp"), "Farm outside");
    EXPECT_EQ(read(a / "hard.fmp").substr(0, 4), "Farm");
}

TEST_F(LinkedDrive, ASaveNeverFollowsALeftoverTemporaryName) {
    // Names an earlier save wrote its new copy under, now links out.
    link("cow.$$$", "../outside/secret.fmp");
    link("pig.$$$", "../outside/made.fmp");
    EXPECT_EQ(write_picture(m.program, "A:cow.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(write_picture(m.program, "A:pig.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(read(outside / "secret.fmp"), "Farm outside");
    EXPECT_EQ(entries(outside), std::set<std::string>{"secret.fmp"});
    EXPECT_EQ(read(a / "cow.fmp").substr(0, 4), "Farm");
    EXPECT_EQ(entries(a), (std::set<std::string>{"cow.$$$", "cow.fmp", "pig.$$$", "pig.fmp", "real.fmp"}));
}

TEST_F(LinkedDrive, LeftoversNeverBlockASaveAndOldOnesAreCleanedUp) {
    // A read-only leftover of a save cut off a moment ago, and two of saves
    // cut off yesterday.
    std::ofstream(a / "cow.$$$") << "half";
    fs::permissions(a / "cow.$$$", fs::perms::owner_read);
    std::ofstream(a / "old.$$$") << "half";
    std::ofstream(a / ".qm-save-0123456789abcdef.tmp") << "half";
    const auto yesterday = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(a / "old.$$$", yesterday);
    fs::last_write_time(a / ".qm-save-0123456789abcdef.tmp", yesterday);
    // A link with a stale name is not a leftover of ours: it stays.
    link("lnk.$$$", "../outside/secret.fmp");
    EXPECT_EQ(write_picture(m.program, "A:cow.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(read(a / "cow.fmp").substr(0, 4), "Farm");
    // The fresh leftover may belong to a save still running; it stays.
    EXPECT_EQ(entries(a), (std::set<std::string>{"cow.$$$", "cow.fmp", "lnk.$$$", "real.fmp"}));
    EXPECT_TRUE(fs::exists(outside / "secret.fmp"));
}

TEST_F(LinkedDrive, TemporaryFilesAreFreshHiddenAndGoneUnlessTheyTakeTheirName) {
    const int first = files.create_temp("A:cow.fmp");
    const int second = files.create_temp("A:cow.fmp");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(entries(a).size(), 3u);  // two files of their own
    EXPECT_EQ(files.find_files(1, "fmp"), std::vector<std::string>{"REAL    "});
    EXPECT_EQ(files.close(first), 0);
    // A temporary file cannot take a name on another drive.
    test::TempDir b("b");
    files.set_drive(2, b.path.string());
    EXPECT_EQ(files.replace(second, "B:cow.fmp"), -1);
    EXPECT_EQ(entries(a), std::set<std::string>{"real.fmp"});
    EXPECT_TRUE(fs::is_empty(b.path));
    // Nor can a name that is no file name.
    EXPECT_EQ(files.create_temp("A:../x.fmp"), -1);
    EXPECT_EQ(files.create_temp("E:x.fmp"), -1);
}

TEST_F(LinkedDrive, AReplacedFileKeepsItsPermissions) {
    fs::permissions(a / "real.fmp", fs::perms::owner_read | fs::perms::owner_write);
    const int handle = files.create_temp("A:real.fmp");
    ASSERT_GT(handle, 0);
    EXPECT_EQ(files.replace(handle, "A:REAL.FMP"), 0);
    EXPECT_EQ(fs::status(a / "real.fmp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read(a / "real.fmp"), "");
}

}  // namespace
}  // namespace qm
