// SPDX-License-Identifier: GPL-3.0-or-later
// Provokes X protocol errors: an event sent to a window that does not
// exist, on the desktop front end's own display connection (answered while
// the window is open, and left pending as the front end closes it), and on
// a connection that lives past the front end and is read only when it
// closes, after SDL has put back the handler it found. Ends with status 0
// and "ok" when the run goes on through all three; Xlib's own handler would
// end it with status 1.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

#include "platform/desktop/desktop_platform.h"

namespace {

// No client is given this id: the top of the 29-bit id space.
constexpr Window NO_SUCH_WINDOW = 0x1fffffff;

void send_to_no_window(Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = NO_SUCH_WINDOW;
    event.xclient.format = 32;
    XSendEvent(display, NO_SUCH_WINDOW, False, NoEventMask, &event);
}

Display* front_end_display() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (!window) continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
    }
    return nullptr;
}

}  // namespace

int main() {
    auto platform = std::make_unique<qm::DesktopPlatform>(true);
    Display* display = front_end_display();
    if (!display) {
        std::puts("the window is not an X11 one");
        return 2;
    }
    send_to_no_window(display);
    XSync(display, False);
    send_to_no_window(display);
    Display* later = XOpenDisplay(nullptr);
    if (!later) {
        std::puts("no second connection to the display");
        return 2;
    }
    send_to_no_window(later);
    XFlush(later);
    platform.reset();
    XCloseDisplay(later);
    std::puts("ok");
    return 0;
}
