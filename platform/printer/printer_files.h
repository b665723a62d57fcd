// The virtual printer's files: a PNG per sheet and a PDF per job, at the
// sheet's real size.
#pragma once

#include <memory>
#include <string>

#include "platform/printer/dot_pages.h"

namespace qm::printer {

// An 8-bit grey PNG that says its resolution. False on failure.
bool write_page_png(const std::string& path, const RasterPage& page);
// One pixel per dot position: black where a pin struck, white elsewhere.
bool write_dots_png(const std::string& path, const DotPage& page);

// A PDF of one page per sheet, each sheet the size of its paper.
class PdfWriter {
public:
    explicit PdfWriter(const std::string& path);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    bool ok() const;
    void add_page(const RasterPage& page);
    // Finishes the file; false when it could not be written.
    bool close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm::printer
