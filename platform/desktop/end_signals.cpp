// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/end_signals.h"

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace qm {

namespace {

// The one piece of state outside the program's records: a signal handler
// can reach nothing else, and may only set a flag of this type. It is set,
// never cleared, and read by the front end when it wakes.
volatile std::sig_atomic_t end_signal_seen = 0;

extern "C" void note_end_signal(int) { end_signal_seen = 1; }

}  // namespace

void watch_end_signals() {
    struct sigaction action {};
    action.sa_handler = note_end_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

bool end_signalled() { return end_signal_seen != 0; }

}  // namespace qm
