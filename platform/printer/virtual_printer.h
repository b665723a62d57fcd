// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer: the default far end of the printer port. It runs the
// nine-pin emulator on the bytes the program sends and prints on virtual
// paper: every sheet becomes a PNG and every job one PDF in the printouts
// folder; a print command, if given, gets each finished PDF.
//
// Which command set it follows: the family the program announces before it
// sends (PrinterPort::announce_family, from the model chosen in the
// program), unless one is forced (--printer-family).
//
// A job starts with the first byte and ends when the port has been quiet
// for QUIET_MS of the program's clock, or when the run ends; after
// MAX_SHEETS_PER_JOB sheets it goes on in a new printout.
//
// A sheet or a printout's end that cannot be written (a full disk) stops
// the printer, as one that is out of paper: it refuses the bytes after it,
// or, when the job has ended, says it is stalled, and the program shows its
// printer warning; each retry writes what is waiting first. A printout
// that cannot be finished at all (the run ends first) is removed with its
// sheets: no partial file is left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer/print_command.h"
#include "platform/printer_port.h"
#include "platform/safe_write.h"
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

    std::size_t write(PrinterBytes bytes) override;
    void flush() override;
    void clock(std::int64_t now_ms) override;
    void family_hint(Family family) override;
    bool job_pending() const override { return job_open_; }
    bool stalled() const override { return closing_; }
    bool retry() override;

    // The PDFs of the finished jobs, in order.
    const std::vector<std::string>& printouts() const { return printouts_; }

private:
    bool start_job();
    void end_job();
    // Ends the printout (the PDF) without ending the job; false when its
    // end could not be written yet.
    bool close_printout();
    // Writes what is waiting of a job that has ended; false while it cannot.
    bool finish_printout();
    // Gives the printout up and removes its files.
    void abandon_printout();
    void page_done(const RasterPage& page);
    // Writes a sheet into the printout; false when it could not.
    bool write_sheet(const RasterPage& sheet);
    // The same for the sheet that waits to be written.
    bool write_sheet();
    void remove_printout();

    VirtualPrinterSetup setup_;
    PageRenderer renderer_;
    NinePin printer_;
    // The printout's part file (its name taken when it is finished) and the
    // PDF written into it.
    std::unique_ptr<qm::PartFile> part_;
    std::unique_ptr<PdfWriter> pdf_;
    std::string job_base_;
    bool job_open_ = false;
    JobTimer timer_;
    // The sheet that left the printer and is not yet on the disk.
    RasterPage sheet_;
    bool sheet_waiting_ = false;
    // A job (or a full printout) has ended and is not yet all on the disk.
    bool closing_ = false;
    // Sheets of this printout on the disk.
    int page_number_ = 0;
    std::vector<std::string> printouts_;
    PrintCommands commands_;
};

}  // namespace qm::printer
