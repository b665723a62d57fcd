// SPDX-License-Identifier: GPL-3.0-or-later
// The session asking the program to end: SIGTERM (a log-out, a shutdown),
// SIGHUP (the terminal or the session gone) and SIGINT (Ctrl+C where it was
// started). Nobody is there to answer a question then, so each becomes a
// close request that keeps the work (CloseRequest::end).
#pragma once

namespace qm {

// Installs the handlers, which only note that a signal came; the wait for
// events is cut short by it (no SA_RESTART).
void watch_end_signals();
// True once one of the signals has come.
bool end_signalled();

}  // namespace qm
