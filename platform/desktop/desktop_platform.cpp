#include "platform/desktop/desktop_platform.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace qm {

namespace {
constexpr int AUDIO_RATE = 44100;
constexpr int BELL_HZ = 880;
constexpr int BELL_MS = 150;

// Each CGA pixel is 5:6 on a 4:3 monitor: the largest whole-number scale
// per axis near that shape that fits width x height.
void pixel_scale(int width, int height, int& sx, int& sy) {
    sx = sy = 1;
    for (int k = 1; k <= 20; ++k) {
        const int ky = static_cast<int>(std::lround(1.2 * k));
        if (320 * k <= width && 200 * ky <= height) {
            sx = k;
            sy = ky;
        }
    }
}
}  // namespace

struct DesktopPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_AudioDeviceID audio = 0;
    bool fullscreen = false;
    int speaker_hz = 0;
    bool skip_text = false;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(320 * 200);

    void queue_square(int hz, int ms) {
        if (!audio || hz <= 0 || ms <= 0) return;
        const int count = AUDIO_RATE * ms / 1000;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
        const double period = static_cast<double>(AUDIO_RATE) / hz;
        for (int i = 0; i < count; ++i)
            samples[static_cast<std::size_t>(i)] = std::fmod(i, period) < period / 2 ? 6000 : -6000;
        SDL_QueueAudio(audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
        SDL_PauseAudioDevice(audio, 0);
    }
};

DesktopPlatform::DesktopPlatform(bool windowed) : impl_(std::make_unique<Impl>()) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error("no display found");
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
    // The window starts at the largest scale that fits the display, less
    // room for a title bar.
    SDL_Rect bounds{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &bounds);
    int sx = 1, sy = 1;
    pixel_scale(bounds.w, bounds.h - 40, sx, sy);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    impl_->fullscreen = !windowed;
    if (impl_->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow("Quillmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * sx, 200 * sy, flags);
    if (!impl_->window) {
        std::string err = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error(err);
    }
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_Quit();
        throw std::runtime_error(err);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    // Sound is welcome but not needed: without a device the program runs
    // silently and never waits on it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = AUDIO_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        impl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
}

DesktopPlatform::~DesktopPlatform() {
    if (impl_->audio) SDL_CloseAudioDevice(impl_->audio);
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

void DesktopPlatform::present() {
    raster_to_rgb(video(), video_state(), impl_->pixels.data(), palette_look());
    SDL_UpdateTexture(impl_->texture, nullptr, impl_->pixels.data(), 320 * 4);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    int sx = 1, sy = 1;
    pixel_scale(w, h, sx, sy);
    // The border shows the background colour, as on the monitor.
    std::uint32_t border = pixel_colour(video_state(), 0);
    SDL_SetRenderDrawColor(impl_->renderer, static_cast<Uint8>(border >> 16), static_cast<Uint8>(border >> 8),
                           static_cast<Uint8>(border), 255);
    SDL_RenderClear(impl_->renderer);
    SDL_Rect dest{(w - 320 * sx) / 2, (h - 200 * sy) / 2, 320 * sx, 200 * sy};
    SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, &dest);
    SDL_RenderPresent(impl_->renderer);
}

namespace {

// The scan code a PC keyboard gives for an extended key, or 0.
int extended_scan(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return 72;
        case SDLK_DOWN: return 80;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_PAGEUP: return 73;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_HOME: return 71;
        case SDLK_END: return 79;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        case SDLK_F1: return 59;
        case SDLK_F2: return 60;
        case SDLK_F3: return 61;
        case SDLK_F4: return 62;
        case SDLK_F5: return 63;
        case SDLK_F6: return 64;
        case SDLK_F7: return 65;
        case SDLK_F8: return 66;
        case SDLK_F9: return 67;
        case SDLK_F10: return 68;
        default: return 0;
    }
}

// The keypad as cursor keys (scan code) when Num Lock is off, or as its
// character when on. Returns false for keys that are not on the keypad.
bool keypad_key(SDL_Keycode key, bool num_lock, int& code, int& scan) {
    struct Pad { SDL_Keycode key; char digit; int scan; };
    static constexpr Pad pads[] = {
        {SDLK_KP_7, '7', 71}, {SDLK_KP_8, '8', 72}, {SDLK_KP_9, '9', 73}, {SDLK_KP_4, '4', 75},
        {SDLK_KP_5, '5', 76}, {SDLK_KP_6, '6', 77}, {SDLK_KP_1, '1', 79}, {SDLK_KP_2, '2', 80},
        {SDLK_KP_3, '3', 81}, {SDLK_KP_0, '0', 82}, {SDLK_KP_PERIOD, '.', 83},
    };
    code = -1;
    scan = 0;
    for (const auto& p : pads)
        if (p.key == key) {
            if (num_lock) {
                code = p.digit;
            } else {
                code = 0;
                scan = p.scan;
            }
            return true;
        }
    switch (key) {
        case SDLK_KP_PLUS: code = '+'; return true;
        case SDLK_KP_MINUS: code = '-'; return true;
        case SDLK_KP_MULTIPLY: code = '*'; return true;
        case SDLK_KP_DIVIDE: code = '/'; return true;
        case SDLK_KP_ENTER: code = 13; return true;
        default: return false;
    }
}

}  // namespace

void DesktopPlatform::handle_events(bool block, int timeout_ms) {
    present();
    SDL_Event ev;
    bool have = block ? SDL_WaitEventTimeout(&ev, timeout_ms < 0 ? 250 : timeout_ms) != 0 : SDL_PollEvent(&ev) != 0;
    while (have) {
        switch (ev.type) {
            case SDL_QUIT:
                throw ProgramEnd{0};
            case SDL_WINDOWEVENT:
                present();
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = ev.key.keysym.sym;
                const Uint16 mod = ev.key.keysym.mod;
                if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
                    impl_->fullscreen = !impl_->fullscreen;
                    SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    impl_->skip_text = true;
                    break;
                }
                int code = -1, scan = 0;
                if (keypad_key(key, (keyboard_flags() & NUM_LOCK_FLAG) != 0, code, scan)) {
                    // The keypad's own text event would repeat the key.
                    impl_->skip_text = true;
                    if (code == 0)
                        push_extended_key(static_cast<std::uint8_t>(scan));
                    else
                        push_key(static_cast<std::uint8_t>(code));
                } else if (int s = extended_scan(key)) {
                    push_extended_key(static_cast<std::uint8_t>(s));
                } else if (mod & KMOD_CTRL) {
                    if (key >= SDLK_a && key <= SDLK_z) push_key(static_cast<std::uint8_t>(key - SDLK_a + 1));
                } else {
                    switch (key) {
                        case SDLK_RETURN: push_key(13); break;
                        case SDLK_ESCAPE: push_key(27); break;
                        case SDLK_BACKSPACE: push_key(8); break;
                        case SDLK_TAB: push_key(9); break;
                        default: break;  // printable keys arrive as text
                    }
                }
                break;
            }
            case SDL_TEXTINPUT: {
                if (impl_->skip_text) {
                    impl_->skip_text = false;
                    break;
                }
                // Printable ASCII as typed, with shift and the host's layout.
                for (const char* c = ev.text.text; *c; ++c) {
                    auto b = static_cast<unsigned char>(*c);
                    if (b >= 32 && b < 127) push_key(b);
                }
                break;
            }
            default:
                break;
        }
        have = SDL_PollEvent(&ev) != 0;
    }
}

void DesktopPlatform::host_wait(int timeout_ms) { handle_events(true, timeout_ms); }

void DesktopPlatform::host_poll() { handle_events(false, 0); }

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
