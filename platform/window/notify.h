// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a parent on the desktop where a printout went, or that a settings
// file could not all be used: a desktop notification. It is asked for on
// the session bus (org.freedesktop.Notifications.Notify through libdbus-1,
// loaded when the first notification is sent, so that a machine without
// it still runs), else through notify-send where that is installed. The
// program waits for neither beyond a short bound (BUS_WAIT_MS).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qm {

// How a notification went.
enum class notice_sent {
    ON_THE_BUS,      // the Notify call went out on the session bus
    BY_NOTIFY_SEND,  // notify-send was started with it
    NOT_SENT,        // neither: no bus and no notify-send (or too many running)
};

// The longest the program waits for the session bus to take it on (once,
// at the first notification).
inline constexpr int BUS_WAIT_MS = 1000;

class DesktopNotifier {
public:
    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows the notification, with the icon named by its freedesktop name.
    notice_sent notify(const std::string& summary, const std::string& body, const std::string& icon = "document-print");

private:
    struct SessionBus;
    // The connection to the session bus; none before the first
    // notification and after the bus could not be used (then notify-send
    // is used for the rest of the run).
    std::unique_ptr<SessionBus> bus_;
    bool bus_failed_ = false;
    // Notifications started through notify-send and not yet reaped (each
    // ends on its own).
    std::vector<pid_t> running_;
    void reap();
    bool by_notify_send(const std::string& summary, const std::string& body, const std::string& icon);
};

}  // namespace qm
