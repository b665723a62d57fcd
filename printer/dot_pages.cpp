// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/dot_pages.h"

#include <array>
#include <cmath>

namespace qm::printer {

namespace {

// Turns pin strikes, given in printer units, into finished pages of two kinds: DotGrid sets one
// cell for each dot place, while PageRenderer lays round, soft-edged ink on a grey bitmap. Both
// expect begin_page, then the strikes, then end_page, which passes the page to the callback if
// there is one. The renderer takes its ink from a shared table of 16 stamps, one for each
// quarter-pixel offset across and down.
constexpr int UNITS_PER_DOT_X = UNITS_PER_INCH_X / DOTS_PER_INCH_X;
constexpr int UNITS_PER_DOT_Y = UNITS_PER_INCH_Y / DOTS_PER_INCH_Y;

// A dot's ink: a disc a little wider than the pin pitch, so neighbouring
// dots just touch and overlap, drawn at sub-pixel places.
constexpr int STAMP_SIZE = 7;
constexpr int STAMP_CENTRE = STAMP_SIZE / 2;
constexpr int PHASES = 4;
constexpr double DOT_DIAMETER_INCH = 1.3 / 72;
// Ink a single dot leaves at its centre (0 none, 255 black).
constexpr double INK = 0.85;

using Stamp = std::array<std::uint8_t, STAMP_SIZE * STAMP_SIZE>;

struct Stamps {
    std::array<Stamp, PHASES * PHASES> phase{};
    Stamps() {
        // The radius is in pixels of the rendered page, the unit the sample distances below are
        // measured in.
        const double radius = DOT_DIAMETER_INCH * RENDER_DPI / 2;
        constexpr int SAMPLES = 8;
        for (int py = 0; py < PHASES; ++py)
            for (int px = 0; px < PHASES; ++px) {
                // The centre lies at (3 + px / PHASES, 3 + py / PHASES) in the stamp.
                const double cx = STAMP_CENTRE + static_cast<double>(px) / PHASES;
                const double cy = STAMP_CENTRE + static_cast<double>(py) / PHASES;
                Stamp& s = phase[static_cast<std::size_t>(py) * PHASES + static_cast<std::size_t>(px)];
                for (int y = 0; y < STAMP_SIZE; ++y)
                    for (int x = 0; x < STAMP_SIZE; ++x) {
                        int inside = 0;
                        for (int sy = 0; sy < SAMPLES; ++sy)
                            for (int sx = 0; sx < SAMPLES; ++sx) {
                                const double dx = x + (sx + 0.5) / SAMPLES - cx;
                                const double dy = y + (sy + 0.5) / SAMPLES - cy;
                                inside += dx * dx + dy * dy <= radius * radius;
                            }
                        // The share of the 64 sample points inside the disc sets the ink: all 64
                        // give 217, 32 give 108, which softens the rim.
                        s[static_cast<std::size_t>(y) * STAMP_SIZE + static_cast<std::size_t>(x)] =
                            static_cast<std::uint8_t>(std::lround(255.0 * INK * inside / (SAMPLES * SAMPLES)));
                    }
            }
    }
};

const Stamps& stamps() {
    static const Stamps table;
    return table;
}

}  // namespace

void DotGrid::begin_page(const Paper& paper) {
    DotPage page;
    page.width = paper.width / UNITS_PER_DOT_X;
    page.height = paper.length / UNITS_PER_DOT_Y;
    page.dots.assign(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height), 0);
    pages.push_back(std::move(page));
}

void DotGrid::strike(int x, int y) {
    if (pages.empty()) return;
    DotPage& page = pages.back();
    const int col = (x + UNITS_PER_DOT_X / 2) / UNITS_PER_DOT_X;
    const int row = (y + UNITS_PER_DOT_Y / 2) / UNITS_PER_DOT_Y;
    // x and y are tested themselves because division drops the fraction towards zero: a slightly
    // negative x would otherwise land in column 0.
    if (x < 0 || y < 0 || col >= page.width || row >= page.height) return;
    page.dots[static_cast<std::size_t>(row) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(col)] = 1;
}

void DotGrid::end_page() {
    // With no callback the page stays in pages for the owner to read; with one it is removed
    // straight after the call, so the reference must not be kept.
    if (!on_page_ || pages.empty()) return;
    on_page_(pages.back());
    pages.pop_back();
}

// Builds the stamp table now, so the first strike does not have to wait for it.
PageRenderer::PageRenderer(std::function<void(const RasterPage&)> on_page) : on_page_(std::move(on_page)) { stamps(); }

void PageRenderer::begin_page(const Paper& paper) {
    page_.paper = paper;
    page_.dpi = RENDER_DPI;
    // Rounds up, so a part of a pixel at the paper's edge still gets a whole one.
    page_.width = (paper.width * RENDER_DPI + UNITS_PER_INCH_X - 1) / UNITS_PER_INCH_X;
    page_.height = (paper.length * RENDER_DPI + UNITS_PER_INCH_Y - 1) / UNITS_PER_INCH_Y;
    page_.grey.assign(static_cast<std::size_t>(page_.width) * static_cast<std::size_t>(page_.height), 255);
}

void PageRenderer::strike(int x, int y) {
    // An empty bitmap means no page is open.
    if (page_.grey.empty()) return;
    // The dot's centre in quarter pixels.
    const long qx = static_cast<long>(x) * RENDER_DPI * PHASES / UNITS_PER_INCH_X;
    const long qy = static_cast<long>(y) * RENDER_DPI * PHASES / UNITS_PER_INCH_Y;
    // With qx 42 the dot lies at pixel 10, phase 2: the stamp starts at pixel 7, and its centre,
    // 3.5 in, falls on 10.5.
    const int left = static_cast<int>(qx / PHASES) - STAMP_CENTRE;
    const int top = static_cast<int>(qy / PHASES) - STAMP_CENTRE;
    const Stamp& s = stamps().phase[static_cast<std::size_t>((qy % PHASES) * PHASES + qx % PHASES)];
    for (int sy = 0; sy < STAMP_SIZE; ++sy) {
        const int py = top + sy;
        // A dot near the edge is clipped pixel by pixel, so the part on the paper still prints.
        if (py < 0 || py >= page_.height) continue;
        std::uint8_t* row = page_.grey.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(page_.width);
        for (int sx = 0; sx < STAMP_SIZE; ++sx) {
            const int px = left + sx;
            // Ink 217 takes white from 255 to 38, and a second strike there takes 38 to 5; it can
            // never fall below 0.
            const int ink = s[static_cast<std::size_t>(sy) * STAMP_SIZE + static_cast<std::size_t>(sx)];
            if (ink == 0 || px < 0 || px >= page_.width) continue;
            // Ink over ink darkens further, as a ribbon does.
            row[px] = static_cast<std::uint8_t>(row[px] * (255 - ink) / 255);
        }
    }
}

void PageRenderer::end_page() {
    if (!page_.grey.empty() && on_page_) on_page_(page_);
    // Marks the page as closed: later strikes and a repeated end_page do nothing until begin_page.
    // The callback must copy any pixels it wants to keep.
    page_.grey.clear();
}

}  // namespace qm::printer
