// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary printer streams to the nine-pin emulator, for every
// family and both papers, and renders what it prints: no stream may make it
// strike outside its sheet or write outside a page.
#include <cstdint>
#include <cstdlib>

#include "printer/dot_pages.h"
#include "printer/nine_pin.h"

namespace {

using namespace qm::printer;

// Checks every strike against the sheet it lands on and counts the sheets.
class CheckedSheets : public PageOutput {
public:
    void begin_page(const Paper& paper) override {
        if (open_) std::abort();
        open_ = true;
        paper_ = paper;
    }
    void strike(int x, int y) override {
        if (!open_ || x < 0 || y < 0 || x >= paper_.width || y >= paper_.length) std::abort();
    }
    void end_page() override {
        if (!open_) std::abort();
        open_ = false;
        ++pages;
    }
    int pages = 0;

private:
    bool open_ = false;
    Paper paper_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Family family = static_cast<Family>(data[0] % 3);
    const Paper paper = (data[0] & 4) ? LETTER_PAPER : A4_PAPER;
    CheckedSheets sheets;
    NinePin printer(sheets, paper, family);
    printer.put(data + 1, size - 1);
    printer.end_job();
    if (printer.pages_out() != sheets.pages) std::abort();
    // The rendering at print resolution as well, for streams of a sheet or
    // two; one renderer for every run keeps its megabytes of pixels.
    if ((data[0] & 8) && sheets.pages <= 2) {
        static PageRenderer renderer([](const RasterPage&) {});
        NinePin again(renderer, paper, family);
        again.put(data + 1, size - 1);
        again.end_job();
    }
    return 0;
}
