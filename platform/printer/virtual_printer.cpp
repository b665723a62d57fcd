// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer/virtual_printer.h"

#include <cstdlib>
#include <filesystem>

#include "platform/safe_write.h"

namespace qm::printer {

namespace fs = std::filesystem;

namespace {

constexpr const char* JOB_PREFIX = "printout-";

// The next free job number in the folder: one more than the highest there.
int next_job_number(const std::string& folder) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(JOB_PREFIX, 0) != 0) continue;
        const int number = std::atoi(name.c_str() + std::char_traits<char>::length(JOB_PREFIX));
        if (number > highest) highest = number;
    }
    return highest + 1;
}

std::string padded(int number, int width) {
    std::string text = std::to_string(number);
    while (static_cast<int>(text.size()) < width) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

VirtualPrinter::VirtualPrinter(VirtualPrinterSetup setup)
    : setup_(std::move(setup)), renderer_([this](const RasterPage& page) { page_done(page); }),
      printer_(renderer_, setup_.paper, setup_.family), commands_(setup_.report) {}

VirtualPrinter::~VirtualPrinter() {
    try {
        flush();
    } catch (...) {}
}

void VirtualPrinter::family_hint(Family family) {
    if (!setup_.family_forced) printer_.set_family(family);
}

bool VirtualPrinter::start_job() {
    std::error_code ec;
    fs::create_directories(setup_.folder, ec);
    // The PDF is written into a part file and takes the job's name when
    // it is finished; another run printing into the same folder may take
    // a number first.
    const int number = next_job_number(setup_.folder);
    job_base_ = (fs::path(setup_.folder) / (JOB_PREFIX + padded(number, 3))).string();
    part_ = PartFile::create(setup_.folder);
    pdf_ = std::make_unique<PdfWriter>(part_ ? part_->stream() : nullptr);
    if (!pdf_->ok()) {
        // Nowhere to print: the printer counts as not ready.
        if (setup_.report) setup_.report("cannot make a printout in " + setup_.folder);
        pdf_.reset();
        part_.reset();
        return false;
    }
    job_open_ = true;
    page_number_ = 0;
    return true;
}

std::size_t VirtualPrinter::write(PrinterBytes bytes) {
    // What is still to be written of the last job, or of this one, and a
    // printout to print into come before any further byte.
    if (closing_ && !finish_printout()) return 0;
    if (sheet_waiting_ && !write_sheet()) return 0;
    if (!pdf_ && !start_job()) return 0;
    timer_.byte_sent();
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        printer_.put(bytes[taken++]);
        // A sheet that just left and could not be written, or a full
        // printout, holds the rest back.
        if (sheet_waiting_ || !pdf_ || closing_) break;
    }
    return taken;
}

void VirtualPrinter::clock(std::int64_t now_ms) {
    commands_.collect();
    if (timer_.quiet_for_long(now_ms) && job_open_) end_job();
}

bool VirtualPrinter::retry() { return finish_printout(); }

void VirtualPrinter::flush() {
    if (job_open_) end_job();
    // The run ends: what still cannot be written is given up, and no part
    // of it stays behind.
    if (closing_) abandon_printout();
}

void VirtualPrinter::page_done(const RasterPage& page) {
    // Kept only when it could not be written.
    if (write_sheet(page)) return;
    sheet_ = page;
    sheet_waiting_ = true;
}

bool VirtualPrinter::write_sheet() {
    if (!write_sheet(sheet_)) return false;
    sheet_waiting_ = false;
    sheet_ = RasterPage{};
    return true;
}

bool VirtualPrinter::write_sheet(const RasterPage& sheet) {
    if (!pdf_ && !start_job()) return false;
    std::vector<std::uint8_t> png;
    const std::string png_path = job_base_ + "-page-" + std::to_string(page_number_ + 1) + ".png";
    if (!encode_page_png(sheet, png) || write_whole(png_path, png, commit_mode::never_replace) != commit_result::done)
        return false;
    if (!pdf_->add_page(sheet, png)) {
        std::error_code ec;
        fs::remove(png_path, ec);
        return false;
    }
    ++page_number_;
    // A full printout ends here; the job goes on in the next one.
    if (page_number_ >= MAX_SHEETS_PER_JOB && !close_printout()) closing_ = true;
    return true;
}

void VirtualPrinter::remove_printout() {
    // The PDF never took its name; the sheets' PNGs did, made by this job.
    part_.reset();
    std::error_code ec;
    for (int page = 1; page <= page_number_; ++page)
        fs::remove(job_base_ + "-page-" + std::to_string(page) + ".png", ec);
}

bool VirtualPrinter::close_printout() {
    if (!pdf_) return true;
    if (page_number_ == 0) {
        // Nothing came out on paper (only control codes): no empty file.
        pdf_.reset();
        remove_printout();
        return true;
    }
    if (!pdf_->close()) {
        // A file that could not even be closed is lost; one whose end did
        // not fit can be finished later.
        if (!pdf_->is_open()) abandon_printout();
        return !pdf_;
    }
    const std::string pdf_path = job_base_ + ".pdf";
    const bool named =
        part_->finish(pdf_->length()) &&
        part_->commit(fs::path(pdf_path).filename().string(), commit_mode::never_replace) == commit_result::done;
    pdf_.reset();
    if (!named) {
        abandon_printout();
        return true;
    }
    part_.reset();
    printouts_.push_back(pdf_path);
    if (setup_.printed) setup_.printed(pdf_path);
    commands_.run(setup_.command, pdf_path);
    return true;
}

bool VirtualPrinter::finish_printout() {
    if (sheet_waiting_ && !write_sheet()) return false;
    if (!close_printout()) return false;
    closing_ = false;
    return true;
}

void VirtualPrinter::abandon_printout() {
    pdf_.reset();
    remove_printout();
    if (setup_.report && (page_number_ > 0 || sheet_waiting_))
        setup_.report("the printout " + job_base_ +
                      ".pdf could not be written whole (is the disk full?) and was removed");
    sheet_waiting_ = false;
    sheet_ = RasterPage{};
    page_number_ = 0;
    closing_ = false;
}

void VirtualPrinter::end_job() {
    printer_.end_job();
    job_open_ = false;
    closing_ = true;
    finish_printout();
}

}  // namespace qm::printer
