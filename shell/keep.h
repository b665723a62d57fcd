// SPDX-License-Identifier: GPL-3.0-or-later
// No work lost on the way out: how the program answers the host's close
// requests (the window closed, the session ending, the page hidden).
//
// Where someone closed the window and can answer, the program asks its own
// save questions, the editor's and then the book's. Where nobody can (a
// second close while they are up, SIGTERM, SIGHUP, a page going away), the
// unsaved picture and book are written to recovery files on the data disk:
// KEPT0001 onwards with the set's extensions, under a name no file has, so
// the file chooser lists them next time. A close with nothing unsaved ends
// at once.
#pragma once

namespace qm {

struct Program;

// Hands the close handling below to the key service. Called at start-up.
void install_close_handling(Program& p);
bool work_unsaved(Program& p);
// Writes the unsaved picture and book to recovery files, each on the data
// drive in use (else the first drive that takes it), and says where on
// standard error.
void write_recovery_files(Program& p);
// write_recovery_files, and the run's own recovery files removed once their
// work is saved or given up: for a host that keeps the work ahead.
void update_recovery_files(Program& p);
// Tells once, on the command lines and aloud, on which drives in use there
// are recovery files ("There is kept work on drive A:"), and waits for a
// key. Nothing when there are none. Called before the main menu is first
// shown.
void tell_kept_work(Program& p);
// The save questions; true when the run is to end, false when the person
// went on (Escape, or a save that did not happen), with the screen as it was.
bool ask_before_closing(Program& p);

}  // namespace qm
