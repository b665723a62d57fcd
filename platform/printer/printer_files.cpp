/*
 * Turns rendered sheets into files on disk, as grey PNGs through libpng or as pages of a PDF
 * through cairo. Both PNG functions share one writer, which asks a callback for each row, so no
 * second copy of the whole image is built. The PDF writer keeps one cairo surface and context from
 * its construction until it is closed, and pages are added in between. Cairo keeps an error once
 * it has occurred, so a failure while drawing still shows when the file is closed.
 */
#include "platform/printer/printer_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace qm::printer {

namespace {

constexpr double POINTS_PER_INCH = 72.0;
constexpr double INCH_PER_METRE = 39.3701;

// fill_row is called once per row, from the top down, and must fill all width bytes, since the one
// buffer is used again for every row.
bool write_grey_png(const std::string& path, int width, int height, int dpi,
                    const std::function<void(int y, std::uint8_t* row)>& fill_row) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    bool ok = png && info;
    // libpng reports an error by jumping back here, where setjmp then gives non-zero; ok turns
    // false and control falls through to the clean-up. The row buffer is made before this point,
    // so a jump does not skip its destructor.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, f);
        // Sheets are mostly paper: a light compression is small and fast.
        png_set_compression_level(png, 3);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (dpi > 0) {
            // PNG stores pixels per metre as a whole number, hence the rounding: 300 dpi gives
            // 11811.03, stored as 11811.
            const auto per_metre = static_cast<png_uint_32>(dpi * INCH_PER_METRE + 0.5);
            png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
        }
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            fill_row(y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even after an error; it also writes out what
    // stdio still buffers, so a full disk may show only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool write_page_png(const std::string& path, const RasterPage& page) {
    return write_grey_png(path, page.width, page.height, page.dpi, [&](int y, std::uint8_t* row) {
        const std::uint8_t* from = page.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
        std::copy(from, from + page.width, row);
    });
}

bool write_dots_png(const std::string& path, const DotPage& page) {
    // The dpi of 0 leaves the resolution out of the file.
    return write_grey_png(path, page.width, page.height, 0, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < page.width; ++x) row[x] = page.at(x, y) ? 0 : 255;
    });
}

struct PdfWriter::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int pages = 0;
};

PdfWriter::PdfWriter(const std::string& path) : impl_(std::make_unique<Impl>()) {
    // The first page's size is set when it is added.
    impl_->surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    if (cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS) impl_->cr = cairo_create(impl_->surface);
}

PdfWriter::~PdfWriter() { close(); }

bool PdfWriter::ok() const {
    return impl_->surface && cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS && impl_->cr &&
           cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS;
}

// The page size has to be set before anything is drawn on the page. Paper units become points, 72
// to the inch, so paper 8.5 inches wide gives 612.
void PdfWriter::add_page(const RasterPage& page) {
    if (!ok()) return;
    const double width_pt = page.paper.width * POINTS_PER_INCH / UNITS_PER_INCH_X;
    const double length_pt = page.paper.length * POINTS_PER_INCH / UNITS_PER_INCH_Y;
    cairo_pdf_surface_set_size(impl_->surface, width_pt, length_pt);
    // The sheet as ink on white: an alpha mask of the ink, filled black. The
    // mask's memory is cairo's own, so it lives as long as the file needs it.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, page.width, page.height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_surface_flush(mask);
    // Cairo pads its rows, while those of page.grey are packed: a width of 1001 has a stride of
    // 1004.
    const int stride = cairo_image_surface_get_stride(mask);
    std::uint8_t* ink = cairo_image_surface_get_data(mask);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* from = page.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
        std::uint8_t* to = ink + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        // Grey counts light and the mask counts ink: black 0 becomes 255, full cover, and paper
        // 255 becomes 0.
        for (int x = 0; x < page.width; ++x) to[x] = static_cast<std::uint8_t>(255 - from[x]);
    }
    cairo_surface_mark_dirty(mask);
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Makes one mask pixel 1/dpi inch: at 360 dpi, 0.2 points. The restore below undoes it for the
    // next page.
    const double scale = POINTS_PER_INCH / page.dpi;
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_show_page(cr);
    cairo_surface_destroy(mask);
    ++impl_->pages;
}

// Finishing writes the rest of the PDF, so the status is read again after it and before the
// surface is destroyed. A second call finds no surface and returns false, which lets the
// destructor call this after an explicit close.
bool PdfWriter::close() {
    if (!impl_->surface) return false;
    bool good = ok();
    if (impl_->cr) cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    cairo_surface_finish(impl_->surface);
    good = good && cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    return good;
}

}  // namespace qm::printer
