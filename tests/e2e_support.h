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
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace qm::e2e {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The current test's folder, made empty on first use and removed when the
// test process ends (CTest runs every test in a process of its own).
inline fs::path work_dir() {
    struct Folder {
        fs::path path;
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) fs::remove_all(path, ignored);
        }
    };
    static Folder folder;
    fs::path p = fs::temp_directory_path() / test::temp_name("qm-e2e-", "");
    if (folder.path != p) {
        if (!folder.path.empty()) fs::remove_all(folder.path);
        fs::remove_all(p);
        fs::create_directories(p);
        folder.path = p;
    }
    return p;
}

// The program disk as built.
inline std::string program_dir() { return std::string(QUILLMERE_SOURCE_DIR) + "/data"; }

// Splits a command line at blanks; the tests' paths hold none.
inline std::vector<std::string> split_args(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Runs the program file with the arguments, no shell between, standard
// input from /dev/null and standard output and error captured. The
// environment is this process's with HOME and XDG_DATA_HOME set to the
// test's folder (so default drives land there) and the names in unset
// removed.
inline RunResult spawn_program(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
    RunResult r;
    const std::string home = work_dir().string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "HOME" || name == "XDG_DATA_HOME") continue;
        if (std::find(unset.begin(), unset.end(), name) != unset.end()) continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_DATA_HOME=" + home);
    std::vector<std::string> argv_text{QUILLMERE_BIN};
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

// Runs `quillmere --headless` with a key script and further arguments; the
// drives A: and B: are the test's folder unless args name them, and the
// virtual printer's printouts go to its "printouts" folder.
inline RunResult run_program(const std::string& args, const std::string& keys = "") {
    const fs::path dir = work_dir();
    std::ofstream(dir / "keys.txt") << keys;
    return spawn_program(split_args("--headless --keys " + (dir / "keys.txt").string() + " --program-dir " +
                                    program_dir() + " --drive A=" + dir.string() + " --drive B=" + dir.string() +
                                    " --printouts " + (dir / "printouts").string() + " " + args));
}

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixel value 0-3 at (x, y) of a raw screen dump.
inline int dump_pixel(const std::string& dump, int x, int y) {
    auto byte = static_cast<unsigned char>(dump[static_cast<std::size_t>(row_offset(y) + x / 4)]);
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace qm::e2e
