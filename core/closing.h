// SPDX-License-Identifier: GPL-3.0-or-later
// Serving the host's close requests (platform.h's CloseRequest) from the
// key service, where the program waits for a person anyway.
#pragma once

namespace qm {

struct Program;

// Serves a pending close request: keeps the work in recovery files, asks
// the save questions or ends the run (throws ProgramEnd). Returns when the
// run goes on. A window close with nothing unsaved ends at once.
void serve_close_request(Program& p);

// Where the host keeps the work ahead (a browser tab may be closed with
// no time to write anything), brings the recovery files up to date. Called
// whenever the program is about to wait for a key.
void keep_work_ahead(Program& p);

}  // namespace qm
