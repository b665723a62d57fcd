// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_printer.h"

#include "platform/web/web_page.h"

namespace qm {

// Turns printer bytes into sheets for the page's print dialog: write feeds printer_, which draws
// through renderer_, and each finished page comes back to page_done. The first write opens a job;
// clock ends it after a quiet spell, flush and the destructor at once.
WebPrinter::WebPrinter(printer::Paper paper)
    : renderer_([this](const printer::RasterPage& page) { page_done(page); }),
      printer_(renderer_, paper, printer::Family::EPSON) {}

WebPrinter::~WebPrinter() { flush(); }

void WebPrinter::family_hint(printer::Family family) { printer_.set_family(family); }

std::size_t WebPrinter::write(PrinterBytes bytes) {
    if (!job_open_) {
        job_open_ = true;
        sheets_ = 0;
        page_print_begin();
    }
    timer_.byte_sent();
    printer_.put(bytes.data(), bytes.size());
    return bytes.size();
}

void WebPrinter::clock(std::int64_t now_ms) {
    if (timer_.quiet_for_long(now_ms) && job_open_) end_job();
}

void WebPrinter::flush() {
    if (job_open_) end_job();
}

void WebPrinter::page_done(const printer::RasterPage& page) {
    ++sheets_;
    page_print_sheet(page.grey.data(), page.width, page.height,
                     static_cast<double>(page.paper.width) / printer::UNITS_PER_INCH_X,
                     static_cast<double>(page.paper.length) / printer::UNITS_PER_INCH_Y);
    // The page holds a job's sheets until its print dialog: a longer job
    // goes on in the next one.
    if (sheets_ >= printer::MAX_SHEETS_PER_JOB) {
        // job_open_ stays true across the cut, so write does not begin the job a second time.
        page_print_end(sheets_);
        sheets_ = 0;
        page_print_begin();
    }
}

void WebPrinter::end_job() {
    // Comes before the total is sent, so that a sheet it still brings out is counted.
    printer_.end_job();
    job_open_ = false;
    page_print_end(sheets_);
}

}  // namespace qm
