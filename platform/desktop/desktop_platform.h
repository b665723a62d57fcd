// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end: an SDL2 window, keyboard and square-wave sound.
//
// Full screen is a borderless window covering the whole display the window
// is on, which comes out right with any window manager and without one. The
// picture is drawn at the 4:3 shape as large as the window allows (the
// scale rule of frame.h), centred, with the border in the background colour. Nothing is drawn unless
// the picture, its colours or the window changed, and between keys the front
// end sleeps on the host's events until the program's own timeout.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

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
    void busy_wait_units(int units) override;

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
    void toggle_display();
};

}  // namespace qm
