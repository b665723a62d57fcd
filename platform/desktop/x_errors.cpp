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

x_set_error_handler setter(void* lib) {
    return lib ? reinterpret_cast<x_set_error_handler>(dlsym(lib, "XSetErrorHandler")) : nullptr;
}

}  // namespace

XErrorGuard::XErrorGuard() {
    // Only a libX11 that SDL has loaded: the guard never loads it itself.
    lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    const x_set_error_handler set = setter(lib_);
    if (!set) {
        // RTLD_NOLOAD still takes a reference when it finds the library, so it is given back here;
        // a null lib_ tells the destructor there is nothing to undo.
        if (lib_) dlclose(lib_);
        lib_ = nullptr;
        return;
    }
    previous_ = reinterpret_cast<void*>(set(tell_x_error));
}

XErrorGuard::~XErrorGuard() {
    if (!lib_) return;
    if (const x_set_error_handler set = setter(lib_)) set(reinterpret_cast<x_error_handler>(previous_));
    dlclose(lib_);
}

}  // namespace qm
