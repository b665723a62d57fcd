// Feeds arbitrary printer streams to the nine-pin emulator, for every
// family and both papers, and renders what it prints: no stream may make it
// strike outside its sheet or write outside a page.
#include <cstdint>
#include <cstdlib>

#include "platform/printer/dot_pages.h"
#include "platform/printer/nine_pin.h"

namespace {

using namespace qm::printer;

// Checks every strike against the sheet it lands on.
class CheckedGrid : public DotGrid {
public:
    void begin_page(const Paper& paper) override {
        paper_ = paper;
        DotGrid::begin_page(paper);
    }
    void strike(int x, int y) override {
        if (x < 0 || y < 0 || x >= paper_.width || y >= paper_.length) std::abort();
        DotGrid::strike(x, y);
    }

private:
    Paper paper_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Family family = static_cast<Family>(data[0] % 3);
    const Paper paper = (data[0] & 4) ? LETTER_PAPER : A4_PAPER;
    CheckedGrid grid;
    NinePin printer(grid, paper, family);
    printer.put(data + 1, size - 1);
    printer.end_job();
    // The rendering of one sheet at print resolution as well, now and then.
    if ((data[0] & 8) && !grid.pages.empty()) {
        PageRenderer renderer([](const RasterPage&) {});
        NinePin again(renderer, paper, family);
        again.put(data + 1, size - 1);
        again.end_job();
    }
    return 0;
}
