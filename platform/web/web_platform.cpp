// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include "platform/desktop/frame.h"

#include <cstring>
#include <string>

namespace qm {

namespace {

constexpr int BELL_HZ = 880;
constexpr int BELL_MS = 150;
// A program that polls the keyboard without waiting still hands the
// browser its event loop this often, so keys arrive and frames are shown.
constexpr double YIELD_EVERY_MS = 16;
// The page's code for a tap: above every key code (quillmere-page.js).
constexpr int TAP_CODE_BASE = 256;

// The page's side: Module.qmPage, set up by quillmere-page.js.
// Puts the box (x, y, w, h) of the 320 x 200 RGBA picture at rgba on the
// canvas; the rest of the canvas is as it was.
EM_JS(void, js_present, (const std::uint8_t* rgba, int border, int x, int y, int w, int h),
      { Module.qmPage.present(rgba, border, x, y, w, h); });
EM_JS(void, js_set_video, (const std::uint8_t* video, int bytes), { Module.qmPage.setVideo(video, bytes); });
EM_ASYNC_JS(void, js_wait_keys, (int timeout_ms), { await Module.qmPage.waitKeys(timeout_ms); });
EM_JS(int, js_take_key, (), { return Module.qmPage.takeKey(); });
// 1 once when the page was hidden or is going away since the last call.
EM_JS(int, js_take_keep, (), { return Module.qmPage.takeKeep(); });
EM_JS(int, js_reading_drives, (), { return Module.qmPage.readingDrives() ? 1 : 0; });
EM_JS(void, js_set_num_lock, (int on), { Module.qmPage.numLock = !!on; });
EM_JS(double, js_now_ms, (), { return performance.now(); });
EM_JS(double, js_ms_since_midnight, (), {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
EM_JS(double, js_day, (), {
    var d = new Date();
    return Math.floor(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / 86400000);
});
EM_JS(void, js_speaker, (int hz), { Module.qmPage.speaker(hz); });
EM_JS(void, js_tone, (int hz, int ms), { Module.qmPage.tone(hz, ms); });
EM_JS(void, js_say, (const char* text), {
    if (Module.qmPage.say) Module.qmPage.say(UTF8ToString(text));
});
EM_JS(void, js_script_done, (const char* sounds), { Module.qmPage.scriptDone(UTF8ToString(sounds)); });
EM_JS(void, js_stdout, (const char* text, int length), { Module.qmPage.stdout(UTF8ToString(text, length)); });
// Writes the files at the paths (one a line) through to the browser's
// storage, or removes them there when they are gone; 1 when done. With
// fresh set the first path must be a name the storage does not hold yet.
EM_ASYNC_JS(int, js_commit, (const char* paths, int fresh), {
    var list = UTF8ToString(paths).split("\n");
    return await Module.qmPage.commit(list, fresh ? [list[0]] : []);
});

}  // namespace

WebPlatform::WebPlatform(bool virtual_clock) : virtual_clock_(virtual_clock) {
    js_set_video(video().data(), VIDEO_BYTES);
    files().set_commit_hook([](const std::vector<std::string>& paths, Files::commit_kind kind) {
        std::string lines;
        for (const std::string& path : paths) lines += (lines.empty() ? "" : "\n") + path;
        return js_commit(lines.c_str(), kind == Files::COMMIT_NEW ? 1 : 0) == 1;
    });
    last_yield_ms_ = js_now_ms();
}

void WebPlatform::present() {
    const bool colours_kept = shown_valid_ && same_colours(shown_state_, video_state());
    if (colours_kept && shown_ == video()) return;
    // Only the part that changed is drawn again (a blinking cursor is a few
    // pixels), unless the colours changed and with them every pixel.
    const PixelBox box = colours_kept ? changed_pixels(shown_, video()) : WHOLE_RASTER;
    shown_ = video();
    shown_state_ = video_state();
    shown_valid_ = true;
    std::uint32_t colours[4];
    for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(video_state(), v, palette_look());
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::uint32_t rgb = colours[raster_pixel(video(), x, y)];
            std::uint8_t* out = &rgba_[static_cast<std::size_t>(y * 320 + x) * 4];
            out[0] = static_cast<std::uint8_t>(rgb >> 16);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb);
            out[3] = 255;
        }
    // The border shows the background colour, as on the monitor.
    js_present(rgba_.data(), static_cast<int>(colours[0]), box.x0, box.y0, box.x1 - box.x0 + 1, box.y1 - box.y0 + 1);
}

bool WebPlatform::keeps_work_ahead() const { return js_reading_drives() == 0; }

void WebPlatform::take_keys() {
    for (int code = js_take_key(); code >= 0; code = js_take_key()) {
        // The page queues a tap at (x, y) as TAP_CODE_BASE + y * 320 + x,
        // in its place among the keys.
        if (code >= TAP_CODE_BASE) {
            const int at = code - TAP_CODE_BASE;
            push_tap(at % TAP_WIDTH, at / TAP_WIDTH);
        } else {
            push_key(static_cast<std::uint8_t>(code));
        }
    }
    // Nobody may come back to a hidden page: its work is kept now.
    if (js_take_keep()) request_close(CloseRequest::keep);
}

void WebPlatform::host_wait(int timeout_ms) {
    present();
    if (!live()) {
        // The script's keys on the virtual clock; the page gets a moment
        // now and then so it stays responsive.
        if (js_now_ms() - last_yield_ms_ > YIELD_EVERY_MS) {
            js_wait_keys(0);
            last_yield_ms_ = js_now_ms();
        }
        if (js_take_keep()) request_close(CloseRequest::keep);
        HeadlessPlatform::host_wait(timeout_ms);
        return;
    }
    js_set_num_lock((keyboard_flags() & NUM_LOCK_FLAG) != 0);
    take_keys();
    if (keys_empty()) {
        js_wait_keys(timeout_ms);
        take_keys();
    }
    last_yield_ms_ = js_now_ms();
}

void WebPlatform::host_poll() {
    if (js_now_ms() - last_yield_ms_ <= YIELD_EVERY_MS) {
        if (live()) take_keys();
        return;
    }
    present();
    js_wait_keys(0);
    last_yield_ms_ = js_now_ms();
    if (live()) take_keys();
}

void WebPlatform::script_used_up() {
    present();
    script_over_ = true;
    std::string sounds;
    for (const std::string& line : sound_log()) sounds += line + "\n";
    js_script_done(sounds.c_str());
    // From here the virtual clock runs on with the real one.
    virtual_base_ms_ = clock_ms();
    real_base_ms_ = js_now_ms();
}

void WebPlatform::host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) {
    if (!virtual_clock_) {
        ms_since_midnight = static_cast<std::int64_t>(js_ms_since_midnight());
        day = static_cast<std::int64_t>(js_day());
        return;
    }
    if (script_over_) set_clock_ms(virtual_base_ms_ + static_cast<std::int64_t>(js_now_ms() - real_base_ms_));
    HeadlessPlatform::host_clock(ms_since_midnight, day);
}

void WebPlatform::busy_wait_units(int units) {
    if (!live()) {
        HeadlessPlatform::busy_wait_units(units);
        return;
    }
    present();
    emscripten_sleep(static_cast<unsigned>(units > 0 ? units * 10 : 0));
    last_yield_ms_ = js_now_ms();
}

void WebPlatform::speaker_on(int frequency_hz) {
    if (live()) js_speaker(frequency_hz);
    else HeadlessPlatform::speaker_on(frequency_hz);
}

void WebPlatform::speaker_off() {
    if (live()) js_speaker(0);
    else HeadlessPlatform::speaker_off();
}

void WebPlatform::ring_bell() {
    if (live()) js_tone(BELL_HZ, BELL_MS);
    else HeadlessPlatform::ring_bell();
}

void WebPlatform::say(std::string_view text) { js_say(std::string(text).c_str()); }

void WebPlatform::write_stdout(std::string_view text) {
    HeadlessPlatform::write_stdout(text);
    js_stdout(text.data(), static_cast<int>(text.size()));
}

}  // namespace qm
