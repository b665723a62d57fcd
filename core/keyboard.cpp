// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keyboard.h"

#include "core/closing.h"
#include "core/program.h"
#include "core/speech.h"

namespace qm {

namespace {

// How late a timed screen's wait may begin and still count from the start
// it was given (wait_seconds_from): a second.
constexpr std::int32_t CATCH_UP_TICKS = 18;

// The start of every wait for a key, in this one place: the voice is handed
// what the screen has to say, a close request is served and the work is
// kept ahead. Keys typed before a close are read before it is served, so
// the scan code of an extended key never becomes an answer; a request that
// nobody can answer (CloseRequest::end) is served at once, typed-ahead keys
// or not. The panel is set last, after any questions the close asked: the
// wait's own question, or none for a wait that asks nothing (kept while
// typed-ahead keys are read, so that the second code of an extended key
// does not take a question's tiles away and back).
void begin_key_wait(Program& p, panel_asked* asked = nullptr) {
    speak_pending(p);
    Platform& m = p.platform;
    if (m.close_request() == CloseRequest::end || !m.key_buffered()) serve_close_request(p);
    if (!m.key_buffered()) keep_work_ahead(p);
    if (asked) {
        // Set anew only when it changed, or another question was shown; a
        // question as it was shown is not set again.
        if (asked->shown == 0 || asked->shown != m.panel_serial()) {
            if (!(m.panel() == asked->panel)) m.set_panel(asked->panel);
            asked->shown = m.panel_serial();
        }
    } else if (!m.key_buffered() && m.panel().question != panel_question::none) {
        m.set_panel({});
    }
}

// Waits for a key or a tap, with the panel's question `asked` (none: picks
// are dropped).
int wait_key_tap_or_pick(Program& p, screen_point& at, panel_asked* asked) {
    for (;;) {
        begin_key_wait(p, asked);
        Platform::Tap tap;
        if (p.platform.wait_key_or_tap(tap)) {
            if (tap.tile < 0) {
                at = {tap.x, tap.y};
                return KEY_TAP;
            }
            // A pick counts only for a tile of the question asked.
            if (!asked || static_cast<std::size_t>(tap.tile) >= asked->panel.tiles.size()) continue;
            at = {-1, -1, tap.tile};
            return KEY_TAP;
        }
        // A key, or a close request (served on the next round).
        if (p.platform.key_buffered()) return read_key(p);
    }
}

}  // namespace

int read_key(Program& p) {
    for (;;) {
        begin_key_wait(p);
        const int code = p.platform.read_key();
        if (code != Platform::NO_KEY_CLOSING) return code;
    }
}

int read_key_or_tap(Program& p, screen_point& at) { return wait_key_tap_or_pick(p, at, nullptr); }

int read_key_or_pick(Program& p, screen_point& at, panel_asked& asked) { return wait_key_tap_or_pick(p, at, &asked); }

int read_whole_key(Program& p) {
    const int key = read_key(p);
    if (key == KEY_EXTENDED) read_key(p);
    return key;
}

int key_waiting(Program& p) {
    begin_key_wait(p);
    return p.platform.key_waiting(true) ? 1 : 0;
}

int key_waiting_within(Program& p, int timeout_ms) {
    begin_key_wait(p);
    return p.platform.key_waiting_within(timeout_ms) ? 1 : 0;
}

void flush_keys(Program& p) {
    // Only what is already in the buffer is dropped: asking without the
    // short wait keeps keys typed afterwards.
    while (p.platform.key_waiting(false)) p.platform.read_key();
    p.platform.drop_taps();
}

std::int32_t clock_ticks(Program& p) {
    // The BIOS reports a midnight only once; keeping the correction for
    // every later reading lets a wait that spans midnight end.
    TimeOfDay t = p.platform.time_of_day();
    if (t.midnight) p.shell.clock_day_offset += TICKS_PER_DAY;
    return static_cast<std::int32_t>(t.ticks) + p.shell.clock_day_offset;
}

int wait_seconds(Program& p, int seconds) {
    std::int32_t start = clock_ticks(p);
    return wait_seconds_from(p, start, seconds);
}

int wait_seconds_from(Program& p, std::int32_t& start, int seconds) {
    const auto ticks = static_cast<std::int32_t>(seconds * TICKS_PER_SECOND);
    bool waited = false;
    std::int32_t now = clock_ticks(p);
    // Up to a second late, the screen's time is counted from its start;
    // later than that (someone was answering a message between the
    // screens), from now.
    if (now - start > CATCH_UP_TICKS) start = now;
    for (;;) {
        if (now - start >= ticks) break;
        waited = true;
        const bool key = key_waiting(p) != 0;
        now = clock_ticks(p);
        if (key) break;
    }
    // The next wait of a run starts where this one's time ran out, however
    // late the reading came, so the run keeps its pace; after a key it
    // starts from the key.
    start = now - start >= ticks ? start + ticks : now;
    // A key waiting as the wait ends is taken. A wait of no time asks with
    // the short wait, so that a front end whose keys arrive only when the
    // program waits hands a typed-ahead key over too; a wait that has
    // polled asks without it, so that its time is its ticks and no more.
    if (waited ? p.platform.key_waiting(false) : key_waiting(p) != 0) {
        const int key = read_key(p);
        if (key == KEY_ESCAPE) return LEAVE_MENU;
        // An extended key is taken whole: its scan code left waiting would
        // end the next wait at once, and a book page would go by unseen.
        if (key == KEY_EXTENDED && p.platform.key_waiting(false)) read_key(p);
    }
    return WAIT_OVER;
}

void bell(Program& p) { p.platform.console_out(7); }

void tone(Program& p, int frequency_hz, int duration_units) {
    // The divisor must fit the timer's 16 bits.
    if (frequency_hz <= 0 || PIT_CLOCK_HZ / frequency_hz > 0xFFFF) return;
    const auto divisor = static_cast<std::uint16_t>(PIT_CLOCK_HZ / frequency_hz);
    Platform& m = p.platform;
    m.out_port(0x43, 0xB6);
    m.out_port(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    m.out_port(0x42, static_cast<std::uint8_t>(divisor >> 8));
    const std::uint8_t kept = m.in_port(0x61);
    m.out_port(0x61, static_cast<std::uint8_t>(kept | 3));
    if (duration_units > 0) m.busy_wait_units(duration_units);
    m.out_port(0x61, kept);
}

void set_num_lock(Program& p, int on) { p.platform.set_keyboard_flags(on ? Platform::NUM_LOCK_FLAG : 0); }

}  // namespace qm
