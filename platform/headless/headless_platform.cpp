// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace qm {

namespace {
// How long a program that polls without a script key may go on.
constexpr std::int64_t IDLE_LIMIT_MS = 60000;
constexpr std::int64_t MS_IN_DAY = 86400000;
}  // namespace

HeadlessPlatform::HeadlessPlatform() = default;

void HeadlessPlatform::set_script(KeyScript script) {
    script_ = std::move(script);
    wait_started_ = false;
    idle_ms_ = 0;
}

void HeadlessPlatform::host_wait(int timeout_ms) {
    for (;;) {
        ScriptItem item;
        if (!script_.peek(item)) {
            // The script is used up: a program that asks for a key, or keeps
            // polling for one for a minute of its clock, is finished.
            if (timeout_ms < 0) return script_used_up();
            now_ms_ += timeout_ms;
            idle_ms_ += timeout_ms;
            if (idle_ms_ >= IDLE_LIMIT_MS) return script_used_up();
            return;
        }
        if (item.close != 0) {
            script_.pop();
            request_close(item.close == SCRIPT_CLOSE_WINDOW    ? CloseRequest::ask
                          : item.close == SCRIPT_CLOSE_SESSION ? CloseRequest::end
                                                               : CloseRequest::keep);
            return;
        }
        if (item.code_count == 0) {
            if (!wait_started_) {
                wait_started_ = true;
                wait_deadline_ = now_ms_ + item.wait_ms;
            }
            if (now_ms_ >= wait_deadline_) {
                wait_started_ = false;
                script_.pop();
                continue;
            }
            std::int64_t step = wait_deadline_ - now_ms_;
            if (timeout_ms >= 0) step = std::min<std::int64_t>(step, timeout_ms);
            now_ms_ += step;
            if (timeout_ms >= 0) return;
            continue;
        }
        for (int i = 0; i < item.code_count; ++i) push_key(item.codes[static_cast<std::size_t>(i)]);
        script_.pop();
        return;
    }
}

void HeadlessPlatform::script_used_up() { throw ProgramEnd{0}; }

void HeadlessPlatform::host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) {
    ms_since_midnight = now_ms_ % MS_IN_DAY;
    day = now_ms_ / MS_IN_DAY;
}

void HeadlessPlatform::busy_wait_units(int units) { now_ms_ += static_cast<std::int64_t>(units) * 10; }

void HeadlessPlatform::speaker_on(int frequency_hz) {
    tone_hz_ = frequency_hz;
    tone_start_ = now_ms_;
}

void HeadlessPlatform::speaker_off() {
    sound_log_.push_back("tone " + std::to_string(tone_hz_) + " " + std::to_string((now_ms_ - tone_start_) / 10));
}

void HeadlessPlatform::ring_bell() { sound_log_.push_back("bell"); }

void HeadlessPlatform::write_stdout(std::string_view text) {
    stdout_text_.append(text);
    if (echo_stdout_) Platform::write_stdout(text);
}

}  // namespace qm
