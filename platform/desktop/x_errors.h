// SPDX-License-Identifier: GPL-3.0-or-later
// X protocol errors that do not end the run.
//
// Xlib's own handler ends the process on any protocol error, such as a
// request about a window the server has already let go of while the window
// closes. That would end the program with a child's picture unsaved, so
// while the window is open an error is told on standard error and the run
// goes on. Only where the window is an X11 one (libX11 already loaded by
// SDL); elsewhere it does nothing.
#pragma once

namespace qm {

class XErrorGuard {
public:
    XErrorGuard();
    ~XErrorGuard();
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;

private:
    void* lib_ = nullptr;       // libX11, held while its handler is ours
    void* previous_ = nullptr;  // the handler before ours, put back at the end
};

}  // namespace qm
