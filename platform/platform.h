// SPDX-License-Identifier: GPL-3.0-or-later
// The one interface between the program and the machine it runs on.
//
// It stands in for the PC BIOS, DOS and the devices the program was built
// around: the CGA video memory and the video service, the keyboard buffer and
// its flag byte, the time-of-day tick count, the speaker behind timer channel 2,
// the console bell, standard output, the disks and the printer port.
// Front ends (desktop, headless, later the browser) derive from Platform and
// supply only what depends on the host: presenting the raster, waiting for
// input, the wall clock and the sound output.
//
// Nothing here includes SDL or an operating-system header, so the program's
// own folders may include this file.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/label_font.h"
#include "platform/panel.h"
#include "platform/printer_port.h"

namespace qm {

// Thrown from inside a key wait when the host ends the run: the window was
// closed, or a headless key script is used up. main() catches it.
struct ProgramEnd {
    int status;
};

inline constexpr int VIDEO_BYTES = 16384;
using VideoMemory = std::array<std::uint8_t, VIDEO_BYTES>;
// The four-colour mode's raster, four pixels a byte (the leftmost in bits
// 7-6), and its row layout: even rows in the first bank, odd rows in the
// second, 80 bytes a row. Every reader of video memory goes by these.
inline constexpr int VIDEO_WIDTH = 320;
inline constexpr int VIDEO_HEIGHT = 200;
inline constexpr int VIDEO_BANK_BYTES = 8192;
inline constexpr int VIDEO_ROW_BYTES = 80;
// Byte offset of the first byte of row y (0-199).
inline constexpr int row_offset(int y) { return (y & 1) * VIDEO_BANK_BYTES + (y >> 1) * VIDEO_ROW_BYTES; }

// What the video service has been told; presentation reads it.
struct VideoState {
    int mode = 3;          // BIOS video mode; 3 is the colour text mode a PC boots in
    int background = 0;    // background/border colour value, bits 0-3 colour, bit 4 intensity
    int palette = 0;       // palette selector of the four-colour mode
    int cursor_start = 6;  // cursor shape; start line 0x20 hides it
    int cursor_end = 7;
    int cursor_row = 0;
    int cursor_column = 0;
};

// How the four-colour palette is shown: as a CGA monitor shows it (colours
// 1-3 intensified only when the background value asks for it), or always
// with the intensified colours.
enum class PaletteLook { monitor, bright };

// One time-of-day reading: ticks since midnight and whether midnight has
// passed since the previous reading (the flag is cleared by reading).
struct TimeOfDay {
    std::uint32_t ticks;
    bool midnight;
};
// The BIOS clock counts 1,573,040 ticks in a day (about 18.2 a second).
inline constexpr std::int32_t TICKS_PER_DAY = 0x18 * 65536 + 0xB0;
inline constexpr std::int64_t MS_PER_DAY = 86400000;
// The timer's input clock: a channel's frequency is this over its divisor.
inline constexpr std::int32_t PIT_CLOCK_HZ = 0x12 * 65536 + 0x34DC;

// Interrupt vector entries, each held as segment * 65536 + offset. A
// program that starts this one may leave the video service hooked: it then
// keeps the video service's own vector in entry 60h and sets the first word
// (the offset) of entry 62h to 1.
inline constexpr int VIDEO_INTERRUPT = 0x10;
inline constexpr int SAVED_VIDEO_INTERRUPT = 0x60;
inline constexpr int VIDEO_HOOK_FLAG_INTERRUPT = 0x62;
inline constexpr std::uint32_t BIOS_VIDEO_VECTOR = 0xF000F065;

// How the host asks the program to end, weakest first.
enum class CloseRequest : int {
    none = 0,
    keep = 1,  // the page is hidden: keep the unsaved work in recovery files now; the run goes on
    ask = 2,   // the window was closed by someone who can answer the save questions
    end = 3,   // nobody can answer (a second close, SIGTERM, SIGHUP): keep the work and end
};

// ---- colour printouts
// A part of the screen to print, corners included.
struct screen_region {
    int x1, y1, x2, y2;
};
// In the colour printout style a print hands over its screens instead of
// sending printer bytes: each becomes a sheet in colour, and each printout
// (a picture, a whole book) one PDF.
class ColourPrintout {
public:
    virtual ~ColourPrintout() = default;
    // One sheet: the regions of the screen one under another, each trimmed
    // to what is drawn in it, all at the one scale that makes the widest
    // fill the sheet's width (and the whole fit its height), in the 4:3
    // shape of the screen.
    virtual void sheet(const VideoMemory& screen, const VideoState& state,
                       const std::vector<screen_region>& regions) = 0;
    // Ends the printout: its sheets become one PDF, named after name when
    // one is given (a book's title; else picture-1.pdf, picture-2.pdf ...),
    // with the title and author in its information.
    virtual void finish(const std::string& name, const std::string& title, const std::string& author) = 0;
};

class Platform {
public:
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // ---- video (BIOS interrupt 10h and the memory at B800:0000)
    VideoMemory& video() { return video_; }
    const VideoMemory& video() const { return video_; }
    const VideoState& video_state() const { return video_state_; }
    void set_video_mode(int mode);
    void set_cursor_shape(int start_line, int end_line);
    void set_cursor_position(int row, int column, int page);
    // Colour-palette function: selector 0 sets the background colour value,
    // selector 1 selects the palette.
    void set_colour(int selector, int value);
    int text_columns() const;
    // Scroll the window (row1, col1)-(row2, col2) up by all its lines,
    // blanking it: in the graphics modes the area becomes colour 0.
    void scroll_clear(int row1, int col1, int row2, int col2);

    // ---- keyboard (DOS direct console input, the BIOS keyboard buffer)
    // Waits for a key and returns its code: a character's code point (the
    // ASCII codes and the control keys as the PC gives them); an extended
    // key gives 0 first and its scan code on the next call. NO_KEY_CLOSING when a close
    // request (below) came instead of a key.
    int read_key();
    static constexpr int NO_KEY_CLOSING = -1;
    // The largest code read_key gives: the last Unicode code point. The
    // program's answers that are no key (a tap) lie above it.
    static constexpr char32_t LAST_KEY_CODE = 0x10FFFF;
    // True when a key code is waiting. With wait set, an empty buffer is
    // given a short while (about a tenth of a second) for a key to arrive,
    // during which the screen is presented; polling loops so neither burn a
    // processor nor race. Without wait the answer is immediate.
    bool key_waiting(bool wait);
    // key_waiting for a loop with a time of its own (a blink): an empty
    // buffer is given up to timeout_ms for a key to arrive, the screen
    // presented, and the answer comes as soon as a key does.
    bool key_waiting_within(int timeout_ms);
    void set_keyboard_flags(std::uint8_t flags) { keyboard_flags_ = flags; }
    std::uint8_t keyboard_flags() const { return keyboard_flags_; }
    static constexpr std::uint8_t NUM_LOCK_FLAG = 0x20;

    // ---- clock (BIOS interrupt 1Ah function 0)
    TimeOfDay time_of_day();
    // The host's clock in milliseconds, counted on across midnight, for
    // timing finer than a tick.
    std::int64_t clock_milliseconds();

    // ---- speaker (timer channel 2 and port 61h)
    void out_port(int port, std::uint8_t value);
    std::uint8_t in_port(int port);
    // Holds the processor for a number of tone units (about 10 ms each).
    virtual void busy_wait_units(int units) = 0;

    // ---- console (DOS direct console output, standard output)
    void console_out(std::uint8_t character);
    virtual void write_stdout(std::string_view text);

    // ---- disks
    Files& files() { return files_; }
    const Files& files() const { return files_; }
    // The program disk is the directory dir; the data drives stay.
    void set_program_dir(std::string dir) { files_.set_program_dir(std::move(dir)); }

    // ---- device errors
    // The program's critical-error handler: called with ERROR_DISK when a
    // drive holds no disk, ERROR_PRINTER when the printer is not ready;
    // true retries.
    void set_device_error_handler(Files::error_handler handler);

    // ---- interrupt vector table
    // Only the entries 10h, 60h and 62h are kept; the others read 0 and
    // ignore writes.
    std::uint32_t interrupt_vector(int number) const;
    void set_interrupt_vector(int number, std::uint32_t value);

    // ---- printer port (DOS printer output); see printer_port.h
    PrinterPort& printer() { return printer_; }
    const PrinterPort& printer() const { return printer_; }

    // ---- speech (reading aloud)
    // Starts saying text and returns at once, never waiting for the voice;
    // a new text replaces whatever is still being said, and an empty one
    // only stops it. A host without a voice stays silent.
    virtual void say(std::string_view text) { (void)text; }
    // The language of the words say is handed (a code of
    // platform/languages.h; English until told): a front end with a voice
    // takes the voice for it. An override calls this one too.
    virtual void set_voice_language(std::string_view code) { voice_language_ = code; }
    const std::string& voice_language() const { return voice_language_; }

    // ---- close requests (the window's close button, the session ending,
    // the page going away)
    // The front end asks; the program's key service answers at its next
    // read or poll (a key wait wakes for it). A stronger request replaces a
    // weaker one; a second window close while the first is being answered
    // means nobody is there to answer it.
    void request_close(CloseRequest request);
    CloseRequest close_request() const { return close_request_; }
    // The program has taken the request up (served it, or started asking).
    void clear_close_request() { close_request_ = CloseRequest::none; }
    // Set while the program asks its questions before closing: a window
    // close now becomes CloseRequest::end.
    void set_close_answering(bool answering) { close_answering_ = answering; }
    // True when a key code is in the buffer (nothing is waited for or pumped).
    bool key_buffered() const { return !keys_.empty(); }
    // True where the host may go away with no time to keep anything (a
    // browser tab closed): the program then keeps its unsaved work in
    // recovery files whenever it waits for a key.
    virtual bool keeps_work_ahead() const { return false; }
    // Problems and news for the person at the machine (standard error).
    virtual void write_stderr(std::string_view text);

    // Presents the raster now (front ends that show something override).
    virtual void present() {}
    void set_palette_look(PaletteLook look) { palette_look_ = look; }
    PaletteLook palette_look() const { return palette_look_; }

    // ---- colour printouts (see ColourPrintout); none: the printer port
    void set_colour_printout(std::unique_ptr<ColourPrintout> printout) { colour_printout_ = std::move(printout); }
    ColourPrintout* colour_printout() { return colour_printout_.get(); }

    // ---- images of saved pictures
    // After a picture is saved the program hands over the screen that shows
    // it by itself (the picture with its caption, as a book page shows it)
    // with a name for its image, one per picture file; a front end that
    // keeps images of saved pictures writes it where a family finds them. None is kept unless a
    // keeper is set. A keeper never fails the save: it tells its own faults.
    using picture_image_keeper =
        std::function<void(const std::string& name, const VideoMemory& screen, const VideoState& state)>;
    void set_picture_image_keeper(picture_image_keeper keeper) { picture_image_keeper_ = std::move(keeper); }
    bool keeps_picture_images() const { return static_cast<bool>(picture_image_keeper_); }
    void keep_picture_image(const std::string& name, const VideoMemory& screen) {
        if (picture_image_keeper_) picture_image_keeper_(name, screen, video_state_);
    }

    // ---- pointer (a mouse click, a finger's tap, a tap in a key script)
    // A tap at a point of the 320 x 200 screen, kept in order with the keys
    // typed around it. A key loop that can use a tap waits with
    // wait_key_or_tap; every other key read drops, unseen, the taps that came
    // before its key, so a tap on nothing does nothing.
    struct Tap {
        int x = 0, y = 0;
        int tile = -1;  // a pick: the panel's tile, 0 up (x and y unused)
    };
    static constexpr int TAP_WIDTH = VIDEO_WIDTH, TAP_HEIGHT = VIDEO_HEIGHT;
    // Waits until a key code or a tap is next: true with the tap taken into
    // `tap`, false when a key code is next (read_key gives it) or a close
    // request came (see below).
    bool wait_key_or_tap(Tap& tap);
    // Drops the taps not yet taken (with the keys, when typed-ahead input is
    // thrown away).
    void drop_taps() { taps_.clear(); }
    // Taps kept at most while the program is busy; later ones are dropped,
    // as a full keyboard buffer drops keys.
    static constexpr std::size_t MAX_TAPS = 16;

    // ---- the picture panel (platform/panel.h)
    // The program's question and its tiles; the front ends draw them.
    void set_panel(panel_state panel) {
        panel_ = std::move(panel);
        ++panel_serial_;
    }
    const panel_state& panel() const { return panel_; }
    // Counts the panel's changes, for a front end to redraw it only then.
    std::uint64_t panel_serial() const { return panel_serial_; }

    // ---- the program's letters for a front end's own labels (platform/label_font.h)
    // Handed over once the program has read its font; a front end that
    // draws labels of its own draws them in these cells. An override (to
    // draw its labels again) calls this one too.
    virtual void set_label_font(label_font font) { label_font_ = std::move(font); }
    const label_font& label_cells() const { return label_font_; }

    // ---- classroom lock: the window's close button
    // While the close is refused, closing the window (its close button, the
    // window manager's close) rings the bell and the program runs on; the
    // program itself and the system's signals still end it.
    void set_close_refused(bool refused) { close_refused_ = refused; }
    bool close_refused() const { return close_refused_; }

protected:
    // A front end's window closed (its close button, the window manager's
    // close, a key script's Close): while the close is refused it rings the
    // bell and gives true, and the program runs on; otherwise false, and the
    // front end asks the program to close.
    bool refuse_window_close();

    // Queues a tap behind the keys already queued; a point off the screen
    // is no tap.
    void push_tap(int x, int y);
    // Queues a pick of the panel's tile `tile` (0 up) as a tap is queued.
    void push_pick(int tile);
    bool taps_empty() const { return taps_.empty(); }

    // Queues a key code (a code point, or a scan code after a 0) as the
    // keyboard interrupt would; a code beyond the last code point is none.
    void push_key(char32_t code) {
        if (code <= LAST_KEY_CODE) keys_.push_back(code);
    }
    bool keys_empty() const { return keys_.empty(); }

    // Waits for host events for at most timeout_ms milliseconds (forever
    // when negative), presenting the screen, and pushes any keys that
    // arrive. May throw ProgramEnd.
    virtual void host_wait(int timeout_ms) = 0;
    // Pumps host events without waiting.
    virtual void host_poll() = 0;
    // Milliseconds since local midnight and the day number, from the host's
    // clock (real or virtual).
    virtual void host_clock(std::int64_t& ms_since_midnight, std::int64_t& day) = 0;
    // The speaker was switched on at a frequency, or off.
    virtual void speaker_on(int frequency_hz) = 0;
    virtual void speaker_off() = 0;
    virtual void ring_bell() = 0;

private:
    Files files_{"."};
    VideoMemory video_{};
    VideoState video_state_{};
    PaletteLook palette_look_ = PaletteLook::monitor;
    bool close_refused_ = false;
    std::deque<char32_t> keys_;
    std::string voice_language_ = "en";
    CloseRequest close_request_ = CloseRequest::none;
    bool close_answering_ = false;
    std::uint8_t keyboard_flags_ = 0;
    // Taps with the number of key codes read before each one's turn comes.
    struct QueuedTap {
        Tap at;
        std::uint64_t after_keys;
    };
    std::deque<QueuedTap> taps_;
    std::uint64_t keys_read_ = 0;
    void drop_passed_taps();
    // One wait of read_key and wait_key_or_tap for the host's input.
    void wait_input();
    std::int64_t last_clock_day_ = -1;
    // Timer channel 2 and the speaker gate.
    int pit_divisor_ = 0;
    int pit_byte_count_ = 0;
    std::uint8_t port61_ = 0x30;
    bool speaker_sounding_ = false;
    PrinterPort printer_;
    Files::error_handler device_error_handler_;
    std::uint32_t video_vector_ = BIOS_VIDEO_VECTOR;
    std::uint32_t saved_video_vector_ = 0;
    std::uint32_t video_hook_flag_vector_ = 0;
    // Tells the printer the time while the program waits.
    void printer_clock();
    picture_image_keeper picture_image_keeper_;
    std::unique_ptr<ColourPrintout> colour_printout_;
    panel_state panel_;
    std::uint64_t panel_serial_ = 0;
    label_font label_font_;
};

// The colour shown for pixel value 0-3 under a video state.
std::uint32_t pixel_colour(const VideoState& state, int value, PaletteLook look = PaletteLook::monitor);
// Pixel value (0-3) at (x, y) of the four-colour raster.
int raster_pixel(const VideoMemory& video, int x, int y);
// Whether a raster is shown in the same colours under both video states
// (the mode and the cursor do not change what the raster looks like).
inline bool same_colours(const VideoState& a, const VideoState& b) {
    return a.background == b.background && a.palette == b.palette;
}
// The raster as 320 x 200 0xRRGGBB values, row by row.
void raster_to_rgb(const VideoMemory& video, const VideoState& state, std::uint32_t* out,
                   PaletteLook look = PaletteLook::monitor);

}  // namespace qm
