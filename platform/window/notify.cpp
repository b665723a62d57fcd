// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/notify.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace qm {

namespace {
// Notifications kept waiting to be reaped at most; more are not started.
constexpr std::size_t MAX_RUNNING = 16;
}  // namespace

DesktopNotifier::~DesktopNotifier() { reap(); }

void DesktopNotifier::reap() {
    std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopNotifier::notify(const std::string& summary, const std::string& body) {
    reap();
    if (running_.size() >= MAX_RUNNING) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its output is no part of the program's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string app = "--app-name=Quillmere", icon = "--icon=document-print";
    std::string program = "notify-send", s = summary, b = body;
    char* argv[] = {program.data(), app.data(), icon.data(), s.data(), b.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, "notify-send", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    running_.push_back(pid);
    return true;
}

}  // namespace qm
