// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front end: the program in a web page, built to WebAssembly.
//
// The page's own script (page/quillmere-page.js) owns the canvas, the
// keyboard, Web Audio and the drives' storage; this class talks to it
// through a handful of JavaScript calls. Waiting for a key suspends the
// program (Asyncify) and hands the browser back its event loop, so the
// core's blocking key read stays as it is and an idle program uses no
// processor time.
//
// With a virtual clock (for tests) the program plays a key script on the
// headless front end's clock, so timed screens behave exactly as in
// headless runs; when the script is used up the clock stops, the page is
// told, and live keys are taken from then on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/window/onscreen_keys.h"

namespace qm {

class WebPlatform : public HeadlessPlatform {
public:
    explicit WebPlatform(bool virtual_clock);

    void present() override;
    void busy_wait_units(int units) override;
    void write_stdout(std::string_view text) override;
    // A tab can be closed with no time to write: the work is kept ahead.
    bool keeps_work_ahead() const override;
    // Reads aloud through the page's voice (page-speech.js); never to the
    // sound log, so a run on the virtual clock logs what a headless one does.
    void say(std::string_view text) override;
    void set_voice_language(std::string_view code) override;
    // When the page shows the picture panel (the page's own setting may
    // say otherwise).
    void set_panel_mode(PanelMode mode) { panel_mode_ = mode; }

protected:
    void host_wait(int timeout_ms) override;
    void host_poll() override;
    void host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) override;
    void speaker_on(int frequency_hz) override;
    void speaker_off() override;
    void ring_bell() override;
    void script_used_up() override;

private:
    // Moves the keys the page has queued into the keyboard buffer.
    void take_keys();
    // Hands the page the panel when it or the screen's colours changed.
    void present_panel(const std::uint32_t colours[4]);
    bool live() const { return !virtual_clock_ || script_over_; }

    bool virtual_clock_;
    bool script_over_ = false;
    double last_yield_ms_ = 0;
    std::int64_t virtual_base_ms_ = 0;
    double real_base_ms_ = 0;
    // What the canvas shows now, to skip presenting an unchanged screen.
    VideoMemory shown_{};
    VideoState shown_state_{};
    bool shown_valid_ = false;
    PanelMode panel_mode_ = PanelMode::automatic;
    bool panel_sent_ = false;
    std::uint64_t sent_panel_serial_ = 0;
    std::uint32_t sent_panel_colours_[4] = {};
    std::vector<std::uint8_t> panel_pixels_;
    std::vector<std::uint8_t> rgba_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(VIDEO_WIDTH) * VIDEO_HEIGHT * 4);
};

}  // namespace qm
