// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into the program with LD_PRELOAD by desktop_key_to_voice.sh: for
// every key the program takes from SDL while its sound is quiet, the time
// until the sound device is handed the first sample that is not silence,
// one line each, appended to $QM_PROBE_OUT: "open US" when the device was
// open at the key, "closed US" when the program had to open it. A key that
// comes while something still sounds is not timed.
//
// A sample's time is when it plays: the device's callback hands over the
// block holding it while the block before it plays, so it plays a period
// after the hand-over, plus its place in the block at the device's rate.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// SDL_Event's type field and the key event types (SDL_KEYDOWN, SDL_TEXTINPUT).
constexpr std::uint32_t KEY_DOWN = 0x300;
constexpr std::uint32_t TEXT_INPUT = 0x303;

// The layout of SDL_AudioSpec (SDL 2).
using audio_callback = void (*)(void*, std::uint8_t*, int);
struct AudioSpec {
    int freq;
    std::uint16_t format;
    std::uint8_t channels;
    std::uint8_t silence;
    std::uint16_t samples;
    std::uint16_t padding;
    std::uint32_t size;
    audio_callback callback;
    void* userdata;
};

long long now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// SDL's own function: SDL comes with the desktop module, loaded on its
// own, so it is looked up in SDL's library rather than after this one.
template <class F>
F next(const char* name) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* found = sdl ? dlsym(sdl, name) : dlsym(RTLD_NEXT, name);
    return reinterpret_cast<F>(found);
}

// The key being timed (0: none) and whether the device was open at it.
std::atomic<long long> key_at_ns{0};
std::atomic<bool> key_open{false};
std::atomic<bool> device_open{false};
// The device's last block was silence, or no block has been asked for
// since it opened.
std::atomic<bool> quiet{true};
audio_callback real_callback = nullptr;
int rate = 44100;
int period = 0;  // samples a block
void* real_userdata = nullptr;

void write_line(const char* what, long long us) {
    const char* out = std::getenv("QM_PROBE_OUT");
    const int fd = out ? ::open(out, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    if (fd < 0) return;
    char line[48];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, us);
    if (n > 0) (void)!::write(fd, line, static_cast<std::size_t>(n));
    ::close(fd);
}

void probe_callback(void* userdata, std::uint8_t* stream, int bytes) {
    (void)userdata;
    real_callback(real_userdata, stream, bytes);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    int first = 0;
    while (first < bytes / 2 && samples[first] == 0) ++first;
    const bool sound = first < bytes / 2;
    long long at = key_at_ns.load();
    // The block handed over plays once the block before it has played, a
    // period from now, and the sample its place in the block after that.
    if (sound && at != 0 && key_at_ns.compare_exchange_strong(at, 0))
        write_line(key_open.load() ? "open" : "closed",
                   (now_ns() - at) / 1000 + static_cast<long long>(period + first) * 1000000 / rate);
    quiet.store(!sound);
}

int noted(int have, const void* event) {
    if (have && event) {
        const std::uint32_t type = *static_cast<const std::uint32_t*>(event);
        if ((type == KEY_DOWN || type == TEXT_INPUT) && key_at_ns.load() == 0 && quiet.load()) {
            key_open.store(device_open.load());
            key_at_ns.store(now_ns());
        }
    }
    return have;
}

}  // namespace

extern "C" {

std::uint32_t SDL_OpenAudioDevice(const char* device, int iscapture, const AudioSpec* desired, AudioSpec* obtained,
                                  int allowed_changes) {
    static auto real =
        next<std::uint32_t (*)(const char*, int, const AudioSpec*, AudioSpec*, int)>("SDL_OpenAudioDevice");
    AudioSpec asked = *desired;
    real_callback = asked.callback;
    real_userdata = asked.userdata;
    if (asked.freq > 0) rate = asked.freq;
    period = asked.samples;
    asked.callback = probe_callback;
    quiet.store(true);
    const std::uint32_t id = real(device, iscapture, &asked, obtained, allowed_changes);
    device_open.store(id != 0);
    return id;
}

void SDL_CloseAudioDevice(std::uint32_t id) {
    static auto real = next<void (*)(std::uint32_t)>("SDL_CloseAudioDevice");
    real(id);
    device_open.store(false);
    quiet.store(true);
}

#include "sdl_event_hooks.h"
}
