// SPDX-License-Identifier: GPL-3.0-or-later
// The headless front end: a machine without a window, as real as the
// desktop one. Keys come from a key script, the clock is virtual and moves
// only while the program waits, so timed screens finish at once and every
// run is the same; sound goes to a log.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/platform.h"

namespace qm {

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();

    void set_script(KeyScript script);
    // Starts the virtual clock at ms milliseconds after midnight of day 0.
    void set_clock_ms(std::int64_t ms) { now_ms_ = ms; }
    std::int64_t clock_ms() const { return now_ms_; }

    // ---- the sound log: one line per sound event ("bell", "tone FREQUENCY
    // UNITS", "say TEXT" for each utterance, "hush" when the voice is
    // stopped); every event is written by log_sound.
    void log_sound(std::string_view line);
    // Streams the log to a file from now on, each line as it comes, instead
    // of keeping it; false when the file cannot be made.
    bool open_sound_log(const std::string& path);
    // Ends the file; false when a line could not be written or the log grew
    // past MAX_SOUND_LOG_BYTES (the lines after that are not in the file).
    bool close_sound_log();
    static constexpr std::uint64_t MAX_SOUND_LOG_BYTES = 64u << 20;
    // Without a file, the first MAX_KEPT_SOUND_LINES lines are kept here
    // (for tests and the browser's page); later ones are only counted.
    static constexpr std::size_t MAX_KEPT_SOUND_LINES = 100000;
    const std::vector<std::string>& sound_log() const { return sound_log_; }
    std::uint64_t sound_lines_left_out() const { return sound_lines_left_out_; }
    const std::string& stdout_text() const { return stdout_text_; }
    void set_echo_stdout(bool echo) { echo_stdout_ = echo; }
    void write_stdout(std::string_view text) override;
    void busy_wait_units(int units) override;
    void say(std::string_view text) override;
    // Logged as "voice CODE" for any language but English.
    void set_voice_language(std::string_view code) override;

    // Keys still in the script, for tests.
    std::size_t script_left() const { return static_cast<std::size_t>(script_.left()); }
    // Types a key now, for tests that drive the program step by step.
    void type_code(char32_t code) { push_key(code); }
    // Taps the screen now, for the same tests.
    void type_tap(int x, int y) { push_tap(x, y); }
    // Picks the panel's tile now, for the same tests.
    void type_pick(int tile) { push_pick(tile); }

protected:
    void host_wait(int timeout_ms) override;
    void host_poll() override {}
    void host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) override;
    void speaker_on(int frequency_hz) override;
    void speaker_off() override;
    void ring_bell() override;
    // The script is used up and the program waits for a key: the run ends
    // (ProgramEnd). A front end that goes on with live keys overrides it.
    virtual void script_used_up();

private:
    // The tile a script's pick is of: by number, or the tile of the panel
    // whose name or id it names; none for a name of no tile.
    std::optional<int> picked_tile(const ScriptItem& item) const;

    KeyScript script_;
    bool wait_started_ = false;
    std::int64_t wait_deadline_ = 0;
    std::int64_t now_ms_ = 8LL * 3600 * 1000;  // 08:00
    std::int64_t idle_ms_ = 0;
    int tone_hz_ = 0;
    std::int64_t tone_start_ = 0;
    std::vector<std::string> sound_log_;
    std::uint64_t sound_lines_left_out_ = 0;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> sound_file_;
    std::uint64_t sound_file_bytes_ = 0;
    bool sound_file_failed_ = false;
    std::string stdout_text_;
    bool echo_stdout_ = false;
};

}  // namespace qm
