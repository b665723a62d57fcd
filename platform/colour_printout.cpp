// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/colour_printout.h"

#include <algorithm>
#include <cstdio>

#include "platform/png_out.h"
#include "platform/user_dirs.h"

namespace qm {

namespace {

constexpr double POINTS_PER_INCH = 72.0;
constexpr double MARGIN_PT = POINTS_PER_INCH / 2;
// Between two regions of a sheet (the lines of a title page): half a line.
constexpr int GAP_DIVISOR = 2;
constexpr std::uint32_t WHITE = 0xFFFFFF;
// The most PDFs of one name (name.pdf, name-2.pdf ...) looked for.
constexpr int MAX_SAME_NAME = 9999;

}  // namespace

screen_region drawn_part(const VideoMemory& screen, screen_region r) {
    screen_region out{r.x2 + 1, r.y2 + 1, r.x1 - 1, r.y1 - 1};
    for (int y = std::max(r.y1, 0); y <= std::min(r.y2, 199); ++y)
        for (int x = std::max(r.x1, 0); x <= std::min(r.x2, 319); ++x)
            if (raster_pixel(screen, x, y) != 0) {
                out.x1 = std::min(out.x1, x);
                out.y1 = std::min(out.y1, y);
                out.x2 = std::max(out.x2, x);
                out.y2 = std::max(out.y2, y);
            }
    return out;
}

ColourPrintoutFolder::ColourPrintoutFolder(ColourPrintoutSetup setup)
    : setup_(std::move(setup)), commands_(setup_.report) {}

ColourPrintoutFolder::~ColourPrintoutFolder() {
    // A printout the program did not finish (the run ended in the middle
    // of a book) is finished with what it has.
    if (pdf_) finish("", "", "");
    commands_.collect(2000);
}

void ColourPrintoutFolder::sheet(const VideoMemory& screen, const VideoState& state,
                                 const std::vector<screen_region>& regions) {
    // A whole screen is printed as it is, on the white paper unless the
    // screen's background is asked for; the lines of a title page are
    // trimmed to their letters, which always stand on the white paper.
    std::vector<screen_region> parts;
    std::vector<bool> on_paper;
    for (const screen_region& r : regions) {
        const bool whole = r.x1 == 0 && r.y1 == 0 && r.x2 == 319 && r.y2 == 199;
        const screen_region part = whole ? r : drawn_part(screen, r);
        if (part.x2 < part.x1 || part.y2 < part.y1) continue;
        parts.push_back(part);
        on_paper.push_back(!whole || setup_.background == printout_background::paper);
    }
    int widest = 1, rows = 0;
    for (const screen_region& r : parts) {
        widest = std::max(widest, r.x2 - r.x1 + 1);
        rows += r.y2 - r.y1 + 1;
    }
    const int gap = parts.empty() ? 0 : (rows / static_cast<int>(parts.size())) / GAP_DIVISOR;
    rows += gap * std::max(0, static_cast<int>(parts.size()) - 1);
    const int width = widest * SHEET_PIXEL_WIDTH, height = std::max(1, rows * SHEET_PIXEL_HEIGHT);

    // The image of the sheet's printed part: each region centred across.
    std::vector<std::uint32_t> colours(320 * 200);
    raster_to_rgb(screen, state, colours.data(), setup_.look);
    std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), WHITE);
    int top = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const screen_region& r = parts[i];
        const int left = (widest - (r.x2 - r.x1 + 1)) / 2;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) {
                const bool paper = on_paper[i] && raster_pixel(screen, x, y) == 0;
                const std::uint32_t c = paper ? WHITE : colours[static_cast<std::size_t>(y * 320 + x)];
                const int ix = (left + x - r.x1) * SHEET_PIXEL_WIDTH, iy = (top + y - r.y1) * SHEET_PIXEL_HEIGHT;
                for (int dy = 0; dy < SHEET_PIXEL_HEIGHT; ++dy)
                    std::fill_n(image.begin() + static_cast<long>(iy + dy) * width + ix, SHEET_PIXEL_WIDTH, c);
            }
        top += r.y2 - r.y1 + 1 + gap;
    }

    const double page_width = setup_.paper.width * POINTS_PER_INCH / printer::UNITS_PER_INCH_X;
    const double page_length = setup_.paper.length * POINTS_PER_INCH / printer::UNITS_PER_INCH_Y;
    // The width between the margins, unless the height would not fit.
    double scale = (page_width - 2 * MARGIN_PT) / width;
    scale = std::min(scale, (page_length - 2 * MARGIN_PT) / height);
    printer::PdfImagePlace place;
    place.width_pt = width * scale;
    place.height_pt = height * scale;
    place.x_pt = (page_width - place.width_pt) / 2;
    place.y_pt = page_length - MARGIN_PT - place.height_pt;

    if (!pdf_ && !failed_) {
        if (!make_dirs(setup_.folder)) {
            failed_ = true;
        } else {
            part_ = PartFile::create(setup_.folder);
            pdf_ = std::make_unique<printer::PdfWriter>(part_ ? part_->stream() : nullptr);
            failed_ = !pdf_->ok();
        }
    }
    std::vector<std::uint8_t> png;
    if (failed_ || !printer::encode_rgb_png(image.data(), width, height, 0, png)) {
        failed_ = true;
        return;
    }
    pdf_->add_colour_page(page_width, page_length, place, width, height, png);
}

void ColourPrintoutFolder::finish(const std::string& name, const std::string& title, const std::string& author) {
    std::unique_ptr<printer::PdfWriter> pdf = std::move(pdf_);
    std::unique_ptr<PartFile> part = std::move(part_);
    const bool failed = failed_;
    failed_ = false;
    if (!pdf) {
        if (failed && setup_.report) setup_.report("cannot make a colour printout in " + setup_.folder);
        return;
    }
    pdf->set_info(title, author);
    if (!pdf->close() || failed || !part->finish(pdf->length())) {
        if (setup_.report) setup_.report("cannot make a colour printout in " + setup_.folder);
        return;
    }
    // The finished PDF takes the first free name: NAME.pdf, NAME-2.pdf ...
    // (picture-1.pdf ... for a printout without a name); an existing file
    // is never replaced.
    const std::string base = file_name_from(name, "");
    const std::optional<std::string> entry = part->commit_free_name(
        [&](int n) {
            // Appended piece by piece: g++ 12 at -O3 takes "-" + a temporary
            // for an overlapping copy and warns.
            std::string file = base.empty() ? std::string("picture") : base;
            if (base.empty() || n > 1) file.append("-").append(std::to_string(n));
            return file.append(".pdf");
        },
        MAX_SAME_NAME);
    if (!entry) {
        if (setup_.report) setup_.report("cannot name the colour printout in " + setup_.folder);
        return;
    }
    const std::string path = setup_.folder + "/" + *entry;
    printouts_.push_back(path);
    if (setup_.printed) setup_.printed(path);
    if (!setup_.command.empty()) commands_.run(setup_.command, path);
    commands_.collect();
}

}  // namespace qm
