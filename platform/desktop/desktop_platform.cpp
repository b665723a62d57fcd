// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_platform.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/desktop/end_signals.h"
#include "platform/desktop/frame.h"
#include "platform/desktop/key_translation.h"
#include "platform/desktop/window_icon.h"

namespace qm {

namespace {
constexpr int AUDIO_RATE = 44100;
constexpr int BELL_HZ = 880;
constexpr int BELL_MS = 150;
// Room left for a title bar when the window is sized to the display.
constexpr int TITLE_BAR = 40;
// How long the sound device stays open after its last sound. A device that
// is open wakes the processor to play silence, so it is closed when the
// program is quiet and opened again for the next sound.
constexpr Uint64 AUDIO_IDLE_MS = 1000;
// One frame of a 60 Hz display.
constexpr Uint64 POLL_FRAME_MS = 16;
// How often a program waiting for a key looks for an ending signal that
// did not cut its wait short.
constexpr int END_SIGNAL_CHECK_MS = 1000;

// The icon from a PNG file (the launcher's own icon); the window keeps
// SDL's when it cannot be read.
void set_window_icon(SDL_Window* window, const std::string& png) {
    if (png.empty()) return;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    if (!read_png_rgba(png, pixels, w, h)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The sound library, when the host's audio goes through it, reports every
// missing card on standard error; those lines tell a user nothing. It is
// loaded by SDL on demand, so it is reached here the same way.
using alsa_error_handler = void (*)(const char*, int, const char*, int, const char*, ...);
void alsa_silent(const char*, int, const char*, int, const char*, ...) {}

void* quieten_alsa() {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    using setter = int (*)(alsa_error_handler);
    if (auto set = reinterpret_cast<setter>(dlsym(lib, "snd_lib_error_set_handler"))) set(alsa_silent);
    return lib;
}

}  // namespace

struct DesktopPlatform::Impl {
    SDL_Window* window = nullptr;
    // The picture is drawn into the window's own image when it has one of
    // 32-bit pixels, else through an SDL renderer.
    bool own_image = false;
    SDL_Surface* image = nullptr;  // the window's image last drawn into
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_AudioDeviceID audio = 0;  // 0 while closed
    bool audio_failed = false;    // no device could be opened: sound is off
    Uint64 audio_until = 0;       // SDL ticks when the queued sound ends
    void* alsa = nullptr;
    bool fullscreen = false;
    SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200};  // x, y: where it opens
    int speaker_hz = 0;
    KeyTranslator keys;
    // What the window shows now; a present with nothing new is skipped.
    bool shown = false;
    Uint64 presented_at = 0;  // SDL ticks of the last look at the picture
    VideoMemory shown_video{};
    VideoState shown_state{};

    // Sound is welcome but not needed: without a device the program runs
    // silently and never waits on it.
    bool open_audio() {
        if (audio) return true;
        if (audio_failed) return false;
        if (!alsa) alsa = quieten_alsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec want{}, have{};
            want.freq = AUDIO_RATE;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio) return true;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        audio_failed = true;
        std::fputs("quillmere: no sound device; sound is off\n", stderr);
        return false;
    }

    void close_audio() {
        if (!audio) return;
        SDL_CloseAudioDevice(audio);
        audio = 0;
        // The sound system's own threads go with it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void queue_square(int hz, int ms) {
        if (hz <= 0 || ms <= 0 || !open_audio()) return;
        const int count = AUDIO_RATE * ms / 1000;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
        const double period = static_cast<double>(AUDIO_RATE) / hz;
        for (int i = 0; i < count; ++i)
            samples[static_cast<std::size_t>(i)] = std::fmod(i, period) < period / 2 ? 6000 : -6000;
        SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
        audio_until = std::max(audio_until, SDL_GetTicks64()) + static_cast<Uint64>(ms);
        SDL_PauseAudioDevice(audio, 0);
    }

    // Milliseconds until the quiet device is to be closed (0: now), or -1
    // when it is closed.
    int audio_close_in() const {
        if (!audio) return -1;
        const Uint64 now = SDL_GetTicks64(), at = audio_until + AUDIO_IDLE_MS;
        return now >= at ? 0 : static_cast<int>(at - now);
    }

    void settle_audio() {
        if (audio_close_in() == 0) close_audio();
    }

    // The display the window is on, as a rectangle of the desktop.
    SDL_Rect display_bounds() const {
        SDL_Rect r{0, 0, 1280, 1024};
        int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
        if (index < 0) index = 0;
        SDL_GetDisplayBounds(index, &r);
        return r;
    }

    // Covers the whole display: borderless, at its corner, at its size.
    void cover_display() {
        SDL_SetWindowBordered(window, SDL_FALSE);
        place_on_display();
        SDL_RaiseWindow(window);
        corrections = MAX_CORRECTIONS;
    }

    void place_on_display() {
        const SDL_Rect b = display_bounds();
        SDL_SetWindowPosition(window, b.x, b.y);
        SDL_SetWindowSize(window, b.w, b.h);
    }

    // A window manager may place the window while it still allows for the
    // frame just taken away; a full-screen window that has moved or shrunk
    // since is put back, a few times at most so as never to fight it.
    static constexpr int MAX_CORRECTIONS = 3;
    int corrections = 0;
    void keep_covering() {
        if (!fullscreen || corrections <= 0) return;
        const SDL_Rect b = display_bounds();
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        if (x == b.x && y == b.y && w == b.w && h == b.h) return;
        --corrections;
        place_on_display();
    }

    // Chooses how to draw; false when there is no way.
    bool choose_drawing() {
        // A 320 x 200 picture needs no graphics card: the window's own image,
        // shared with the display server, starts fastest, in the least
        // memory, and lets a change be sent alone. SDL_RENDER_DRIVER may ask
        // for a renderer instead; any renderer SDL can make is the fallback.
        const bool renderer_asked = std::getenv("SDL_RENDER_DRIVER") != nullptr;
        if (!renderer_asked) {
            SDL_Surface* s = SDL_GetWindowSurface(window);
            own_image = s && s->format->BytesPerPixel == 4;
            if (own_image) return true;
        }
        return make_renderer(renderer_asked);
    }

    bool make_renderer(bool asked) {
        own_image = false;
        if (!asked) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer && asked) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        return renderer != nullptr;
    }

    // Draws into the window's image what changed since shown_video, or all
    // of it; false when the window has no image now.
    bool draw_own_image(const VideoMemory& video, const VideoState& state, PaletteLook look, bool only_changes) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s || s->format->BytesPerPixel != 4) return false;
        // A new image (the window was resized) is drawn whole.
        if (s != image) only_changes = false;
        image = s;
        const Placement at = place_picture(s->w, s->h);
        std::uint32_t colours[4];
        for (int v = 0; v < 4; ++v) {
            const std::uint32_t c = pixel_colour(state, v, look);
            colours[v] =
                SDL_MapRGB(s->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c));
        }
        const FrameBuffer frame{static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
        if (!only_changes) {
            // The border shows the background colour, as on the monitor.
            fill_frame(frame, colours[0]);
            draw_picture(frame, at, video, colours, WHOLE_RASTER);
            SDL_UpdateWindowSurface(window);
            return true;
        }
        const WindowRect r = draw_picture(frame, at, video, colours, changed_pixels(shown_video, video));
        if (r.w > 0 && r.h > 0) {
            const SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
        }
        return true;
    }

    // Through a renderer the picture is scaled here too, into a texture of
    // the window's size, so that every way of drawing follows the one
    // scale rule, pixel for pixel.
    int texture_w = 0, texture_h = 0;
    void draw_with_renderer(const VideoMemory& video, const VideoState& state, PaletteLook look) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (!texture || w != texture_w || h != texture_h) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
            texture_w = w;
            texture_h = h;
            if (!texture) return;
        }
        void* pixels_out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels_out, &pitch) != 0) return;
        std::uint32_t colours[4];
        for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(state, v, look);
        const FrameBuffer frame{static_cast<std::uint32_t*>(pixels_out), w, h, pitch / 4};
        fill_frame(frame, colours[0]);
        draw_picture(frame, place_picture(w, h), video, colours, WHOLE_RASTER);
        SDL_UnlockTexture(texture);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

DesktopPlatform::DesktopPlatform(bool windowed, const WindowLook& look) : impl_(std::make_unique<Impl>()) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error("no display found");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SIGTERM, SIGHUP and SIGINT are the program's own (close requests, so
    // the work is kept), not SDL's (which would end the run at once).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    watch_end_signals();
    // The window's class, so that a dock groups each set's windows with
    // its own launcher (StartupWMClass in the .desktop files).
    if (!look.window_class.empty()) {
        // SDL reads these from the environment when it makes the window; a
        // class the user chose stays.
        ::setenv("SDL_VIDEO_X11_WMCLASS", look.window_class.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", look.window_class.c_str(), 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    // Without a display SDL falls back to drivers that show nothing; a
    // window nobody can see would wait for keys nobody can type.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_Quit();
        throw std::runtime_error("no display found");
    }
    // The window is the largest scale that fits the display, less room for
    // a title bar.
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Placement fit = place_picture(usable.w, usable.h - TITLE_BAR);
    impl_->windowed.w = fit.w;
    impl_->windowed.h = fit.h;
    impl_->fullscreen = !windowed;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect at = impl_->windowed;
    if (impl_->fullscreen) {
        flags |= SDL_WINDOW_BORDERLESS;
        at = impl_->display_bounds();
    }
    impl_->window =
        SDL_CreateWindow(look.title.empty() ? "Quillmere" : look.title.c_str(), at.x, at.y, at.w, at.h, flags);
    if (!impl_->window) {
        std::string err = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error(err);
    }
    set_window_icon(impl_->window, look.icon_png);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!impl_->choose_drawing()) {
        std::string err = SDL_GetError();
        if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw std::runtime_error(err);
    }
    // Without a window manager nobody gives the window the keyboard.
    SDL_RaiseWindow(impl_->window);
    SDL_SetWindowInputFocus(impl_->window);
    SDL_ShowCursor(SDL_DISABLE);
    // Only keys and the window's own events wake the program.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
                        SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();
}

DesktopPlatform::~DesktopPlatform() {
    impl_->close_audio();
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
    if (impl_->alsa) dlclose(impl_->alsa);
}

void DesktopPlatform::present() {
    Impl& m = *impl_;
    m.presented_at = SDL_GetTicks64();
    const bool colours_kept = m.shown && same_colours(m.shown_state, video_state());
    if (colours_kept && m.shown_video == video()) return;
    if (!(m.own_image && m.draw_own_image(video(), video_state(), palette_look(), colours_kept))) {
        // The window lost its image: a renderer takes over from here.
        if (!m.renderer && !m.make_renderer(false)) return;
        m.draw_with_renderer(video(), video_state(), palette_look());
    }
    m.shown = true;
    m.shown_video = video();
    m.shown_state = video_state();
}

void DesktopPlatform::toggle_display() {
    Impl& m = *impl_;
    if (m.fullscreen) {
        // Back to the window's last size, centred: a window manager that
        // counts the position from the frame would otherwise walk it
        // across the display one title bar at a time.
        int index = SDL_GetWindowDisplayIndex(m.window);
        if (index < 0) index = 0;
        SDL_SetWindowBordered(m.window, SDL_TRUE);
        SDL_SetWindowSize(m.window, m.windowed.w, m.windowed.h);
        SDL_SetWindowPosition(m.window, SDL_WINDOWPOS_CENTERED_DISPLAY(index), SDL_WINDOWPOS_CENTERED_DISPLAY(index));
    } else {
        SDL_GetWindowSize(m.window, &m.windowed.w, &m.windowed.h);
        m.cover_display();
    }
    m.fullscreen = !m.fullscreen;
    m.shown = false;
}

void DesktopPlatform::handle_event(const SDL_Event& ev) {
    switch (ev.type) {
    // The window's close button or Alt+F4: the program asks its save
    // questions, or ends at once when nothing is unsaved.
    case SDL_QUIT: request_close(CloseRequest::ask); break;
    case SDL_WINDOWEVENT:
        // Shown, uncovered, resized or moved to another display: the
        // picture is drawn again at once.
        if (ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && impl_->fullscreen) impl_->cover_display();
        if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            impl_->keep_covering();
        impl_->shown = false;
        break;
    case SDL_DISPLAYEVENT:
        if (impl_->fullscreen) impl_->cover_display();
        impl_->shown = false;
        break;
    case SDL_KEYDOWN: {
        const KeyDown key{ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0};
        const KeyResult r = impl_->keys.key_down(key, (keyboard_flags() & NUM_LOCK_FLAG) != 0);
        if (r.action == KeyAction::toggle_display) toggle_display();
        if (r.action == KeyAction::toggle_num_lock)
            set_keyboard_flags(static_cast<std::uint8_t>(keyboard_flags() ^ NUM_LOCK_FLAG));
        for (std::uint8_t c : r.codes) push_key(c);
        break;
    }
    case SDL_TEXTINPUT:
        for (std::uint8_t c : impl_->keys.text(ev.text.text)) push_key(c);
        break;
    default: break;
    }
}

void DesktopPlatform::host_wait(int timeout_ms) {
    present();
    // Sleeps on the host's events until a key arrives or the time is up;
    // other events (the window uncovered, resized) are served on the way.
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        if (end_signalled()) request_close(CloseRequest::end);
        if (close_request() != CloseRequest::none) return;
        // A signal cuts the host's wait short; the longest wait is bounded
        // all the same, in case it arrives just before the wait begins.
        int wait = END_SIGNAL_CHECK_MS;
        if (timeout_ms >= 0) {
            const Uint64 passed = SDL_GetTicks64() - start;
            if (passed >= static_cast<Uint64>(timeout_ms)) return;
            wait = std::min(wait, timeout_ms - static_cast<int>(passed));
        }
        // Waking to close the sound device once it has been quiet.
        const int close_in = impl_->audio_close_in();
        if (close_in >= 0 && (wait < 0 || close_in + 1 < wait)) wait = close_in + 1;
        SDL_Event ev;
        const bool have = SDL_WaitEventTimeout(&ev, wait) != 0;
        impl_->settle_audio();
        if (have) {
            handle_event(ev);
            while (SDL_PollEvent(&ev)) handle_event(ev);
            present();
            if (!keys_empty() || close_request() != CloseRequest::none) return;
        }
    }
}

void DesktopPlatform::host_poll() {
    if (end_signalled()) request_close(CloseRequest::end);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle_event(ev);
    // A program that polls is busy (loading its files, say) and may change
    // the picture many times between two frames of the display; it is
    // drawn at most once a frame then. Every wait for a key draws it.
    if (SDL_GetTicks64() - impl_->presented_at >= POLL_FRAME_MS) present();
}

void DesktopPlatform::host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::time_t secs = ts.tv_sec;
    std::tm local{};
    localtime_r(&secs, &local);
    ms_since_midnight = (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                        ts.tv_nsec / 1000000;
    day = static_cast<std::int64_t>(local.tm_year) * 400 + local.tm_yday;
}

void DesktopPlatform::busy_wait_units(int units) {
    if (impl_->speaker_hz > 0) impl_->queue_square(impl_->speaker_hz, units * 10);
    if (impl_->audio) SDL_Delay(static_cast<Uint32>(units * 10));
}

void DesktopPlatform::speaker_on(int frequency_hz) { impl_->speaker_hz = frequency_hz; }

void DesktopPlatform::speaker_off() { impl_->speaker_hz = 0; }

void DesktopPlatform::ring_bell() { impl_->queue_square(BELL_HZ, BELL_MS); }

}  // namespace qm
