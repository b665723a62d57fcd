// SPDX-License-Identifier: GPL-3.0-or-later
// No test writes outside its temporary folder. The unit and end-to-end
// suites run again here as a developer would run them, with a home,
// configuration, data, cache, state and runtime folder and the desktop's
// Documents and Pictures of their own, all watched: afterwards each is as it
// was, and the temporary folder the suites were given is empty again.
#include <gtest/gtest.h>
#include <limits.h>

#include <future>
#include <map>
#include <tuple>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

using Snapshot = std::map<std::string, std::tuple<int, std::uintmax_t, std::int64_t>>;

// Every path below root with its type, size and modification time.
Snapshot snapshot(const fs::path& root) {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto status = e.symlink_status();
        const bool regular = fs::is_regular_file(status);
        s[e.path().lexically_relative(root).string()] = {
            static_cast<int>(status.type()), regular ? e.file_size() : 0,
            static_cast<std::int64_t>(e.last_write_time().time_since_epoch().count())};
    }
    return s;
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

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("HOME=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0)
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

    // Each suite in shards run side by side, as CTest runs the tests, so
    // that a slow build (the sanitizers') finishes in time.
    const std::vector<std::pair<std::string, std::vector<std::string>>> suites = {
        {self_executable(), {"--gtest_filter=-Isolation.*"}},
        {QUILLMERE_UNIT_TESTS_BIN, {}},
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
    std::string left;
    for (const auto& e : fs::directory_iterator(tmp)) left += "  " + e.path().filename().string() + "\n";
    EXPECT_EQ(left, "") << "left in the temporary folder";
}

}  // namespace
}  // namespace qm::e2e
