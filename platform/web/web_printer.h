// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's printer: the nine-pin emulator behind the printer port, its
// sheets rendered at print resolution and handed to the page, which turns
// them into images and opens the browser's print dialog on them (where
// "Save as PDF" is offered too).
//
// A job starts with the first byte and ends when the port has been quiet
// for a while of the program's clock (as on the desktop's virtual printer);
// after MAX_SHEETS_PER_JOB sheets the rest goes to another print dialog.
#pragma once

#include <cstdint>

#include "platform/printer_port.h"
#include "printer/dot_pages.h"
#include "printer/job_timer.h"
#include "printer/nine_pin.h"

namespace qm {

class WebPrinter : public PrinterSink {
public:
    static constexpr std::int64_t QUIET_MS = printer::JobTimer::QUIET_MS;

    explicit WebPrinter(printer::Paper paper);
    ~WebPrinter() override;
    WebPrinter(const WebPrinter&) = delete;
    WebPrinter& operator=(const WebPrinter&) = delete;

    std::size_t write(PrinterBytes bytes) override;
    void flush() override;
    void clock(std::int64_t now_ms) override;
    void family_hint(printer::Family family) override;
    bool job_pending() const override { return job_open_; }

private:
    void page_done(const printer::RasterPage& page);
    void end_job();

    printer::PageRenderer renderer_;
    printer::NinePin printer_;
    bool job_open_ = false;
    printer::JobTimer timer_;
    int sheets_ = 0;
};

}  // namespace qm
