// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_platform.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/desktop/end_signals.h"
#include "platform/desktop/espeak_voice.h"
#include "platform/desktop/key_translation.h"
#include "platform/desktop/window_icon.h"
#include "platform/desktop/x_errors.h"
#include "platform/window/frame.h"
#include "platform/window/panel_view.h"

namespace qm {

namespace {
constexpr int AUDIO_RATE = 44100;
// Samples the sound device asks for at a time: 5.8 ms at AUDIO_RATE, so a
// sound begun at a key plays within about two of them (the block being
// played, then its own), well inside the 15 ms a voice is to answer in.
constexpr int AUDIO_PERIOD_SAMPLES = 256;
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
// A held on-screen key repeats after half a second, ten times a second.
constexpr Uint64 REPEAT_AFTER_MS = 500;
constexpr Uint64 REPEAT_EVERY_MS = 100;
// The on-screen keys' colours: black keys, white edges, yellow labels,
// brown while held.
constexpr std::uint32_t KEY_FACE = 0x000000, KEY_EDGE = 0xFFFFFF, KEY_LABEL = 0xFFFF55, KEY_PRESSED = 0xAA5500;
// The panel's tiles: white frames, the highlighted row's yellow and an
// object the typed letters begin in light cyan, as the keys' colours go.
constexpr std::uint32_t TILE_EDGE = 0xFFFFFF, TILE_HIGHLIGHTED = 0xFFFF55, TILE_OUTLINED = 0x55FFFF;
// Resting on a tile or holding it this long says its name.
constexpr Uint64 TILE_NAME_AFTER_MS = 500;
// While the voice speaks the quiet device's closing is looked at this often.
constexpr int VOICE_POLL_MS = 250;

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
    // Made once SDL has opened the display, gone after SDL has closed it.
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
    // A close of the window was refused (the classroom lock): the quit SDL
    // sends after it is not the program's end either.
    bool close_was_refused = false;
    SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 200};  // x, y: where it opens
    int speaker_hz = 0;
    // Every sound goes through the mixer, which the device's thread reads.
    SoundMixer mixer{AUDIO_RATE};
    // The voice, made when the program first speaks.
    std::unique_ptr<EspeakVoice> voice;
    // The language the voice is made for.
    const language_row* voice_language = &LANGUAGE_TABLE[0];
    // The utterance to hand to the voice once the screen is drawn.
    std::string to_say;
    bool have_to_say = false;
    KeyTranslator keys;
    // What the window shows now; a present with nothing new is skipped.
    bool shown = false;
    Uint64 presented_at = 0;  // SDL ticks of the last look at the picture
    VideoMemory shown_video{};
    VideoState shown_state{};

    // ---- the on-screen keys and the pointer
    OnscreenLayout keys_layout = OnscreenLayout::off;
    // The program's language: the keys are laid out in its own rows.
    std::string language = "en";
    bool keys_on_touch = true;
    int key_px = 48;
    int held = -1;         // the on-screen key held down, or -1
    Uint64 repeat_at = 0;  // SDL ticks of its next repeat; 0: it does not repeat
    bool cursor_shown = false;
    std::vector<std::uint32_t> key_pixels;  // the keys, for the renderer
    SDL_Texture* key_texture = nullptr;
    int key_texture_w = 0, key_texture_h = 0;

    // ---- the picture panel
    PanelMode panel_mode = PanelMode::automatic;
    int tile_count = 0;                    // the tiles shown, for pointing at what is drawn
    bool choosing_set = false;             // the panel asks for the scene set
    std::uint64_t shown_panel_serial = 0;  // the panel last drawn (Platform::panel_serial)
    bool panel_shown = false;              // drawn at all since the window's last full draw
    // The tile the mouse rests on or a finger holds, and when its name is
    // to be said (0: not to be).
    int resting_tile = -1;
    Uint64 name_at = 0;
    int pressed_tile = -1;  // a finger's tile, picked when let go soon enough

    // The window's drawable size in pixels.
    void drawable_size(int& w, int& h) const {
        w = h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        else if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
            w = s->w;
            h = s->h;
        }
    }
    // Where the picture and the keys go: the one place that decides it, for
    // drawing and for pointing alike.
    WindowLayout layout_for(int w, int h) const {
        // The sets to start with can be chosen only on the panel.
        const PanelMode mode = choosing_set ? PanelMode::on : panel_mode;
        return lay_out_window(w, h, layout_rows(keys_layout, language), key_px, mode, tile_count);
    }
    WindowLayout layout_now() const {
        int w = 0, h = 0;
        drawable_size(w, h);
        return layout_for(w, h);
    }
    // A point of the window's events in drawable pixels.
    void to_drawable(int& x, int& y) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        drawable_size(dw, dh);
        if (ww > 0 && wh > 0) {
            x = static_cast<int>(static_cast<long long>(x) * dw / ww);
            y = static_cast<int>(static_cast<long long>(y) * dh / wh);
        }
    }
    void show_keys(OnscreenLayout layout) {
        keys_layout = layout;
        held = -1;
        shown = false;
    }
    void show_cursor(bool on) {
        if (on == cursor_shown) return;
        cursor_shown = on;
        SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    }

    void draw_keys_with_renderer(const WindowLayout& lay, const label_font& font) {
        const WindowRect& k = lay.keyboard;
        if (lay.keys.empty() || k.w <= 0 || k.h <= 0) return;
        if (!key_texture || key_texture_w != k.w || key_texture_h != k.h) {
            if (key_texture) SDL_DestroyTexture(key_texture);
            key_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, k.w, k.h);
            key_texture_w = k.w;
            key_texture_h = k.h;
            if (!key_texture) return;
        }
        key_pixels.assign(static_cast<std::size_t>(k.w) * static_cast<std::size_t>(k.h), KEY_FACE);
        WindowLayout local = lay;
        for (OnscreenKey& key : local.keys) {
            key.box.x -= k.x;
            key.box.y -= k.y;
        }
        draw_keys({key_pixels.data(), k.w, k.h, k.w}, local, held, {KEY_FACE, KEY_EDGE, KEY_LABEL, KEY_PRESSED}, font);
        SDL_UpdateTexture(key_texture, nullptr, key_pixels.data(), k.w * 4);
        const SDL_Rect dest{k.x, k.y, k.w, k.h};
        SDL_RenderCopy(renderer, key_texture, nullptr, &dest);
    }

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
            want.samples = AUDIO_PERIOD_SAMPLES;
            want.callback = [](void* output, Uint8* stream, int bytes) {
                static_cast<SoundMixer*>(output)->mix(reinterpret_cast<std::int16_t*>(stream),
                                                      bytes / static_cast<int>(sizeof(std::int16_t)));
            };
            want.userdata = &mixer;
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
        mixer.add_square(hz, ms);
        audio_until = std::max(audio_until, SDL_GetTicks64()) + static_cast<Uint64>(ms);
        SDL_PauseAudioDevice(audio, 0);
    }

    // Hands the voice its utterance and opens the device for it. Called
    // after the screen is drawn, so that a key's picture never waits for
    // either.
    void serve_voice() {
        if (!have_to_say) return;
        have_to_say = false;
        if (!voice) voice = std::make_unique<EspeakVoice>(mixer, *voice_language);
        const bool sounds = !to_say.empty();
        voice->say(std::move(to_say));
        to_say.clear();
        if (sounds && open_audio()) SDL_PauseAudioDevice(audio, 0);
    }

    bool voice_sounding() const { return voice && (voice->making() || mixer.busy()); }

    // Milliseconds until the quiet device is to be closed (0: now), or -1
    // when it is closed.
    int audio_close_in() {
        if (!audio) return -1;
        const Uint64 now = SDL_GetTicks64();
        // The voice's end is not known ahead: it is looked for now and then.
        if (voice_sounding()) {
            audio_until = std::max(audio_until, now);
            return VOICE_POLL_MS;
        }
        const Uint64 at = audio_until + AUDIO_IDLE_MS;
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
    bool draw_own_image(const VideoMemory& video, const VideoState& state, PaletteLook look, bool only_changes,
                        const panel_state& panel, bool panel_changed, const label_font& font) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s || s->format->BytesPerPixel != 4) return false;
        // A new image (the window was resized) is drawn whole.
        if (s != image) only_changes = false;
        image = s;
        const WindowLayout lay = layout_for(s->w, s->h);
        const Placement& at = lay.picture;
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
            auto map = [&](std::uint32_t c) {
                return SDL_MapRGB(s->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                  static_cast<Uint8>(c));
            };
            draw_keys(frame, lay, held, {map(KEY_FACE), map(KEY_EDGE), map(KEY_LABEL), map(KEY_PRESSED)}, font);
            draw_panel(frame, lay, panel, colours, {map(TILE_EDGE), map(TILE_HIGHLIGHTED), map(TILE_OUTLINED)}, font);
            SDL_UpdateWindowSurface(window);
            return true;
        }
        SDL_Rect rects[2];
        int count = 0;
        const WindowRect r = draw_picture(frame, at, video, colours, changed_pixels(shown_video, video));
        if (r.w > 0 && r.h > 0) rects[count++] = {r.x, r.y, r.w, r.h};
        if (panel_changed && lay.panel.w > 0) {
            auto map = [&](std::uint32_t c) {
                return SDL_MapRGB(s->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                  static_cast<Uint8>(c));
            };
            draw_panel(frame, lay, panel, colours, {map(TILE_EDGE), map(TILE_HIGHLIGHTED), map(TILE_OUTLINED)}, font);
            rects[count++] = {lay.panel.x, lay.panel.y, lay.panel.w, lay.panel.h};
        }
        if (count > 0) SDL_UpdateWindowSurfaceRects(window, rects, count);
        return true;
    }

    // Through a renderer the picture is scaled here too, into a texture of
    // the window's size, so that every way of drawing follows the one
    // scale rule, pixel for pixel.
    int texture_w = 0, texture_h = 0;
    void draw_with_renderer(const VideoMemory& video, const VideoState& state, PaletteLook look,
                            const panel_state& panel, const label_font& font) {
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
        const WindowLayout lay = layout_for(w, h);
        void* pixels_out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels_out, &pitch) != 0) return;
        std::uint32_t colours[4];
        for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(state, v, look);
        const FrameBuffer frame{static_cast<std::uint32_t*>(pixels_out), w, h, pitch / 4};
        fill_frame(frame, colours[0]);
        draw_picture(frame, lay.picture, video, colours, WHOLE_RASTER);
        draw_panel(frame, lay, panel, colours, {TILE_EDGE, TILE_HIGHLIGHTED, TILE_OUTLINED}, font);
        SDL_UnlockTexture(texture);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        draw_keys_with_renderer(lay, font);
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
    // Before SDL opens the display, so that every connection it opens keeps
    // the handler (x_errors.h); only where an X11 window can be.
    if (std::getenv("DISPLAY")) guard_x_errors();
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
    // Keys, clicks, fingers and the window's own events wake the program;
    // a moving mouse only to show its pointer.
    for (Uint32 type : {SDL_MOUSEWHEEL, SDL_KEYUP, SDL_FINGERMOTION}) SDL_EventState(type, SDL_IGNORE);
    // The on-screen keys are at least 9 mm wide on the display the window
    // is on.
    float ddpi = 0, hdpi = 0, vdpi = 0;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, &hdpi, &vdpi) != 0) hdpi = 0;
    impl_->key_px = key_size_px(hdpi);
    SDL_StartTextInput();
}

DesktopPlatform::~DesktopPlatform() {
    impl_->voice.reset();
    impl_->close_audio();
    if (impl_->key_texture) SDL_DestroyTexture(impl_->key_texture);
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
    const bool panel_changed = m.shown_panel_serial != panel_serial();
    if (colours_kept && m.shown_video == video() && !panel_changed) return;
    if (panel_changed) {
        // The tiles moved under the pointer: its name waits for it to move.
        m.tile_count = static_cast<int>(panel().tiles.size());
        m.choosing_set = panel().question == panel_question::scene_set;
        m.name_at = 0;
        m.resting_tile = -1;
        m.pressed_tile = -1;
    }
    if (!(m.own_image && m.draw_own_image(video(), video_state(), palette_look(), colours_kept, panel(), panel_changed,
                                          label_cells()))) {
        // The window lost its image: a renderer takes over from here.
        if (!m.renderer && !m.make_renderer(false)) return;
        m.draw_with_renderer(video(), video_state(), palette_look(), panel(), label_cells());
    }
    m.shown = true;
    m.shown_panel_serial = panel_serial();
    m.shown_video = video();
    m.shown_state = video_state();
}

void DesktopPlatform::set_onscreen_keys(OnscreenLayout layout, bool on_first_touch) {
    Impl& m = *impl_;
    m.keys_on_touch = on_first_touch;
    m.show_keys(layout);
    if (m.fullscreen || layout == OnscreenLayout::off) return;
    // A window asked for with keys grows by their room, beside or below,
    // where the display has it, so the picture keeps its size.
    const WindowRect k = m.layout_for(m.windowed.w, m.windowed.h).keyboard;
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int room_w = usable.w, room_h = usable.h - TITLE_BAR;
    if (m.windowed.w + k.w <= room_w) m.windowed.w += k.w;
    else if (m.windowed.h + k.h <= room_h) m.windowed.h += k.h;
    else return;
    SDL_SetWindowSize(m.window, m.windowed.w, m.windowed.h);
    SDL_SetWindowPosition(m.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void DesktopPlatform::set_picture_panel(PanelMode mode) {
    impl_->panel_mode = mode;
    impl_->shown = false;
}

void DesktopPlatform::pointer_down(int x, int y, bool finger) {
    Impl& m = *impl_;
    m.to_drawable(x, y);
    const WindowLayout lay = m.layout_now();
    if (const std::optional<int> tile = tile_at(lay, x, y)) {
        // A click picks at once; a finger picks when let go, unless it held
        // the tile long enough to hear its name.
        if (!finger) {
            push_pick(*tile);
            m.name_at = 0;
            return;
        }
        m.pressed_tile = *tile;
        m.resting_tile = *tile;
        m.name_at = SDL_GetTicks64() + TILE_NAME_AFTER_MS;
        return;
    }
    const int k = key_at(lay, x, y);
    if (k >= 0) {
        // The physical key's codes, through the same buffer.
        const OnscreenKey& key = lay.keys[static_cast<std::size_t>(k)];
        for (int i = 0; i < key.code_count; ++i) push_key(key.codes[static_cast<std::size_t>(i)]);
        m.held = k;
        m.repeat_at = key.repeats ? SDL_GetTicks64() + REPEAT_AFTER_MS : 0;
        // The key is drawn held until it is let go.
        m.shown = false;
        return;
    }
    int sx = 0, sy = 0;
    if (screen_point_at(lay.picture, x, y, sx, sy)) push_tap(sx, sy);
}

void DesktopPlatform::finger_up() {
    Impl& m = *impl_;
    if (m.pressed_tile >= 0) push_pick(m.pressed_tile);
    m.pressed_tile = -1;
    m.name_at = 0;
}

void DesktopPlatform::pointer_moved(int x, int y) {
    Impl& m = *impl_;
    m.to_drawable(x, y);
    const std::optional<int> tile = tile_at(m.layout_now(), x, y);
    const int now_on = tile.value_or(-1);
    // Still on it: its name is to come, was said, or it was clicked.
    if (now_on == m.resting_tile) return;
    m.resting_tile = now_on;
    m.name_at = now_on >= 0 ? SDL_GetTicks64() + TILE_NAME_AFTER_MS : 0;
}

void DesktopPlatform::serve_tile_name() {
    Impl& m = *impl_;
    if (m.name_at == 0 || SDL_GetTicks64() < m.name_at) return;
    m.name_at = 0;
    // A held finger has heard the name: letting go does not choose.
    m.pressed_tile = -1;
    const std::vector<panel_tile>& tiles = panel().tiles;
    if (m.resting_tile < 0 || m.resting_tile >= static_cast<int>(tiles.size()) || m.audio_failed) return;
    m.to_say = tiles[static_cast<std::size_t>(m.resting_tile)].name;
    m.have_to_say = true;
    m.serve_voice();
}

void DesktopPlatform::repeat_held_key() {
    Impl& m = *impl_;
    if (m.held < 0 || m.repeat_at == 0 || SDL_GetTicks64() < m.repeat_at) return;
    const WindowLayout lay = m.layout_now();
    if (m.held >= static_cast<int>(lay.keys.size())) {
        m.held = -1;
        return;
    }
    const OnscreenKey& key = lay.keys[static_cast<std::size_t>(m.held)];
    for (int i = 0; i < key.code_count; ++i) push_key(key.codes[static_cast<std::size_t>(i)]);
    m.repeat_at = SDL_GetTicks64() + REPEAT_EVERY_MS;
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
    case SDL_QUIT:
        // The quit that follows a refused close of the last window.
        if (std::exchange(impl_->close_was_refused, false)) break;
        // The window's close button or Alt+F4: the program asks its save
        // questions, or ends at once when nothing is unsaved.
        request_close(CloseRequest::ask);
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE && refuse_window_close()) {
            impl_->close_was_refused = true;
            break;
        }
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
    case SDL_MOUSEMOTION:
        // A mouse that moves shows its pointer; a finger's own mouse events
        // do not.
        if (ev.motion.which != SDL_TOUCH_MOUSEID) {
            impl_->show_cursor(true);
            pointer_moved(ev.motion.x, ev.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
            impl_->show_cursor(true);
            pointer_down(ev.button.x, ev.button.y, false);
        }
        break;
    case SDL_FINGERDOWN: {
        if (impl_->keys_layout == OnscreenLayout::off && impl_->keys_on_touch) {
            impl_->keys_on_touch = false;
            impl_->show_keys(OnscreenLayout::abc);
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(impl_->window, &w, &h);
        pointer_down(static_cast<int>(ev.tfinger.x * static_cast<float>(w)),
                     static_cast<int>(ev.tfinger.y * static_cast<float>(h)), true);
        break;
    }
    case SDL_FINGERUP:
        finger_up();
        if (impl_->held >= 0) impl_->shown = false;
        impl_->held = -1;
        break;
    case SDL_MOUSEBUTTONUP:
        if (impl_->held >= 0) impl_->shown = false;
        impl_->held = -1;
        break;
    case SDL_KEYDOWN: {
        impl_->show_cursor(false);
        const KeyDown key{ev.key.keysym.sym, ev.key.keysym.mod, ev.key.repeat != 0};
        const KeyResult r = impl_->keys.key_down(key, (keyboard_flags() & NUM_LOCK_FLAG) != 0);
        if (r.action == KeyAction::toggle_display) toggle_display();
        if (r.action == KeyAction::toggle_num_lock)
            set_keyboard_flags(static_cast<std::uint8_t>(keyboard_flags() ^ NUM_LOCK_FLAG));
        for (const char32_t c : r.codes) push_key(c);
        break;
    }
    case SDL_TEXTINPUT:
        impl_->show_cursor(false);
        for (const char32_t c : impl_->keys.text(ev.text.text)) push_key(c);
        break;
    default: break;
    }
}

void DesktopPlatform::host_wait(int timeout_ms) {
    present();
    impl_->serve_voice();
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
        // And to say the name of a tile rested on.
        if (impl_->name_at > 0) {
            const Uint64 now = SDL_GetTicks64();
            const int name_in = impl_->name_at > now ? static_cast<int>(impl_->name_at - now) : 0;
            if (wait < 0 || name_in < wait) wait = name_in;
        }
        // And for the next repeat of a held on-screen key.
        if (impl_->held >= 0 && impl_->repeat_at > 0) {
            const Uint64 now = SDL_GetTicks64();
            const int repeat_in = impl_->repeat_at > now ? static_cast<int>(impl_->repeat_at - now) : 0;
            if (wait < 0 || repeat_in < wait) wait = repeat_in;
        }
        SDL_Event ev;
        const bool have = SDL_WaitEventTimeout(&ev, wait) != 0;
        impl_->settle_audio();
        if (have) {
            handle_event(ev);
            while (SDL_PollEvent(&ev)) handle_event(ev);
        }
        repeat_held_key();
        serve_tile_name();
        if (have || !keys_empty()) {
            present();
            if (!keys_empty() || !taps_empty() || close_request() != CloseRequest::none) return;
        }
    }
}

void DesktopPlatform::host_poll() {
    if (end_signalled()) request_close(CloseRequest::end);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle_event(ev);
    repeat_held_key();
    // A program that polls is busy (loading its files, say) and may change
    // the picture many times between two frames of the display; it is
    // drawn at most once a frame then. Every wait for a key draws it.
    if (SDL_GetTicks64() - impl_->presented_at >= POLL_FRAME_MS) present();
    impl_->serve_voice();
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

void DesktopPlatform::set_voice_language(std::string_view code) {
    Platform::set_voice_language(code);
    Impl& m = *impl_;
    // The keys change to the language's own.
    if (m.language != code) {
        m.language = code;
        m.show_keys(m.keys_layout);
    }
    const language_row* row = language_named(code);
    if (!row) row = &LANGUAGE_TABLE[0];
    if (row == m.voice_language) return;
    m.voice_language = row;
    if (m.voice) m.voice->set_language(*row);
}

void DesktopPlatform::set_label_font(label_font font) {
    Platform::set_label_font(std::move(font));
    impl_->shown = false;
}

void DesktopPlatform::say(std::string_view text) {
    Impl& m = *impl_;
    // Without a sound device nothing could be heard.
    if (m.audio_failed || (!m.voice && text.empty())) return;
    m.to_say.assign(text);
    m.have_to_say = true;
}

}  // namespace qm
