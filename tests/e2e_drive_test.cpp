// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a drive full of links that lead out of it, with the
// whole folder tree around the drive watched: nothing outside the drive may
// be opened, read, written, created, renamed or removed while the program
// lists, loads and saves pictures.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "e2e_support.h"
#include "fixture_files.h"

namespace qm::e2e {
namespace {

// Every event inotify reports in the watched folders, as "folder/name
// EVENT", until the watcher goes.
struct TreeWatch {
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::vector<std::pair<int, std::string>> watches;
    void watch(const fs::path& dir) {
        watches.emplace_back(::inotify_add_watch(fd, dir.c_str(), IN_ALL_EVENTS), dir.filename().string());
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            for (char* at = buf; at < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                std::string folder = "?";
                for (const auto& [wd, name] : watches)
                    if (wd == e->wd) folder = name;
                out.push_back(folder + "/" + (e->len ? e->name : "") + " mask " + std::to_string(e->mask));
                at += sizeof(inotify_event) + e->len;
            }
        return out;
    }
    ~TreeWatch() { ::close(fd); }
};

TEST(EndToEndDrive, NothingOutsideADriveIsTouchedThroughTheProgram) {
    const fs::path tree = work_dir() / "tree";
    fs::remove_all(tree);
    const fs::path a = tree / "drives/A", outside = tree / "outside";
    fs::create_directories(a);
    fs::create_directories(outside / "sub");
    const std::string picture = std::string("Farm\0\0\0\0\0\0\0", 11);
    std::ofstream(outside / "secret.fmp", std::ios::binary) << picture;
    std::ofstream(outside / "victim.txt") << "keep me";
    std::ofstream(a / "mine.fmp", std::ios::binary) << picture;
    fs::create_symlink("../../outside/secret.fmp", a / "out.fmp");
    fs::create_symlink(outside / "secret.fmp", a / "abs.fmp");
    fs::create_symlink("../../outside", a / "dir.fmp");
    fs::create_symlink("../../outside/victim.txt", a / "cow.$$$");
    fs::create_symlink("../../outside/made.fmp", a / "pig.$$$");
    ASSERT_EQ(::mkfifo((a / "pipe.fmp").c_str(), 0644), 0);

    TreeWatch watch;
    for (const fs::path& dir : {tree, tree / "drives", outside, outside / "sub"}) watch.watch(dir);
    // Load the first picture listed, then save it as cow, pig and out: each
    // name has a link in the drive. Then load the second and third listed,
    // had any link been listed.
    std::string save = R"(Enter "l" Enter "a" Enter )";
    for (const char* name : {"cow", "pig", "out"})
        save += R"("s" Enter "a" Enter ")" + std::string(name) + R"(" Enter Space )";
    for (const std::string& keys : {save, std::string(R"(Enter "l" Enter "a" Right Enter)"),
                                    std::string(R"(Enter "l" Enter "a" Right Right Enter)")}) {
        RunResult r = run_program("--drive A=" + a.string() + " 1", keys + " Wait:1");
        EXPECT_EQ(r.status, 0) << keys;
    }

    // The drive's own folder is opened and listed, nothing else.
    std::vector<std::string> outside_events;
    for (const std::string& e : watch.events())
        if (e.rfind("drives/A ", 0) != 0) outside_events.push_back(e);
    EXPECT_EQ(outside_events, std::vector<std::string>{});
    EXPECT_EQ(slurp(outside / "secret.fmp"), picture);
    EXPECT_EQ(slurp(outside / "victim.txt"), "keep me");
    EXPECT_FALSE(fs::exists(outside / "made.fmp"));
    // The saves did happen, inside the drive.
    for (const char* name : {"cow.fmp", "pig.fmp", "out.fmp"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a / name))) << name;
        EXPECT_EQ(slurp(a / name), picture) << name;
    }
}

}  // namespace
}  // namespace qm::e2e
