// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end: an SDL2 window, keyboard, square-wave sound and
// the voice that reads aloud (eSpeak NG), mixed into one sound device.
//
// Full screen is a borderless window covering the whole display the window
// is on, which comes out right with any window manager and without one. The
// picture is drawn at the 4:3 shape as large as the window allows (the
// scale rule of frame.h), centred, with the border in the background colour. Nothing is drawn unless
// the picture, its colours or the window changed, and between keys the front
// end sleeps on the host's events until the program's own timeout. A click
// or a finger on the picture is a tap at that point of the screen; the
// on-screen keys, when shown, stand beside or below the picture, with the
// picture panel's tiles (platform/panel.h): a click or a short press on a
// tile picks it, and resting the mouse on one or holding a finger on it
// for half a second says its name without choosing.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/window/onscreen_keys.h"

union SDL_Event;

namespace qm {

// What the window shows of itself: its title, its class (a dock groups
// windows by it, with the launcher of the same StartupWMClass) and its
// icon, a PNG file; empty: SDL's own.
struct WindowLook {
    std::string title = "Quillmere";
    std::string window_class;
    std::string icon_png;
};

class DesktopPlatform : public Platform {
public:
    // Opens the window (full screen unless windowed). Throws
    // std::runtime_error when there is no display.
    explicit DesktopPlatform(bool windowed, const WindowLook& look = {});
    ~DesktopPlatform() override;

    // Draws the picture when it, its colours or the window changed.
    void present() override;
    // The on-screen keys: shown in `layout` from now (off: not shown), or,
    // while off, shown in ABC order at the first touch of a finger when
    // on_first_touch is set.
    void set_onscreen_keys(OnscreenLayout layout, bool on_first_touch);
    // The picture panel's tiles, shown as `mode` says from now.
    void set_picture_panel(PanelMode mode);
    void busy_wait_units(int units) override;
    // Reads aloud through eSpeak NG, mixed into the program's own sound.
    void say(std::string_view text) override;
    // The voice of the language reads from the next utterance on, and the
    // on-screen keys are the language's own (platform/onscreen_layouts.h).
    void set_voice_language(std::string_view code) override;
    // The keys' and the panel's labels are drawn again in the new letters.
    void set_label_font(label_font font) override;

protected:
    void host_wait(int timeout_ms) override;
    void host_poll() override;
    void host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) override;
    void speaker_on(int frequency_hz) override;
    void speaker_off() override;
    void ring_bell() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void handle_event(const SDL_Event& event);
    // A click or a finger at window point (x, y): an on-screen key, a
    // panel's tile, or a tap on the picture.
    void pointer_down(int x, int y, bool finger);
    // A finger let go: a short press on a tile picks it.
    void finger_up();
    // The mouse moved to window point (x, y): resting on a tile says its name.
    void pointer_moved(int x, int y);
    // A tile's name said when the mouse has rested on it, or a finger has
    // held it, long enough.
    void serve_tile_name();
    // A held on-screen key that repeats, when its time has come.
    void repeat_held_key();
    void toggle_display();
};

}  // namespace qm
