// SPDX-License-Identifier: GPL-3.0-or-later
// The printer port and what stands at its far end: a device or file, the
// virtual printer, or a test's capture.
//
// The program hands the port its bytes in blocks (a graphics line at a
// time). A sink takes what it can from the front of a block; a sink that
// is not ready stops at the byte it refuses, and the port, after the
// program's device-error handler, offers the block again from exactly that
// byte, so the stream that reaches the printer has no byte lost or doubled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "printer/nine_pin.h"

namespace qm {

using PrinterBytes = std::span<const std::uint8_t>;

class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Takes bytes from the front of the block, in order, and says how many
    // it took. The rest is offered again at once when it took some; none
    // means the printer is not ready (the port's warning, then again).
    virtual std::size_t write(PrinterBytes bytes) = 0;
    // Finishes whatever is pending (a print job, buffered bytes).
    virtual void flush() {}
    // The program's clock, in milliseconds, each time the port is used or
    // the program waits; a sink may end a job after a quiet while.
    virtual void clock(std::int64_t /*now_ms*/) {}
    // The family the program sends for.
    virtual void family_hint(printer::Family /*family*/) {}
    // True while a job is waiting for its quiet time to end it: the port
    // then keeps telling the sink the time while the program waits.
    virtual bool job_pending() const { return false; }
    // True when a job that has ended could not be finished (its printout
    // not written): the port raises the printer warning and, after it,
    // calls retry, until that gives true.
    virtual bool stalled() const { return false; }
    virtual bool retry() { return true; }
};

// The bytes, unchanged, to a device or a file (opened for appending when
// the first byte comes). Opening never waits: a device that cannot be
// opened at once (a pipe nobody reads, a printer switched off) is not
// ready. A device that is busy is given PRINTER_BUSY_MS to take a byte
// before it counts as not ready.
class FilePrinterSink : public PrinterSink {
public:
    static constexpr int PRINTER_BUSY_MS = 10000;
    explicit FilePrinterSink(std::string path) : path_(std::move(path)) {}
    ~FilePrinterSink() override;
    FilePrinterSink(const FilePrinterSink&) = delete;
    FilePrinterSink& operator=(const FilePrinterSink&) = delete;
    std::size_t write(PrinterBytes bytes) override;

private:
    std::string path_;
    int fd_ = -1;
};

// Keeps every byte in memory, for tests.
class CapturePrinterSink : public PrinterSink {
public:
    std::size_t write(PrinterBytes block) override {
        bytes.insert(bytes.end(), block.begin(), block.end());
        return block.size();
    }
    std::vector<std::uint8_t> bytes;
};

// The port itself, as DOS's printer output gives it to the program.
class PrinterPort {
public:
    // Called with ERROR_PRINTER when a byte is refused; true retries.
    using error_handler = std::function<bool(int error_class)>;

    // Sends the bytes in order; false when the printer refused one and the
    // error handler (if any) gave up: the bytes before it were taken.
    bool send(PrinterBytes bytes);
    bool send(std::uint8_t byte) { return send(PrinterBytes(&byte, 1)); }
    // What the port is connected to; none refuses every byte.
    void connect(std::unique_ptr<PrinterSink> sink) { sink_ = std::move(sink); }
    // The bytes, unchanged, to a device or a file.
    void connect_path(std::string path) { sink_ = std::make_unique<FilePrinterSink>(std::move(path)); }
    // The program says which printer family it is about to send for, as a
    // user sets a printer up for the program; the virtual printer emulates
    // that family unless told otherwise.
    void announce_family(printer::Family family) {
        if (sink_) sink_->family_hint(family);
    }
    // Ends a pending print job (at the end of a run).
    void flush() {
        if (sink_) sink_->flush();
    }
    void set_error_handler(error_handler handler) { error_handler_ = std::move(handler); }
    // Makes the printer not ready on purpose: from the from_byte-th byte sent
    // (counting from 1) it refuses `attempts` tries.
    void inject_fault(long from_byte, int attempts);

    // For the platform's key waits: whether a job waits for its quiet time,
    // and the clock (not passed on while a refused byte waits for the
    // warning's key: the job is not over, however long the wait).
    bool job_pending() const { return sink_ && sink_->job_pending(); }
    void clock(std::int64_t now_ms);

private:
    // How many bytes from the front of the block the injected faults let
    // through before one is refused (all of them when none is due).
    std::size_t unfaulted(std::size_t count) const;
    bool fault_now();
    // The printer warning, through the error handler; false when it gave up.
    bool warn();

    std::unique_ptr<PrinterSink> sink_;
    error_handler error_handler_;
    struct Fault {
        long from_byte;
        int attempts;
    };
    std::vector<Fault> faults_;
    // Bytes taken so far.
    long taken_ = 0;
    bool byte_held_ = false;
};

}  // namespace qm
