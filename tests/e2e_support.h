// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program through its headless front end, for the
// end-to-end tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace qm::e2e {

namespace fs = std::filesystem;
using test::slurp;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A folder of the current test (prefix tells a test's folders apart), made
// empty on first use and removed when the test process ends (CTest runs
// every test in a process of its own).
// Gives the owner write access to root and every folder below it again, so
// that a read-only copy in it can be removed.
inline void let_remove(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(root, ec))) return;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

inline fs::path test_folder(const std::string& prefix) {
    struct Folders {
        std::map<std::string, fs::path> paths;
        ~Folders() {
            std::error_code ignored;
            for (const auto& entry : paths) {
                let_remove(entry.second);
                fs::remove_all(entry.second, ignored);
            }
        }
    };
    static Folders folders;
    fs::path p = fs::temp_directory_path() / test::temp_name(prefix, "");
    fs::path& held = folders.paths[prefix];
    if (held != p) {
        if (!held.empty()) {
            let_remove(held);
            fs::remove_all(held);
        }
        let_remove(p);
        fs::remove_all(p);
        fs::create_directories(p);
        held = p;
    }
    return p;
}

// The current test's folder: the home of its runs and their drive A:.
inline fs::path work_dir() { return test_folder("qm-e2e-"); }

// The configuration, cache, state, runtime and temporary folders of the
// current test's runs, beside its folder (so that they are never among the
// files of a drive).
inline fs::path environment_dir() { return test_folder("qm-e2e-env-"); }

// The further machine's settings file every run of the current test reads
// (QUILLMERE_SYSTEM_SETTINGS), in its environment folder: none unless the
// test writes it. The runs' own machine file is the build's, which the
// test presets keep in their build tree.
inline fs::path machine_settings_file() { return environment_dir() / "machine.conf"; }

// The program disk as committed, copied for the current test into a folder
// of its own: a copy that may be written (a test of what the program keeps
// on its disk), made anew under the tag.
inline fs::path own_program_disk(const std::string& tag) {
    fs::path disk = test_folder("qm-e2e-disk-") / ("own-" + tag);
    let_remove(disk);
    fs::remove_all(disk);
    fs::copy(fs::path(QUILLMERE_SOURCE_DIR) / "data", disk, fs::copy_options::recursive);
    return disk;
}

// The program disk of the current test's runs: a copy of the committed one,
// read-only, so that no run writes into the source tree (and, for anyone
// but root, not into the copy either).
inline std::string program_dir() {
    const fs::path disk = test_folder("qm-e2e-disk-") / "program";
    if (!fs::exists(disk)) {
        fs::copy(fs::path(QUILLMERE_SOURCE_DIR) / "data", disk, fs::copy_options::recursive);
        const auto writes = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        for (const auto& entry : fs::directory_iterator(disk))
            fs::permissions(entry.path(), writes, fs::perm_options::remove);
        fs::permissions(disk, writes, fs::perm_options::remove);
    }
    return disk.string();
}

// Splits a command line at blanks; the tests' paths hold none.
inline std::vector<std::string> split_args(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The environment a run of the program gets: this process's, with HOME,
// TMPDIR and every XDG_ variable pointing into the test's own folders (so
// that no default folder, configuration, cache or drive of the program is
// ever the developer's own), the names in unset removed and the entries of
// set ("NAME=VALUE") added last; QUILLMERE_SYSTEM_SETTINGS is
// machine_settings_file(), never the developer's. HOME and XDG_DATA_HOME are the test's
// folder; the configuration folder holds a user-dirs.dirs that names the
// home's Documents and Pictures, unless the test wrote one itself.
inline std::vector<std::string> test_environment(const std::vector<std::string>& unset = {},
                                                 const std::vector<std::string>& set = {}) {
    const fs::path home = work_dir();
    const fs::path env_dir = environment_dir();
    const std::vector<std::pair<std::string, fs::path>> own = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", env_dir / "config"},
        {"XDG_DATA_HOME", home},
        {"XDG_CACHE_HOME", env_dir / "cache"},
        {"XDG_STATE_HOME", env_dir / "state"},
        {"XDG_RUNTIME_DIR", env_dir / "run"},
        {"TMPDIR", env_dir / "tmp"},
    };
    for (const auto& [name, dir] : own) fs::create_directories(dir);
    fs::permissions(env_dir / "run", fs::perms::owner_all);
    if (!fs::exists(env_dir / "config/user-dirs.dirs"))
        std::ofstream(env_dir / "config/user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    auto named = [](const std::string& entry, const std::vector<std::string>& names) {
        const std::string name = entry.substr(0, entry.find('='));
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return n == name || n.substr(0, n.find('=')) == name; });
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The language comes from the test, never from the machine's locale
        // (LC_MESSAGES=C below: English).
        if (entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0 ||
            entry.rfind("QUILLMERE_SYSTEM_SETTINGS=", 0) == 0 || entry.rfind("LC_ALL=", 0) == 0 ||
            entry.rfind("LC_MESSAGES=", 0) == 0)
            continue;
        if (named(entry, unset) || named(entry, set)) continue;
        env.push_back(entry);
    }
    for (const auto& [name, dir] : own)
        if (!named(name, unset) && !named(name, set)) env.push_back(name + "=" + dir.string());
    if (!named("QUILLMERE_SYSTEM_SETTINGS", unset) && !named("QUILLMERE_SYSTEM_SETTINGS", set))
        env.push_back("QUILLMERE_SYSTEM_SETTINGS=" + machine_settings_file().string());
    if (!named("LC_MESSAGES", unset) && !named("LC_MESSAGES", set)) env.push_back("LC_MESSAGES=C");
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// Runs the executable file with the arguments and the environment env, no
// shell between, standard input from /dev/null and standard output and
// error captured.
inline RunResult spawn_file(const std::string& file, const std::vector<std::string>& args,
                            std::vector<std::string> env) {
    RunResult r;
    std::vector<std::string> argv_text{file};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0) return r;
    if (::pipe(err_pipe) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // Both streams are read together, so neither can fill and stall the run.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_streams = spawned == 0 ? 2 : 0;
    while (open_streams > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    if (spawned != 0) return r;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the program with the arguments in the test's environment
// (test_environment above, with unset and set).
inline RunResult spawn_program(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
                               const std::vector<std::string>& set = {}) {
    return spawn_file(QUILLMERE_BIN, args, test_environment(unset, set));
}

// Runs `quillmere --headless` with a key script and further arguments; the
// drives A: and B: are the test's folder and C: and D: folders in it unless
// args name them, and the virtual printer's printouts go to its "printouts"
// folder.
inline RunResult run_program(const std::string& args, const std::string& keys = "") {
    const fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << keys;
    fs::create_directories(dir / "drive-c");
    fs::create_directories(dir / "drive-d");
    return spawn_program(split_args(
        "--headless --keys " + (dir / "keys.txt").string() + " --program-dir " + program_dir() +
        " --drive A=" + dir.string() + " --drive B=" + dir.string() + " --drive C=" + (dir / "drive-c").string() +
        " --drive D=" + (dir / "drive-d").string() + " --printouts " + (dir / "printouts").string() + " " + args));
}

// Pixel value 0-3 at (x, y) of a raw screen dump.
inline int dump_pixel(const std::string& dump, int x, int y) {
    auto byte = static_cast<unsigned char>(dump[static_cast<std::size_t>(row_offset(y) + x / 4)]);
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace qm::e2e
