// The desktop front end: an SDL2 window, keyboard and square-wave sound.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace qm {

class DesktopPlatform : public Platform {
public:
    // Opens the window (full screen unless windowed). Throws
    // std::runtime_error when there is no display.
    explicit DesktopPlatform(bool windowed);
    ~DesktopPlatform() override;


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
    void handle_events(bool block, int timeout_ms);
};

}  // namespace qm
