// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer: the default far end of the printer port. It runs the
// nine-pin emulator on the bytes the program sends and prints on virtual
// paper: every sheet becomes a PNG and every job one PDF in the printouts
// folder; a print command, if given, gets each finished PDF.
//
// Which command set it follows: the family the program announces before it
// sends (Platform::set_printer_family_hint, from the model chosen in the
// program), unless one is forced (--printer-family).
//
// A job starts with the first byte and ends when the port has been quiet
// for QUIET_MS of the program's clock, or when the run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer/print_command.h"
#include "platform/printer_port.h"
#include "printer/dot_pages.h"
#include "printer/job_timer.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace qm::printer {

struct VirtualPrinterSetup {
    std::string folder;
    Paper paper = A4_PAPER;
    bool family_forced = false;
    Family family = Family::EPSON;
    // The print command and its arguments; the PDF's path is added last.
    std::vector<std::string> command;
    // Where problems are told (standard error).
    std::function<void(const std::string&)> report;
    // Told the path of every finished printout (the PDF), so that a parent
    // learns where it went.
    std::function<void(const std::string&)> printed;
};

class VirtualPrinter : public PrinterSink {
public:
    static constexpr std::int64_t QUIET_MS = JobTimer::QUIET_MS;

    explicit VirtualPrinter(VirtualPrinterSetup setup);
    ~VirtualPrinter() override;

    bool put(std::uint8_t byte) override;
    void flush() override;
    void clock(std::int64_t now_ms) override;
    void family_hint(int family) override;
    bool job_pending() const override { return job_open_; }

    // The PDFs of the finished jobs, in order.
    const std::vector<std::string>& printouts() const { return printouts_; }

private:
    bool start_job();
    void end_job();
    void page_done(const RasterPage& page);

    VirtualPrinterSetup setup_;
    PageRenderer renderer_;
    NinePin printer_;
    std::unique_ptr<PdfWriter> pdf_;
    std::string job_base_;
    bool job_open_ = false;
    JobTimer timer_;
    bool job_failed_ = false;
    int page_number_ = 0;
    std::vector<std::string> printouts_;
    PrintCommands commands_;
};

}  // namespace qm::printer
