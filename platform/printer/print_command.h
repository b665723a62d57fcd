// SPDX-License-Identifier: GPL-3.0-or-later
// Handing finished printouts to the system's print command, without a
// shell: the command's words and the file's path are passed as they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qm::printer {

// Splits a command line into words at blanks; '...' and "..." keep blanks
// inside a word. No other character is special.
std::vector<std::string> split_command(const std::string& line);

class PrintCommands {
public:
    explicit PrintCommands(std::function<void(const std::string&)> report) : report_(std::move(report)) {}
    ~PrintCommands();
    PrintCommands(const PrintCommands&) = delete;
    PrintCommands& operator=(const PrintCommands&) = delete;

    // Starts command + file; a command that cannot start is reported.
    void run(const std::vector<std::string>& command, const std::string& file);
    // Reports the commands that have ended with a failure; with wait_ms,
    // waits that long at most for those still running.
    void collect(int wait_ms = 0);

private:
    struct Running {
        int pid;
        std::string name, file;
    };
    std::function<void(const std::string&)> report_;
    std::vector<Running> running_;
};

}  // namespace qm::printer
