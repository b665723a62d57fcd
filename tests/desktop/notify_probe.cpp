// SPDX-License-Identifier: GPL-3.0-or-later
// Sends one desktop notification as the program does and prints how it
// went: "bus", "notify-send" or "none".
//
//   notify_probe SUMMARY BODY
#include <cstdio>

#include "platform/window/notify.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    qm::DesktopNotifier notifier;
    switch (notifier.notify(argv[1], argv[2])) {
    case qm::notice_sent::ON_THE_BUS: std::puts("bus"); break;
    case qm::notice_sent::BY_NOTIFY_SEND: std::puts("notify-send"); break;
    case qm::notice_sent::NOT_SENT: std::puts("none"); break;
    }
    return 0;
}
