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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/printer_port.h"

namespace qm {

// Thrown from inside a key wait when the host ends the run: the window was
// closed, or a headless key script is used up. main() catches it.
struct ProgramEnd {
    int status;
};

inline constexpr int VIDEO_BYTES = 16384;
using VideoMemory = std::array<std::uint8_t, VIDEO_BYTES>;
// The four-colour mode's row layout: even rows in the first bank, odd rows
// in the second, 80 bytes a row.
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
    // Waits for a key and returns its code byte; an extended key gives 0
    // first and its scan code on the next call. NO_KEY_CLOSING when a close
    // request (below) came instead of a key.
    int read_key();
    static constexpr int NO_KEY_CLOSING = -1;
    // True when a key code is waiting. With wait set, an empty buffer is
    // given a short while (about a tenth of a second) for a key to arrive,
    // during which the screen is presented; polling loops so neither burn a
    // processor nor race. Without wait the answer is immediate.
    bool key_waiting(bool wait);
    void set_keyboard_flags(std::uint8_t flags) { keyboard_flags_ = flags; }
    std::uint8_t keyboard_flags() const { return keyboard_flags_; }
    static constexpr std::uint8_t NUM_LOCK_FLAG = 0x20;

    // ---- clock (BIOS interrupt 1Ah function 0)
    TimeOfDay time_of_day();

    // ---- speaker (timer channel 2 and port 61h)
    void out_port(int port, std::uint8_t value);
    std::uint8_t in_port(int port);
    // Holds the processor for a number of tone units (about 10 ms each).
    virtual void busy_wait_units(int units) = 0;

    // ---- console (DOS direct console output, standard output)
    void console_out(std::uint8_t character);
    virtual void write_stdout(std::string_view text);

    // ---- disks
    Files& files() { return *files_; }
    Files& files_mut() { return *files_; }
    // The program disk is the directory dir; the data drives stay.
    void set_program_dir(std::string dir);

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

    // ---- printer port (DOS printer output, one byte per call)
    // Sends one byte; false when the printer is not ready (and the error
    // handler, if any, gave up).
    bool printer_out(std::uint8_t byte);
    // What the port is connected to; none refuses every byte.
    void set_printer_sink(std::unique_ptr<PrinterSink> sink) { printer_ = std::move(sink); }
    PrinterSink* printer_sink() { return printer_.get(); }
    // Hands the sink over, for a wrapper to be put in its place.
    std::unique_ptr<PrinterSink> take_printer_sink() { return std::move(printer_); }
    // The bytes, unchanged, to a device or a file.
    void set_printer_path(std::string path) { printer_ = std::make_unique<FilePrinterSink>(std::move(path)); }
    // The program says which printer family it is about to send for (0
    // Epson-type, 1 IBM-type, 2 Tandy), as a user sets a printer up for the
    // program; the virtual printer emulates that family unless told otherwise.
    void set_printer_family_hint(int family) {
        if (printer_) printer_->family_hint(family);
    }
    // Ends a pending print job (at the end of a run).
    void flush_printer() {
        if (printer_) printer_->flush();
    }
    // Makes the printer not ready on purpose: from the from_byte-th byte sent
    // (counting from 1) it refuses `attempts` tries.
    void inject_printer_fault(long from_byte, int attempts);
    // Bytes handed to printer_out so far.
    long printer_bytes() const { return printer_bytes_; }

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

protected:
    // Queues a key code as the keyboard interrupt would.
    void push_key(std::uint8_t code) { keys_.push_back(code); }
    void push_extended_key(std::uint8_t scan) {
        keys_.push_back(0);
        keys_.push_back(scan);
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

    std::unique_ptr<Files> files_;

private:
    VideoMemory video_{};
    VideoState video_state_{};
    PaletteLook palette_look_ = PaletteLook::monitor;
    std::deque<std::uint8_t> keys_;
    CloseRequest close_request_ = CloseRequest::none;
    bool close_answering_ = false;
    std::uint8_t keyboard_flags_ = 0;
    std::int64_t last_clock_day_ = -1;
    // Timer channel 2 and the speaker gate.
    int pit_divisor_ = 0;
    int pit_byte_count_ = 0;
    std::uint8_t port61_ = 0x30;
    bool speaker_sounding_ = false;
    std::unique_ptr<PrinterSink> printer_;
    Files::error_handler device_error_handler_;
    struct PrinterFault {
        long from_byte;
        int attempts;
    };
    std::vector<PrinterFault> printer_faults_;
    long printer_bytes_ = 0;
    // True while the device-error handler waits over a byte the printer
    // refused: the job is not over, however long the wait.
    bool printer_byte_held_ = false;
    bool printer_fault_now();
    std::uint32_t video_vector_ = BIOS_VIDEO_VECTOR;
    std::uint32_t saved_video_vector_ = 0;
    std::uint32_t video_hook_flag_vector_ = 0;
    void printer_clock();
};

// The CGA colours as a monitor shows them, 0xRRGGBB.
std::uint32_t cga_colour(int index);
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
