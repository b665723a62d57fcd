// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the program with LD_PRELOAD by desktop_key_to_pixel.sh: for
// every key the program takes from SDL, the time until the window next
// shows a change, one line of microseconds each, appended to $QM_PROBE_OUT.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// SDL_Event's type field and the key event types (SDL_KEYDOWN, SDL_TEXTINPUT).
constexpr std::uint32_t KEY_DOWN = 0x300;
constexpr std::uint32_t TEXT_INPUT = 0x303;

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long key_at_ns = 0;  // the key being answered, 0 when none

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void shown() {
    if (!key_at_ns) return;
    const long long us = (now_ns() - key_at_ns) / 1000;
    key_at_ns = 0;
    const char* out = std::getenv("QM_PROBE_OUT");
    const int fd = out ? ::open(out, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    if (fd < 0) return;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", us);
    if (n > 0) (void)!::write(fd, line, static_cast<std::size_t>(n));
    ::close(fd);
}

int noted(int have, const void* event) {
    if (have && event) {
        const std::uint32_t type = *static_cast<const std::uint32_t*>(event);
        if ((type == KEY_DOWN || type == TEXT_INPUT) && !key_at_ns) key_at_ns = now_ns();
    }
    return have;
}

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
    static auto real = next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    shown();
}

int SDL_UpdateWindowSurface(void* window) {
    static auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    shown();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static auto real = next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    shown();
    return result;
}

#include "sdl_event_hooks.h"
}
