// SPDX-License-Identifier: GPL-3.0-or-later
// Two ends for the emulator's strikes: a grid of dot positions (120 per
// inch across, 72 down, finer positions landing on the nearest), and a
// rendering at print resolution with round, slightly overlapping dots.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "printer/nine_pin.h"

namespace qm::printer {

inline constexpr int DOTS_PER_INCH_X = 120;
inline constexpr int DOTS_PER_INCH_Y = 72;

struct DotPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;  // 1 where a pin struck, row by row
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Keeps every page as a dot grid or, given on_page, hands each page on
// when it leaves the printer and keeps none.
class DotGrid : public PageOutput {
public:
    DotGrid() = default;
    explicit DotGrid(std::function<void(const DotPage&)> on_page) : on_page_(std::move(on_page)) {}
    void begin_page(const Paper& paper) override;
    void strike(int x, int y) override;
    void end_page() override;
    std::vector<DotPage> pages;

private:
    std::function<void(const DotPage&)> on_page_;
};

// One rendered sheet: 8-bit grey, 255 paper white.
struct RasterPage {
    int width = 0;
    int height = 0;
    int dpi = 0;
    Paper paper{};
    std::vector<std::uint8_t> grey;
};

inline constexpr int RENDER_DPI = 240;

// Renders each sheet and hands it on when it leaves the printer.
class PageRenderer : public PageOutput {
public:
    explicit PageRenderer(std::function<void(const RasterPage&)> on_page);
    void begin_page(const Paper& paper) override;
    void strike(int x, int y) override;
    void end_page() override;

private:
    std::function<void(const RasterPage&)> on_page_;
    RasterPage page_;
};

}  // namespace qm::printer
