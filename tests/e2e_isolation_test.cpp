// SPDX-License-Identifier: GPL-3.0-or-later
// No test writes outside its temporary folder. The unit, end-to-end and
// desktop unit suites run again here as a developer would run them, with a
// home, configuration, data, cache, state and runtime folder and the
// desktop's Documents and Pictures of their own, all watched, and /etc and
// the source tree watched too: afterwards each is as it was, and the
// temporary folder the suites were given is empty again.
#include <gtest/gtest.h>
#include <limits.h>

#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <tuple>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

using Snapshot = std::map<std::string, std::tuple<int, std::uintmax_t, std::int64_t>>;

// Every path below root with its type, size and modification time; the
// folders skip names leaves out, with what they hold. What cannot be read is
// left out too (parts of /etc are root's own).
Snapshot snapshot(const fs::path& root, const std::function<bool(const fs::path&)>& skip = {}) {
    Snapshot s;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (fs::is_directory(status) && skip && skip(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const bool regular = fs::is_regular_file(status);
        const auto size = regular ? it->file_size(ec) : 0;
        const auto time = it->last_write_time(ec);
        s[it->path().lexically_relative(root).string()] = {static_cast<int>(status.type()), size,
                                                           static_cast<std::int64_t>(time.time_since_epoch().count())};
    }
    return s;
}

// The package manager's record of what is installed: its status file is
// written by every install and removal, so a package installed and purged
// again while the suites run (the package test) still shows.
constexpr const char PACKAGE_STATE[] = "/var/lib/dpkg";

// The source tree less its build trees (a folder with a CMakeCache.txt) and
// Git's own folder.
bool build_or_git(const fs::path& dir) {
    std::error_code ec;
    return dir.filename() == ".git" || fs::exists(dir / "CMakeCache.txt", ec);
}

std::string differences(const Snapshot& before, const Snapshot& after) {
    std::string out;
    for (const auto& [path, facts] : after)
        if (!before.count(path)) out += "  made: " + path + "\n";
        else if (before.at(path) != facts) out += "  changed: " + path + "\n";
    for (const auto& [path, facts] : before)
        if (!after.count(path)) out += "  removed: " + path + "\n";
    return out;
}

std::string self_executable() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(Isolation, TheSuitesLeaveAWatchedHomeAsItWas) {
    const fs::path watched = work_dir() / "watched";
    const fs::path home = watched / "home";
    const fs::path tmp = work_dir() / "suite-tmp";
    for (const char* sub : {"home/.config", "home/Documents/Quillmere/A", "config", "data/quillmere", "cache", "state",
                            "run", "docs", "pictures"})
        fs::create_directories(watched / sub);
    fs::create_directories(tmp);
    fs::permissions(watched / "run", fs::perms::owner_all);
    // Both user-dirs files name folders of the watched tree: the one in the
    // home for a run without XDG_CONFIG_HOME, the other for one with it.
    for (const fs::path& config : {home / ".config", watched / "config"})
        std::ofstream(config / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << (watched / "docs").string() << "\"\nXDG_PICTURES_DIR=\""
            << (watched / "pictures").string() << "\"\n";
    std::ofstream(home / "Documents/Quillmere/A/farm.fmp") << "an older picture";
    const Snapshot before = snapshot(watched);
    const Snapshot etc_before = snapshot("/etc");
    const Snapshot packages_before = snapshot(PACKAGE_STATE);
    const Snapshot source_before = snapshot(QUILLMERE_SOURCE_DIR, build_or_git);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("HOME=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0 &&
            entry.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    }
    for (const auto& [name, dir] :
         std::vector<std::pair<std::string, fs::path>>{{"HOME", home},
                                                       {"XDG_CONFIG_HOME", watched / "config"},
                                                       {"XDG_DATA_HOME", watched / "data"},
                                                       {"XDG_CACHE_HOME", watched / "cache"},
                                                       {"XDG_STATE_HOME", watched / "state"},
                                                       {"XDG_RUNTIME_DIR", watched / "run"},
                                                       {"XDG_DOCUMENTS_DIR", watched / "docs"},
                                                       {"XDG_PICTURES_DIR", watched / "pictures"},
                                                       {"TMPDIR", tmp}})
        env.push_back(name + "=" + dir.string());
    // The sanitizers' leak check knows the sound and desktop libraries' own
    // lasting allocations in the desktop suite (as CTest tells it).
    env.push_back("LSAN_OPTIONS=suppressions=" QUILLMERE_LSAN_SUPPRESSIONS ":print_suppressions=0");

    // Each suite in shards run side by side, as CTest runs the tests, so
    // that a slow build (the sanitizers') finishes in time.
    const std::vector<std::pair<std::string, std::vector<std::string>>> suites = {
        {self_executable(), {"--gtest_filter=-Isolation.*"}},
        {QUILLMERE_UNIT_TESTS_BIN, {}},
        {QUILLMERE_DESKTOP_UNIT_TESTS_BIN, {}},
    };
    constexpr int SHARDS = 4;
    std::vector<std::future<RunResult>> runs;
    for (const auto& suite : suites)
        for (int shard = 0; shard < SHARDS; ++shard) {
            std::vector<std::string> shard_env = env;
            shard_env.push_back("GTEST_TOTAL_SHARDS=" + std::to_string(SHARDS));
            shard_env.push_back("GTEST_SHARD_INDEX=" + std::to_string(shard));
            runs.push_back(std::async(
                std::launch::async, [&suite, shard_env] { return spawn_file(suite.first, suite.second, shard_env); }));
        }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunResult r = runs[i].get();
        EXPECT_EQ(r.status, 0) << suites[i / SHARDS].first << " failed under the watched home:\n" << r.out << r.err;
    }
    EXPECT_EQ(differences(before, snapshot(watched)), "") << "outside the tests' temporary folders";
    // What the package manager changes in /etc while the suites run is not
    // theirs: its changes there are told apart by its own state changing.
    if (snapshot(PACKAGE_STATE) == packages_before)
        EXPECT_EQ(differences(etc_before, snapshot("/etc")), "") << "in /etc";
    else std::printf("packages were installed meanwhile: /etc is not compared\n");
    EXPECT_EQ(differences(source_before, snapshot(QUILLMERE_SOURCE_DIR, build_or_git)), "") << "in the source tree";
    std::string left;
    for (const auto& e : fs::directory_iterator(tmp)) left += "  " + e.path().filename().string() + "\n";
    EXPECT_EQ(left, "") << "left in the temporary folder";
}

}  // namespace
}  // namespace qm::e2e
