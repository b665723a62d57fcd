// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer/print_command.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program; handing it to the spawn gives the print command
// this process's environment.
extern char** environ;

namespace qm::printer {

// One pass over the line: quote holds the mark that is open, so the other kind of mark is plain
// text inside it. A mark may open in mid-word: a"b c"d gives the single word ab cd. A quote never
// closed runs to the end of the line.
std::vector<std::string> split_command(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set by the mark itself, so that '' gives an empty word instead of none.
            in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

PrintCommands::~PrintCommands() { collect(5000); }

void PrintCommands::run(const std::vector<std::string>& command, const std::string& file) {
    if (command.empty()) return;
    std::vector<std::string> words = command;
    words.push_back(file);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the strings of words, which must not change or go away before the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the command up in PATH and returns the error number itself, so rc, not errno, goes to
    // strerror.
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (report_)
            report_("the print command " + command[0] + " could not start (" + std::strerror(rc) + "); " + file +
                    " was not printed");
        return;
    }
    running_.push_back({static_cast<int>(pid), command[0], file});
}

// Polls each child without blocking, then sleeps 10 ms and polls again until none is left or
// wait_ms is used up. With 0 there is one pass and no sleep.
void PrintCommands::collect(int wait_ms) {
    for (int waited = 0;; waited += 10) {
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            const pid_t done = ::waitpid(it->pid, &status, WNOHANG);
            if (done == 0) {
                ++it;
                continue;
            }
            // The order matters: status is filled in only when waitpid returned a child.
            const bool failed = done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
            if (failed && report_) {
                std::string how = done < 0            ? std::string("was lost")
                                  : WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                                      : std::string("was stopped by a signal");
                report_("the print command " + it->name + " " + how + "; " + it->file + " may not have been printed");
            }
            it = running_.erase(it);
        }
        if (running_.empty() || waited >= wait_ms) return;
        ::usleep(10000);
    }
}

}  // namespace qm::printer
