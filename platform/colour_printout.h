// SPDX-License-Identifier: GPL-3.0-or-later
// The colour printout style: a picture for the fridge. Each printed screen
// becomes a sheet of the paper's size with the picture and its caption in
// colour filling the width between half-inch margins, in the screen's 4:3
// shape; every printout (a picture, a whole book) is one PDF in the
// printouts folder, a book's named after its title. The dot-matrix
// printer is not involved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/printer/print_command.h"
#include "platform/safe_write.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace qm {

// What a sheet shows where the screen shows its background colour (pixel
// value 0): the white paper, which spares a classroom's ink, or the
// screen's own blue or black.
enum class printout_background { paper, screen };

struct ColourPrintoutSetup {
    std::string folder;
    printer::Paper paper = printer::A4_PAPER;
    PaletteLook look = PaletteLook::monitor;
    printout_background background = printout_background::paper;
    // The print command and its arguments; the PDF's path is added last.
    std::vector<std::string> command;
    // Where problems are told (standard error).
    std::function<void(const std::string&)> report;
    // Told the path of every finished printout, so that a parent learns
    // where it went.
    std::function<void(const std::string&)> printed;
};

// Each CGA pixel is this many image pixels on the sheet, across and down:
// the 4:3 shape, and sharp pixels at any printed size.
inline constexpr int SHEET_PIXEL_WIDTH = 5;
inline constexpr int SHEET_PIXEL_HEIGHT = 6;

class ColourPrintoutFolder : public ColourPrintout {
public:
    explicit ColourPrintoutFolder(ColourPrintoutSetup setup);
    ~ColourPrintoutFolder() override;
    ColourPrintoutFolder(const ColourPrintoutFolder&) = delete;
    ColourPrintoutFolder& operator=(const ColourPrintoutFolder&) = delete;

    void sheet(const VideoMemory& screen, const VideoState& state, const std::vector<screen_region>& regions) override;
    void finish(const std::string& name, const std::string& title, const std::string& author) override;
    // The PDFs finished so far, in order.
    const std::vector<std::string>& printouts() const { return printouts_; }

private:
    ColourPrintoutSetup setup_;
    // The printout being made: its part file and the PDF in it.
    std::unique_ptr<PartFile> part_;
    std::unique_ptr<printer::PdfWriter> pdf_;
    bool failed_ = false;
    std::vector<std::string> printouts_;
    printer::PrintCommands commands_;
};

// The region trimmed to its pixels of colours 1-3; empty (x2 < x1) when it
// holds none.
screen_region drawn_part(const VideoMemory& screen, screen_region region);

}  // namespace qm
