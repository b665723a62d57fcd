// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace qm {

namespace {
// How often a waiting program tells the printer the time.
constexpr int PRINTER_CLOCK_MS = 250;
// How long key_waiting(true) gives an empty buffer.
constexpr int KEY_POLL_WAIT_MS = 100;
}  // namespace

Platform::Platform() = default;

Platform::~Platform() = default;

// ---- video

void Platform::set_video_mode(int mode) {
    video_state_.mode = mode;
    video_state_.background = 0;
    video_state_.palette = 0;
    video_.fill(0);
}

void Platform::set_cursor_shape(int start_line, int end_line) {
    video_state_.cursor_start = start_line;
    video_state_.cursor_end = end_line;
}

void Platform::set_cursor_position(int row, int column, int /*page*/) {
    video_state_.cursor_row = row;
    video_state_.cursor_column = column;
}

void Platform::set_colour(int selector, int value) {
    if (selector == 0) video_state_.background = value & 0x1F;
    else if (selector == 1) video_state_.palette = value & 1;
}

int Platform::text_columns() const {
    switch (video_state_.mode) {
    case 0:
    case 1:
    case 4:
    case 5: return 40;
    default: return 80;
    }
}

void Platform::scroll_clear(int row1, int col1, int row2, int col2) {
    // In the four-colour modes a character cell is 8 x 8 pixels, two bytes
    // wide on each scan line.
    if (row1 < 0) row1 = 0;
    if (col1 < 0) col1 = 0;
    if (row2 > 24) row2 = 24;
    if (col2 > 39) col2 = 39;
    for (int row = row1; row <= row2; ++row)
        for (int line = row * 8; line < row * 8 + 8; ++line) {
            int start = row_offset(line);
            for (int col = col1; col <= col2; ++col) {
                video_[start + col * 2] = 0;
                video_[start + col * 2 + 1] = 0;
            }
        }
}

// ---- keyboard

int Platform::read_key() {
    while (keys_.empty()) {
        // A close request ends the wait with no key: the program serves it
        // and reads again.
        if (close_request_ != CloseRequest::none) return NO_KEY_CLOSING;
        wait_input();
    }
    // The taps before this key came to a loop that had no use for them.
    drop_passed_taps();
    const auto code = static_cast<int>(keys_.front());
    keys_.pop_front();
    ++keys_read_;
    return code;
}

bool Platform::key_waiting(bool wait) {
    if (!wait) {
        if (keys_.empty()) {
            host_poll();
            printer_clock();
        }
        return !keys_.empty();
    }
    return key_waiting_within(KEY_POLL_WAIT_MS);
}

bool Platform::key_waiting_within(int timeout_ms) {
    if (keys_.empty()) {
        host_wait(timeout_ms < 0 ? 0 : timeout_ms);
        printer_clock();
    }
    return !keys_.empty();
}

// ---- close requests

void Platform::request_close(CloseRequest request) {
    // A window closed again while the program asks about the first close:
    // whoever closed it is not answering.
    if (request == CloseRequest::ask && (close_answering_ || close_request_ == CloseRequest::ask))
        request = CloseRequest::end;
    if (static_cast<int>(request) > static_cast<int>(close_request_)) close_request_ = request;
}

bool Platform::refuse_window_close() {
    if (!close_refused_) return false;
    ring_bell();
    return true;
}

void Platform::write_stderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// ---- pointer

void Platform::push_tap(int x, int y) {
    if (x < 0 || x >= TAP_WIDTH || y < 0 || y >= TAP_HEIGHT || taps_.size() >= MAX_TAPS) return;
    taps_.push_back({{x, y}, keys_read_ + keys_.size()});
}

void Platform::push_pick(int tile) {
    if (tile < 0 || taps_.size() >= MAX_TAPS) return;
    taps_.push_back({{0, 0, tile}, keys_read_ + keys_.size()});
}

void Platform::drop_passed_taps() {
    while (!taps_.empty() && taps_.front().after_keys <= keys_read_) taps_.pop_front();
}

bool Platform::wait_key_or_tap(Tap& tap) {
    for (;;) {
        if (!taps_.empty() && taps_.front().after_keys <= keys_read_) {
            tap = taps_.front().at;
            taps_.pop_front();
            return true;
        }
        // A key, or a close request for the program to serve first.
        if (!keys_.empty() || close_request_ != CloseRequest::none) return false;
        wait_input();
    }
}

void Platform::wait_input() {
    // A print job waiting for its quiet time to end needs the clock.
    host_wait(printer_.job_pending() ? PRINTER_CLOCK_MS : -1);
    printer_clock();
}

// ---- clock

TimeOfDay Platform::time_of_day() {
    std::int64_t ms = 0, day = 0;
    host_clock(ms, day);
    bool midnight = last_clock_day_ >= 0 && day != last_clock_day_;
    last_clock_day_ = day;
    auto ticks = static_cast<std::uint32_t>(ms * TICKS_PER_DAY / MS_PER_DAY);
    return {ticks, midnight};
}

std::int64_t Platform::clock_milliseconds() {
    std::int64_t ms = 0, day = 0;
    host_clock(ms, day);
    return day * MS_PER_DAY + ms;
}

// ---- speaker

void Platform::out_port(int port, std::uint8_t value) {
    switch (port) {
    case 0x43:
        // Mode byte for channel 2: the divisor follows, low byte first.
        if ((value & 0xC0) == 0x80) pit_byte_count_ = 0;
        break;
    case 0x42:
        if (pit_byte_count_ == 0) {
            pit_divisor_ = value;
            pit_byte_count_ = 1;
        } else {
            pit_divisor_ |= value << 8;
            pit_byte_count_ = 0;
        }
        break;
    case 0x61: {
        port61_ = value;
        bool on = (value & 3) == 3;
        if (on && !speaker_sounding_) {
            int divisor = pit_divisor_ == 0 ? 65536 : pit_divisor_;
            speaker_on(PIT_CLOCK_HZ / divisor);
        } else if (!on && speaker_sounding_) {
            speaker_off();
        }
        speaker_sounding_ = on;
        break;
    }
    default: break;
    }
}

std::uint8_t Platform::in_port(int port) { return port == 0x61 ? port61_ : 0xFF; }

// ---- console

void Platform::console_out(std::uint8_t character) {
    if (character == 7) ring_bell();
}

void Platform::write_stdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// ---- printer

void Platform::set_device_error_handler(Files::error_handler handler) {
    device_error_handler_ = handler;
    printer_.set_error_handler(handler);
    files_.set_error_handler(std::move(handler));
}

void Platform::printer_clock() {
    std::int64_t ms = 0, day = 0;
    host_clock(ms, day);
    printer_.clock(day * MS_PER_DAY + ms);
}

// ---- interrupt vectors

std::uint32_t Platform::interrupt_vector(int number) const {
    switch (number) {
    case VIDEO_INTERRUPT: return video_vector_;
    case SAVED_VIDEO_INTERRUPT: return saved_video_vector_;
    case VIDEO_HOOK_FLAG_INTERRUPT: return video_hook_flag_vector_;
    default: return 0;
    }
}

void Platform::set_interrupt_vector(int number, std::uint32_t value) {
    switch (number) {
    case VIDEO_INTERRUPT: video_vector_ = value; break;
    case SAVED_VIDEO_INTERRUPT: saved_video_vector_ = value; break;
    case VIDEO_HOOK_FLAG_INTERRUPT: video_hook_flag_vector_ = value; break;
    default: break;
    }
}

// ---- colours

namespace {

// The CGA colours as a monitor shows them, 0xRRGGBB.
std::uint32_t cga_colour(int index) {
    static constexpr std::uint32_t table[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return table[index & 15];
}

}  // namespace

std::uint32_t pixel_colour(const VideoState& state, int value, PaletteLook look) {
    value &= 3;
    if (value == 0) return cga_colour(state.background & 15);
    // Palette 0 is green, red, brown; palette 1 cyan, magenta, white.
    // Bit 4 of the background value selects the intensified colours.
    static constexpr int palette0[3] = {2, 4, 6};
    static constexpr int palette1[3] = {3, 5, 7};
    int colour = (state.palette & 1) ? palette1[value - 1] : palette0[value - 1];
    if ((state.background & 0x10) || look == PaletteLook::bright) colour += 8;
    return cga_colour(colour);
}

int raster_pixel(const VideoMemory& video, int x, int y) {
    int byte = video[row_offset(y) + x / 4];
    return (byte >> (6 - 2 * (x % 4))) & 3;
}

void raster_to_rgb(const VideoMemory& video, const VideoState& state, std::uint32_t* out, PaletteLook look) {
    std::uint32_t colours[4];
    for (int v = 0; v < 4; ++v) colours[v] = pixel_colour(state, v, look);
    // The raster is shown in every mode: messages drawn while the program
    // is still loading, before it switches to graphics, are seen too.
    for (int y = 0; y < VIDEO_HEIGHT; ++y)
        for (int x = 0; x < VIDEO_WIDTH; ++x) out[y * VIDEO_WIDTH + x] = colours[raster_pixel(video, x, y)];
}

}  // namespace qm
