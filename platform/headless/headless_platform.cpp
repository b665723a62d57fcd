// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_platform.h"

#include <algorithm>

#include "platform/dos_names.h"

namespace qm {

namespace {
// How long a program that polls without a script key may go on.
constexpr std::int64_t IDLE_LIMIT_MS = 60000;
}  // namespace

// A script's blanks are underscores: "save_file" finds a tile named "Save File". An id is compared
// with only its case folded. The lowest index wins when two tiles match.
std::optional<int> HeadlessPlatform::picked_tile(const ScriptItem& item) const {
    const std::vector<panel_tile>& tiles = panel().tiles;
    // By number, as it is: the program drops a pick of no tile of its own.
    if (item.pick_name.empty()) return static_cast<int>(item.pick_tile);
    // By name, as it is now: the question the program waits at.
    const std::string wanted = lower_case(item.pick_name);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        std::string name = lower_case(tiles[i].name);
        std::replace(name.begin(), name.end(), ' ', '_');
        if (name == wanted || lower_case(tiles[i].id) == wanted) return static_cast<int>(i);
    }
    return std::nullopt;
}

HeadlessPlatform::HeadlessPlatform() = default;

// The wait state goes with the old script, since its deadline belonged to an item now gone; the
// clock itself runs on from where it stands.
void HeadlessPlatform::set_script(KeyScript script) {
    script_ = std::move(script);
    wait_started_ = false;
    idle_ms_ = 0;
}

// A negative timeout_ms waits without limit. One call delivers at most one close, tap, pick or key
// item; finished waits are passed over on the way to it.
void HeadlessPlatform::host_wait(int timeout_ms) {
    for (;;) {
        ScriptItem item;
        if (!script_.peek(item)) {
            // The script is used up: a program that asks for a key, or keeps
            // polling for one for a minute of its clock, is finished.
            if (timeout_ms < 0) return script_used_up();
            now_ms_ += timeout_ms;
            // Polls of 50 ms end the run at the 1200th call; polls with a timeout of 0 add nothing
            // to the count.
            idle_ms_ += timeout_ms;
            if (idle_ms_ >= IDLE_LIMIT_MS) return script_used_up();
            return;
        }
        if (item.close != 0) {
            // Taken off before either return below, or the next call would meet the same close
            // again.
            script_.pop();
            // A refused window close rings and the run goes on, as the
            // window's own does.
            if (item.close == SCRIPT_CLOSE_WINDOW && refuse_window_close()) return;
            request_close(item.close == SCRIPT_CLOSE_WINDOW    ? CloseRequest::ask
                          : item.close == SCRIPT_CLOSE_SESSION ? CloseRequest::end
                                                               : CloseRequest::keep);
            return;
        }
        if (item.tap) {
            push_tap(item.tap_x, item.tap_y);
            script_.pop();
            return;
        }
        if (item.pick) {
            script_.pop();
            if (const std::optional<int> tile = picked_tile(item)) push_pick(*tile);
            return;
        }
        // An item without codes is a pause. Its deadline is set once and kept across calls: 250 ms
        // polled with a timeout of 100 moves the clock 100, 100 and 50, and the fourth call drops
        // the item and goes on to the next.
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

// An override that returns makes host_wait return with no key pushed.
void HeadlessPlatform::script_used_up() { throw ProgramEnd{0}; }

void HeadlessPlatform::host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) {
    ms_since_midnight = now_ms_ % MS_PER_DAY;
    day = now_ms_ / MS_PER_DAY;
}

// A unit is 10 ms; widening before the multiplication keeps a large count from overflowing int.
void HeadlessPlatform::busy_wait_units(int units) { now_ms_ += static_cast<std::int64_t>(units) * 10; }

void HeadlessPlatform::speaker_on(int frequency_hz) {
    tone_hz_ = frequency_hz;
    tone_start_ = now_ms_;
}

// The line is written when the tone ends, as its length is known only then; 255 ms gives 25 units.
void HeadlessPlatform::speaker_off() {
    log_sound("tone " + std::to_string(tone_hz_) + " " + std::to_string((now_ms_ - tone_start_) / 10));
}

void HeadlessPlatform::ring_bell() { log_sound("bell"); }

void HeadlessPlatform::log_sound(std::string_view line) {
    if (!sound_file_) {
        if (sound_log_.size() < MAX_KEPT_SOUND_LINES) sound_log_.emplace_back(line);
        else ++sound_lines_left_out_;
        return;
    }
    const std::uint64_t size = line.size() + 1;
    // The failure sticks, so no shorter line slips in after a refused one and the file has no gap
    // at the limit.
    if (sound_file_failed_ || sound_file_bytes_ + size > MAX_SOUND_LOG_BYTES) {
        sound_file_failed_ = true;
        ++sound_lines_left_out_;
        return;
    }
    sound_file_bytes_ += size;
    if (std::fwrite(line.data(), 1, line.size(), sound_file_.get()) != line.size() ||
        std::fputc('\n', sound_file_.get()) == EOF)
        sound_file_failed_ = true;
}

bool HeadlessPlatform::open_sound_log(const std::string& path) {
    sound_file_.reset(std::fopen(path.c_str(), "w"));
    sound_file_bytes_ = 0;
    sound_file_failed_ = false;
    return sound_file_ != nullptr;
}

bool HeadlessPlatform::close_sound_log() {
    if (!sound_file_) return true;
    // The pointer is released first because fclose ends the stream even when it fails, and a
    // second close would be invalid. Buffered lines may fail to reach the disk only here, so its
    // result counts too.
    const bool closed = std::fclose(sound_file_.release()) == 0;
    return closed && !sound_file_failed_;
}

void HeadlessPlatform::say(std::string_view text) {
    log_sound(text.empty() ? std::string("hush") : "say " + std::string(text));
}

void HeadlessPlatform::set_voice_language(std::string_view code) {
    Platform::set_voice_language(code);
    if (code != "en") log_sound("voice " + std::string(code));
}

void HeadlessPlatform::write_stdout(std::string_view text) {
    stdout_text_.append(text);
    if (echo_stdout_) Platform::write_stdout(text);
}

}  // namespace qm
