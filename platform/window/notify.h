// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a parent on the desktop where a printout went: a desktop
// notification through notify-send, where it is installed. The program
// never waits for it.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace qm {

class DesktopNotifier {
public:
    DesktopNotifier() = default;
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows the notification; false when notify-send could not be started.
    bool notify(const std::string& summary, const std::string& body);

private:
    // Notifications started and not yet reaped (each ends on its own).
    std::vector<pid_t> running_;
    void reap();
};

}  // namespace qm
