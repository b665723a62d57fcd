// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/x_errors.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

namespace qm {

namespace {

using x_error_handler = int (*)(Display*, XErrorEvent*);
using x_set_error_handler = x_error_handler (*)(x_error_handler);

// Swaps Xlib's process-wide error handler for one that prints a line and returns, for as long as a
// guard object lives. The constructor looks the setter up in a libX11 already in the process and
// keeps the old handler; the destructor puts it back.
int tell_x_error(Display*, XErrorEvent* event) {
    std::fprintf(stderr, "quillmere: the display refused a request (error %d, request %d); going on\n",
                 event ? event->error_code : 0, event ? event->request_code : 0);
    return 0;
}

}  // namespace

XErrorGuard guard_x_errors() {
    // The library SDL loads for an X11 window (the same file, so the same
    // copy); it stays loaded to the end of the process, as the handler does.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!lib) return XErrorGuard::NO_XLIB;
    const auto set = reinterpret_cast<x_set_error_handler>(dlsym(lib, "XSetErrorHandler"));
    if (set) set(tell_x_error);
    dlclose(lib);
    return set ? XErrorGuard::GUARDED : XErrorGuard::NO_XLIB;
}

}  // namespace qm
