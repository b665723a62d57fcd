// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer/virtual_printer.h"

#include <cstdlib>
#include <filesystem>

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

void VirtualPrinter::family_hint(int family) {
    if (setup_.family_forced || family < 0 || family > 2) return;
    printer_.set_family(static_cast<Family>(family));
}

bool VirtualPrinter::start_job() {
    std::error_code ec;
    fs::create_directories(setup_.folder, ec);
    // Another run printing into the same folder may take a number first.
    constexpr int TRIES = 20;
    int number = next_job_number(setup_.folder);
    for (int i = 0; i < TRIES; ++i, ++number) {
        job_base_ = (fs::path(setup_.folder) / (JOB_PREFIX + padded(number, 3))).string();
        pdf_ = std::make_unique<PdfWriter>(job_base_ + ".pdf", true);
        if (pdf_->ok()) break;
    }
    if (!pdf_->ok()) {
        // Nowhere to print: the printer counts as not ready.
        if (setup_.report) setup_.report("cannot make a printout in " + setup_.folder);
        pdf_.reset();
        return false;
    }
    job_open_ = true;
    job_failed_ = false;
    page_number_ = 0;
    return true;
}

bool VirtualPrinter::put(std::uint8_t byte) {
    if (!job_open_ && !start_job()) return false;
    timer_.byte_sent();
    printer_.put(byte);
    return true;
}

void VirtualPrinter::clock(std::int64_t now_ms) {
    commands_.collect();
    if (timer_.quiet_for_long(now_ms) && job_open_) end_job();
}

void VirtualPrinter::flush() {
    if (job_open_) end_job();
}

void VirtualPrinter::page_done(const RasterPage& page) {
    ++page_number_;
    std::vector<std::uint8_t> png;
    if (!encode_page_png(page, png) ||
        !write_bytes(job_base_ + "-page-" + std::to_string(page_number_) + ".png", png)) {
        job_failed_ = true;
        return;
    }
    if (pdf_) pdf_->add_page(page, png);
}

void VirtualPrinter::end_job() {
    printer_.end_job();
    job_open_ = false;
    const std::string pdf_path = job_base_ + ".pdf";
    const bool written = pdf_ && pdf_->close() && !job_failed_;
    pdf_.reset();
    if (page_number_ == 0) {
        // Nothing came out on paper (only control codes): no empty file.
        std::error_code ec;
        fs::remove(pdf_path, ec);
        return;
    }
    if (!written) {
        if (setup_.report) setup_.report("the printout " + pdf_path + " could not be written whole");
        return;
    }
    printouts_.push_back(pdf_path);
    if (setup_.printed) setup_.printed(pdf_path);
    commands_.run(setup_.command, pdf_path);
}

}  // namespace qm::printer
