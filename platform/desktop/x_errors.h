// SPDX-License-Identifier: GPL-3.0-or-later
// X protocol errors that do not end the run.
//
// Xlib's own handler ends the process on any protocol error, such as a
// request about a window the server has already let go of while the window
// closes. That would end the program with a child's picture unsaved, so an
// error is told on standard error and the run goes on.
//
// The handler is Xlib's one for the whole process, and every display
// connection SDL opens takes the handler it finds when it opens, and puts
// that one back before it closes its connections (whose last errors are read
// only then). So ours is set before SDL opens a display and is never taken
// away: the process keeps it to its end.
#pragma once

namespace qm {

enum class XErrorGuard {
    GUARDED,  // X protocol errors are told and the run goes on
    NO_XLIB,  // no libX11 to guard (the window is not an X11 one)
};

// Sets the process's X error handler to one that tells and goes on. Call
// before the display is opened; calling it again changes nothing.
XErrorGuard guard_x_errors();

}  // namespace qm
