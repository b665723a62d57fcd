// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's files: a PNG per sheet and a PDF per job, at the
// sheet's real size. The PDF carries each sheet's picture as the PNG's own
// compressed data, so a sheet is compressed once for both. Nothing here
// opens a file: the PNGs are bytes, and a PDF is written into a stream the
// caller opened (platform/safe_write.h), which puts the finished file in
// place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "printer/dot_pages.h"

namespace qm::printer {

// The sheet as an 8-bit grey PNG that says its resolution. False on failure.
bool encode_page_png(const RasterPage& page, std::vector<std::uint8_t>& png);
// One pixel per dot position: black where a pin struck, white elsewhere.
bool encode_dots_png(const DotPage& page, std::vector<std::uint8_t>& png);
// width x height 0xRRGGBB pixels as an 8-bit RGB PNG; with dpi above 0 it
// says its resolution. False on failure.
bool encode_rgb_png(const std::uint32_t* pixels, int width, int height, int dpi, std::vector<std::uint8_t>& png);

// Where a page's image stands on it, in points from the bottom left.
struct PdfImagePlace {
    double x_pt = 0, y_pt = 0, width_pt = 0, height_pt = 0;
};

// A PDF of one page per sheet, each page the size of its paper with the
// sheet's picture filling it.
class PdfWriter {
public:
    // Writes into out from its current place (its start), which stays the
    // caller's: null makes a writer that is not ok.
    explicit PdfWriter(std::FILE* out);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    bool ok() const { return file_ != nullptr && !failed_; }
    // A sheet and its PNG made by encode_page_png. True once the page is on
    // the disk; false leaves the file as it was before the page, so the
    // same page can be offered again (when the disk has room again).
    bool add_page(const RasterPage& page, const std::vector<std::uint8_t>& png);
    bool add_page(const RasterPage& page);
    // A page of width_pt x length_pt points showing an RGB image (its PNG
    // made by encode_rgb_png) at place; true and false as add_page.
    bool add_colour_page(double width_pt, double length_pt, const PdfImagePlace& place, int image_width,
                         int image_height, const std::vector<std::uint8_t>& png);
    // The document's title and author, for its Info dictionary.
    void set_info(const std::string& title, const std::string& author);
    int pages() const { return static_cast<int>(page_objects_.size()); }
    // Finishes the document; false when it could not be written whole.
    // While is_open() stays true after a false, the end did not fit and
    // close may be tried again. After a true the document is the first
    // length() bytes of the stream (a page taken back may have left bytes
    // beyond): the caller cuts the file there.
    bool close();
    bool is_open() const { return file_ != nullptr; }
    // The bytes of the document written so far.
    long length() const { return offset_; }

private:
    int new_object();
    bool add_image_page(double width_pt, double length_pt, const PdfImagePlace& place, int image_width,
                        int image_height, int channels, const std::vector<std::uint8_t>& png);
    void write(const std::string& text);
    void write(const std::uint8_t* data, std::size_t size);

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    long offset_ = 0;
    std::vector<long> object_offsets_;  // by object number - 1
    std::vector<int> page_objects_;
    std::string title_, author_;
};

}  // namespace qm::printer
