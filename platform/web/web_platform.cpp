// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include "platform/languages.h"
#include "platform/web/web_page.h"
#include "platform/window/frame.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qm {

namespace {

// Runs the program in a browser page: waits and polls bring the canvas up to date, give the
// browser its event loop and move the page's queued codes into the keyboard buffer. While a key
// script plays on the virtual clock, live() is false and waits and sounds go to HeadlessPlatform;
// otherwise they go to the page. last_yield_ms_ is shared by host_wait, host_poll and
// busy_wait_units, so a poll knows how lately the browser had its turn.
constexpr int BELL_HZ = 880;
constexpr int BELL_MS = 150;
// A program that polls the keyboard without waiting still hands the
// browser its event loop this often, so keys arrive and frames are shown.
constexpr double YIELD_EVERY_MS = 16;

static_assert(PAGE_PICK_CODE_BASE == PAGE_TAP_CODE_BASE + VIDEO_WIDTH * VIDEO_HEIGHT,
              "a pick's code is above every tap's");

}  // namespace

WebPlatform::WebPlatform(bool virtual_clock) : virtual_clock_(virtual_clock) {
    page_set_video(video().data(), VIDEO_BYTES);
    // Ties a file commit to the browser's storage: COMMIT_NEW becomes page_commit's fresh, under
    // which the first path must be a name not yet held there.
    files().set_commit_hook([](const std::vector<std::string>& paths, Files::commit_kind kind) {
        return page_commit(paths, kind == Files::COMMIT_NEW);
    });
    last_yield_ms_ = page_now_ms();
}

void WebPlatform::present_panel(const std::uint32_t colours[4]) {
    // The serial stands for the panel's content, so the tiles are not compared one by one;
    // panel_sent_ lets the first call through whatever the serial and colours are.
    if (panel_sent_ && sent_panel_serial_ == panel_serial() && std::equal(colours, colours + 4, sent_panel_colours_))
        return;
    panel_sent_ = true;
    sent_panel_serial_ = panel_serial();
    std::copy(colours, colours + 4, sent_panel_colours_);
    const panel_state& p = panel();
    std::vector<std::int32_t> numbers{static_cast<std::int32_t>(panel_mode_), static_cast<std::int32_t>(p.question)};
    for (int v = 0; v < 4; ++v) numbers.push_back(static_cast<std::int32_t>(colours[v]));
    numbers.push_back(static_cast<std::int32_t>(p.tiles.size()));
    panel_pixels_.clear();
    std::string names;
    for (const panel_tile& t : p.tiles) {
        const panel_picture& pic = t.picture;
        // A negative side counts as 0, as the cast to an unsigned size would otherwise make it
        // huge.
        const std::size_t bytes = static_cast<std::size_t>(std::max(0, pic.width)) * std::max(0, pic.height);
        // A picture with fewer pixels than its size asks for goes out as 0 x 0 and adds no bytes,
        // so later offsets stay right. The offset is taken before the pixels are added: two whole
        // 8 x 4 tiles get 0 and 32.
        const bool whole = bytes > 0 && pic.pixels.size() >= bytes;
        numbers.insert(numbers.end(),
                       {whole ? pic.width : 0, whole ? pic.height : 0, static_cast<std::int32_t>(panel_pixels_.size()),
                        (t.highlighted ? PAGE_TILE_HIGHLIGHTED : 0) | (t.outlined ? PAGE_TILE_OUTLINED : 0)});
        if (whole) panel_pixels_.insert(panel_pixels_.end(), pic.pixels.begin(), pic.pixels.begin() + bytes);
        // Each name a line of its own.
        std::string name = t.name;
        // A line break inside a name would shift the names of the tiles after it.
        std::replace(name.begin(), name.end(), '\n', ' ');
        names += name + '\n';
    }
    page_panel(numbers, panel_pixels_, names);
}

void WebPlatform::present() {
    // Compared before shown_state_ is overwritten below; false on the first call, which therefore
    // draws the whole raster.
    const bool colours_kept = shown_valid_ && same_colours(shown_state_, video_state());
    {
        std::uint32_t colours[4];
        for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(video_state(), v, palette_look());
        // Comes before the early return, since the panel can change while the video memory stays
        // the same.
        present_panel(colours);
    }
    if (colours_kept && shown_ == video()) return;
    // Only the part that changed is drawn again (a blinking cursor is a few
    // pixels), unless the colours changed and with them every pixel.
    const PixelBox box = colours_kept ? changed_pixels(shown_, video()) : WHOLE_RASTER;
    // Copied only after the box is worked out, which needs the old picture.
    shown_ = video();
    shown_state_ = video_state();
    shown_valid_ = true;
    std::uint32_t colours[4];
    for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(video_state(), v, palette_look());
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::uint32_t rgb = colours[raster_pixel(video(), x, y)];
            // rgba_ keeps the whole picture between calls, so pixels outside the box are still
            // right. Pixel (10, 2) starts at byte (2 * 320 + 10) * 4 = 2600.
            std::uint8_t* out = &rgba_[static_cast<std::size_t>(y * VIDEO_WIDTH + x) * 4];
            out[0] = static_cast<std::uint8_t>(rgb >> 16);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb);
            out[3] = 255;
        }
    // The border shows the background colour, as on the monitor.
    page_present(rgba_.data(), colours[0], box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
}

bool WebPlatform::keeps_work_ahead() const { return !page_reading_drives(); }

void WebPlatform::take_keys() {
    // The highest range is tested first, because a pick's code is also above PAGE_TAP_CODE_BASE.
    for (std::optional<int> code = page_take_key(); code; code = page_take_key()) {
        // A tap or a pick comes in its place among the keys.
        if (*code >= PAGE_PICK_CODE_BASE) {
            push_pick(*code - PAGE_PICK_CODE_BASE);
        } else if (*code >= PAGE_TAP_CODE_BASE) {
            // An offset of 6410 is the tap at x = 6410 % 320 = 10, y = 6410 / 320 = 20.
            const int at = *code - PAGE_TAP_CODE_BASE;
            push_tap(at % VIDEO_WIDTH, at / VIDEO_WIDTH);
        } else {
            push_key(static_cast<char32_t>(*code));
        }
    }
    // Nobody may come back to a hidden page: its work is kept now.
    if (page_take_keep()) request_close(CloseRequest::keep);
}

void WebPlatform::host_wait(int timeout_ms) {
    present();
    if (!live()) {
        // The script's keys on the virtual clock; the page gets a moment
        // now and then so it stays responsive.
        if (page_now_ms() - last_yield_ms_ > YIELD_EVERY_MS) {
            page_wait_keys(0);
            last_yield_ms_ = page_now_ms();
        }
        // take_keys, which asks this for live keys, is not called while the script plays.
        if (page_take_keep()) request_close(CloseRequest::keep);
        HeadlessPlatform::host_wait(timeout_ms);
        return;
    }
    page_set_num_lock((keyboard_flags() & NUM_LOCK_FLAG) != 0);
    take_keys();
    // Sleeps only when nothing is buffered, so a key already there is answered at once; after a
    // time-out the second take may find none.
    if (keys_empty()) {
        page_wait_keys(timeout_ms);
        take_keys();
    }
    last_yield_ms_ = page_now_ms();
}

void WebPlatform::host_poll() {
    // Within the interval a poll neither draws nor suspends, which keeps a tight polling loop
    // fast.
    if (page_now_ms() - last_yield_ms_ <= YIELD_EVERY_MS) {
        if (live()) take_keys();
        return;
    }
    present();
    page_wait_keys(0);
    last_yield_ms_ = page_now_ms();
    if (live()) take_keys();
}

void WebPlatform::script_used_up() {
    present();
    script_over_ = true;
    std::string sounds;
    for (const std::string& line : sound_log()) sounds += line + "\n";
    page_script_done(sounds);
    // From here the virtual clock runs on with the real one.
    virtual_base_ms_ = clock_ms();
    real_base_ms_ = page_now_ms();
}

void WebPlatform::host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) {
    if (!virtual_clock_) {
        ms_since_midnight = static_cast<std::int64_t>(page_ms_since_midnight());
        day = static_cast<std::int64_t>(page_day());
        return;
    }
    if (script_over_) set_clock_ms(virtual_base_ms_ + static_cast<std::int64_t>(page_now_ms() - real_base_ms_));
    HeadlessPlatform::host_clock(ms_since_midnight, day);
}

void WebPlatform::busy_wait_units(int units) {
    if (!live()) {
        HeadlessPlatform::busy_wait_units(units);
        return;
    }
    present();
    // A unit is 10 ms, so 5 units sleep 50 ms; a negative count becomes 0 before the cast to
    // unsigned could make it huge.
    page_sleep_ms(static_cast<unsigned>(units > 0 ? units * 10 : 0));
    last_yield_ms_ = page_now_ms();
}

void WebPlatform::speaker_on(int frequency_hz) {
    if (live()) page_speaker(frequency_hz);
    else HeadlessPlatform::speaker_on(frequency_hz);
}

void WebPlatform::speaker_off() {
    if (live()) page_speaker(0);
    else HeadlessPlatform::speaker_off();
}

void WebPlatform::ring_bell() {
    if (live()) page_tone(BELL_HZ, BELL_MS);
    else HeadlessPlatform::ring_bell();
}

void WebPlatform::say(std::string_view text) { page_say(std::string(text)); }

void WebPlatform::set_voice_language(std::string_view code) {
    Platform::set_voice_language(code);
    const language_row* row = language_named(code);
    // A code without a row in the language table is read with an English voice.
    page_speech_language(row ? row->speech_lang : "en");
}

void WebPlatform::write_stdout(std::string_view text) {
    HeadlessPlatform::write_stdout(text);
    page_stdout(text);
}

}  // namespace qm
