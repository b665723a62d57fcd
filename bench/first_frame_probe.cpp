// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the program with LD_PRELOAD by desktop_start.sh: notes when the
// window last drew (through a renderer or into its own image) before the program first sat waiting for a key (its first
// frame, the main menu), with the memory and threads it had then, writes
// them to $QM_PROBE_OUT and ends the program.
//
//   QM_PROBE_T0   the launch time, nanoseconds of CLOCK_REALTIME
//   QM_PROBE_OUT  the file for one line: "first_frame_ms rss_kb peak_kb threads"
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long last_present_ns = 0;

long status_field(const char* name) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
    std::fclose(f);
    return value;
}

[[noreturn]] void report() {
    const char* t0 = std::getenv("QM_PROBE_T0");
    const char* out = std::getenv("QM_PROBE_OUT");
    const long long start = t0 ? std::atoll(t0) : 0;
    if (std::FILE* f = out ? std::fopen(out, "w") : nullptr) {
        std::fprintf(f, "%lld %ld %ld %ld\n", (last_present_ns - start) / 1000000, status_field("VmRSS"),
                     status_field("VmHWM"), status_field("Threads"));
        std::fclose(f);
    }
    _exit(0);
}

// The real function: the next definition after this probe, or, when SDL
// came in with the program's desktop module (loaded on its own, out of the
// global search), SDL's own.
template <class F>
F next(const char* name) {
    if (void* real = dlsym(RTLD_NEXT, name)) return reinterpret_cast<F>(real);
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    return reinterpret_cast<F>(sdl ? dlsym(sdl, name) : nullptr);
}

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
    static auto real = next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    last_present_ns = now_ns();
}

int SDL_UpdateWindowSurface(void* window) {
    static auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    last_present_ns = now_ns();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static auto real = next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    last_present_ns = now_ns();
    return result;
}

int SDL_WaitEvent(void* event) {
    if (last_present_ns) report();
    static auto real = next<int (*)(void*)>("SDL_WaitEvent");
    return real(event);
}

int SDL_WaitEventTimeout(void* event, int timeout) {
    if (last_present_ns) report();
    static auto real = next<int (*)(void*, int)>("SDL_WaitEventTimeout");
    return real(event, timeout);
}
}
