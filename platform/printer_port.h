// SPDX-License-Identifier: GPL-3.0-or-later
// What stands at the far end of the printer port: a device or file, the
// virtual printer, or a test's capture. The port hands over one byte at a
// time, in order; a sink that is not ready refuses the byte, and the port
// offers the same byte again after the program's device-error handler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qm {

class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Takes one byte; false when the printer is not ready (the byte is not
    // taken and will be offered again).
    virtual bool put(std::uint8_t byte) = 0;
    // Finishes whatever is pending (a print job, buffered bytes).
    virtual void flush() {}
    // The program's clock, in milliseconds, each time the port is used or
    // the program waits; a sink may end a job after a quiet while.
    virtual void clock(std::int64_t /*now_ms*/) {}
    // The family the program sends for (0 Epson-type, 1 IBM-type, 2 Tandy).
    virtual void family_hint(int /*family*/) {}
    // True while a job is waiting for its quiet time to end it: the port
    // then keeps telling the sink the time while the program waits.
    virtual bool job_pending() const { return false; }
};

// The bytes, unchanged, to a device or a file (opened for appending on the
// first byte).
class FilePrinterSink : public PrinterSink {
public:
    explicit FilePrinterSink(std::string path) : path_(std::move(path)) {}
    ~FilePrinterSink() override;
    FilePrinterSink(const FilePrinterSink&) = delete;
    FilePrinterSink& operator=(const FilePrinterSink&) = delete;
    bool put(std::uint8_t byte) override;
    void flush() override;

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Keeps every byte in memory, for tests.
class CapturePrinterSink : public PrinterSink {
public:
    bool put(std::uint8_t byte) override {
        bytes.push_back(byte);
        return true;
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace qm
