// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/printer_files.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace qm::printer {

namespace {

// Encodes grey, RGB and dot images as PNG through libpng, and writes a PDF whose pages reuse the
// compressed data inside those PNGs. The public encoders share one routine and differ in how they
// supply a row. The PDF writer numbers its objects first and notes each byte offset just before
// writing, because the closing cross-reference table is built from those offsets. A page or
// document end that fails to reach the stream is undone by seeking back and trimming the lists, so
// the caller can retry. Title and author must be set before closing.
constexpr double POINTS_PER_INCH = 72.0;
constexpr double INCH_PER_METRE = 39.3701;
// These two numbers are also spelled out in the written text ("1 0 obj", "/Parent 2 0 R", "/Root 1
// 0 R"), so they cannot change on their own.
constexpr int CATALOG_OBJECT = 1;
constexpr int PAGES_OBJECT = 2;

void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of grey (1 channel) or RGB (3 channels) rows. fill_row gives row y:
// it fills the row buffer it is handed, or returns a row of its own to be
// written as it is.
bool encode_png(std::vector<std::uint8_t>& out, int width, int height, int dpi, int channels,
                const std::function<const std::uint8_t*(int y, std::uint8_t* row)>& fill_row) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so a jump back from libpng cannot skip its construction and it is still
    // freed on return.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels));
    bool ok = png && info;
    // libpng reports an error by jumping back to this point with a nonzero value. The writing
    // block is then skipped and control falls through to the cleanup; out may be left holding part
    // of a PNG.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_set_write_fn(png, &out, append_to_vector, nullptr);
        // Sheets are mostly paper: the lightest compression without row
        // filters is small enough and several times faster.
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (dpi > 0) {
            // PNG stores whole pixels per metre: 300 dpi gives 300 * 39.3701 = 11811.03, stored as
            // 11811. This has to be set before png_write_info, which writes the header chunks.
            const auto per_metre = static_cast<png_uint_32>(std::lround(dpi * INCH_PER_METRE));
            png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
        }
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, fill_row(y, row.data()));
        }
        png_write_end(png, info);
    }
    // Reached on success and failure alike; libpng accepts null here when either struct could not
    // be made.
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool encode_grey_png(std::vector<std::uint8_t>& out, int width, int height, int dpi,
                     const std::function<const std::uint8_t*(int y, std::uint8_t* row)>& fill_row) {
    return encode_png(out, width, height, dpi, 1, fill_row);
}

// Each byte is widened before its shift, so a high first byte does not land in the sign bit of an
// int. The bytes 00 00 01 02 give 258.
std::uint32_t big_endian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The zlib stream of a PNG: its IDAT chunks' data, in order, as places in
// the PNG (written out as they are, never joined in memory).
struct ImageData {
    std::vector<std::pair<std::size_t, std::size_t>> chunks;  // offset, length
    // The sum of the chunk lengths, which becomes the /Length of the PDF image stream and so must
    // match the bytes written there.
    std::size_t size = 0;
};
ImageData png_image_data(const std::vector<std::uint8_t>& png) {
    ImageData data;
    // Skips the 8-byte PNG signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC, so it takes 12 bytes more than its data: after a 13-byte IHDR the next chunk
    // starts at 8 + 12 + 13 = 33.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = big_endian(&png[at]);
        // The loop condition keeps this subtraction from going below zero. A chunk that claims
        // more data than is left ends the walk, and the chunks found before it are kept.
        if (length > png.size() - at - 12) break;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
            data.chunks.emplace_back(at + 8, length);
            data.size += length;
        }
        at += 12 + length;
    }
    return data;
}

// A PDF text string: brackets and backslashes escaped, bytes outside
// printable ASCII as octal escapes.
std::string pdf_string(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        // A plain char may be negative, which would fail the range test and print as a long octal
        // number. As unsigned, the byte 0xE9 becomes \351.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 32 || byte > 126) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + ")";
}

// PDF coordinates as plain decimals, without an exponent: 595.276 becomes 595.28.
std::string number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

}  // namespace

bool encode_page_png(const RasterPage& page, std::vector<std::uint8_t>& png) {
    // The sheet's rows go to the encoder where they are.
    return encode_grey_png(png, page.width, page.height, page.dpi, [&](int y, std::uint8_t*) {
        // The row buffer is ignored. This needs page.grey to hold width * height bytes, one per
        // pixel, with no padding between rows.
        return page.grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
    });
}

bool encode_rgb_png(const std::uint32_t* pixels, int width, int height, int dpi, std::vector<std::uint8_t>& png) {
    return encode_png(png, width, height, dpi, 3, [&](int y, std::uint8_t* row) {
        const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The narrowing casts keep the low 8 bits, so 0x3366CC gives the bytes 33, 66, CC, and
            // anything above bit 23 is dropped.
            row[3 * x] = static_cast<std::uint8_t>(from[x] >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(from[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(from[x]);
        }
        return row;
    });
}

bool encode_dots_png(const DotPage& page, std::vector<std::uint8_t>& png) {
    // A dpi of 0 leaves the resolution out of the PNG, since these pixels are dot positions.
    return encode_grey_png(png, page.width, page.height, 0, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < page.width; ++x) row[x] = page.at(x, y) ? 0 : 255;
        return row;
    });
}

// Offsets are counted from 0 here and later used with SEEK_SET, so the stream has to stand at its
// very start. With a null stream nothing is written or numbered.
PdfWriter::PdfWriter(std::FILE* out) : file_(out) {
    if (!file_) return;
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // The catalogue and the page tree come first in number; the tree is
    // written at the end, when its pages are known.
    new_object();
    new_object();
    object_offsets_[CATALOG_OBJECT - 1] = offset_;
    write("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
}

// Hands out the next number, counting from 1, with -1 as its offset. Whoever takes a number must
// set the offset before close() prints the table.
int PdfWriter::new_object() {
    object_offsets_.push_back(-1);
    return static_cast<int>(object_offsets_.size());
}

void PdfWriter::write(const std::string& text) {
    write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void PdfWriter::write(const std::uint8_t* data, std::size_t size) {
    // After one failed write the rest are dropped, so a caller can issue a whole series and test
    // failed_ once at the end.
    if (!file_ || failed_) return;
    if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
    // Advances even when the write came up short; the offset then means nothing until the caller's
    // rollback restores it.
    offset_ += static_cast<long>(size);
}

bool PdfWriter::add_page(const RasterPage& page) {
    std::vector<std::uint8_t> png;
    // Compresses the sheet just for the PDF; a caller that already has the PNG uses the other
    // overload and saves that work.
    return encode_page_png(page, png) && add_page(page, png);
}

bool PdfWriter::add_page(const RasterPage& page, const std::vector<std::uint8_t>& png) {
    const double width_pt = page.paper.width * POINTS_PER_INCH / UNITS_PER_INCH_X;
    const double length_pt = page.paper.length * POINTS_PER_INCH / UNITS_PER_INCH_Y;
    // The picture at its real size, its pixels at the sheet's resolution,
    // its top edge at the top of the page.
    PdfImagePlace place;
    // Pixels to points: 3300 pixels at 300 dpi are 3300 * 72 / 300 = 792 points. page.dpi must be
    // above 0.
    place.width_pt = page.width * POINTS_PER_INCH / page.dpi;
    place.height_pt = page.height * POINTS_PER_INCH / page.dpi;
    place.x_pt = 0;
    // PDF measures upwards from the bottom edge. A picture 720 points high on a 792-point page
    // stands at y = 72; a taller picture than the paper gets a negative y and runs off the bottom.
    place.y_pt = length_pt - place.height_pt;
    return add_image_page(width_pt, length_pt, place, page.width, page.height, 1, png);
}

bool PdfWriter::add_colour_page(double width_pt, double length_pt, const PdfImagePlace& place, int image_width,
                                int image_height, const std::vector<std::uint8_t>& png) {
    return add_image_page(width_pt, length_pt, place, image_width, image_height, 3, png);
}

// Nothing is written yet: close() reads these values, and makes an Info object if at least one of
// them is not empty.
void PdfWriter::set_info(const std::string& title, const std::string& author) {
    title_ = title;
    author_ = author;
}

bool PdfWriter::add_image_page(double width_pt, double length_pt, const PdfImagePlace& place, int image_width,
                               int image_height, int channels, const std::vector<std::uint8_t>& png) {
    if (!ok()) return false;
    // The state to return to if the page fails, taken before any number is handed out or byte
    // written.
    const long mark = offset_;
    const std::size_t objects = object_offsets_.size(), pages = page_objects_.size();
    const ImageData image = png_image_data(png);
    // All three numbers are taken before writing because the page object names the other two,
    // which follow it. The first page gets 3, 4 and 5, the second 6, 7 and 8.
    const int page_object = new_object(), content_object = new_object(), image_object = new_object();
    page_objects_.push_back(page_object);

    object_offsets_[page_object - 1] = offset_;
    write(std::to_string(page_object) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 " + number(width_pt) +
          " " + number(length_pt) + " ] /Resources << /XObject << /Sheet " + std::to_string(image_object) +
          " 0 R >> >> /Contents " + std::to_string(content_object) + " 0 R >>\nendobj\n");

    // An image fills a unit square in PDF, so the cm matrix scales it to the placed size and moves
    // it to x, y. q and Q keep that matrix from outlasting the image.
    const std::string content = "q " + number(place.width_pt) + " 0 0 " + number(place.height_pt) + " " +
                                number(place.x_pt) + " " + number(place.y_pt) + " cm /Sheet Do Q\n";
    object_offsets_[content_object - 1] = offset_;
    write(std::to_string(content_object) + " 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
          content + "endstream\nendobj\n");

    // PNG rows carry a filter byte each: the PDF's PNG predictor reads them.
    const std::string colours = std::to_string(channels);
    object_offsets_[image_object - 1] = offset_;
    // /Colors and /Columns tell the predictor how long a PNG row is, so channels and image_width
    // must match the PNG. The stream length is known beforehand, so nothing has to be patched
    // later.
    write(std::to_string(image_object) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
          std::to_string(image_width) + " /Height " + std::to_string(image_height) + " /ColorSpace " +
          (channels == 3 ? "/DeviceRGB" : "/DeviceGray") +
          " /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " + colours +
          " /BitsPerComponent 8 /Columns " + std::to_string(image_width) + " >> /Length " + std::to_string(image.size) +
          " >>\nstream\n");
    for (const auto& [offset, length] : image.chunks) write(png.data() + offset, length);
    write("\nendstream\nendobj\n");
    // fwrite may just fill the stdio buffer, so a full disk can show first at the flush. Flushing
    // per page brings the error out while the page can still be undone.
    if (!failed_ && std::fflush(file_) == 0) return true;
    // Back to where the page began, as if it had not been offered.
    std::clearerr(file_);
    // A successful seek makes the writer usable again, and later output overwrites the abandoned
    // bytes. If the seek fails the writer stays failed.
    failed_ = std::fseek(file_, mark, SEEK_SET) != 0;
    offset_ = mark;
    object_offsets_.resize(objects);
    page_objects_.resize(pages);
    return false;
}

bool PdfWriter::close() {
    if (!file_) return false;
    const long mark = offset_;
    const std::size_t objects = object_offsets_.size();
    // The page tree has the fixed number 2 but is written here; a retry after a failed close sets
    // its offset afresh.
    object_offsets_[PAGES_OBJECT - 1] = offset_;
    std::string kids;
    for (int page : page_objects_) kids += std::to_string(page) + " 0 R ";
    write("2 0 obj\n<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(page_objects_.size()) +
          " >>\nendobj\n");
    int info_object = 0;
    if (!title_.empty() || !author_.empty()) {
        info_object = new_object();
        object_offsets_[info_object - 1] = offset_;
        write(std::to_string(info_object) + " 0 obj\n<< /Title " + pdf_string(title_) + " /Author " +
              pdf_string(author_) + " >>\nendobj\n");
    }
    // Taken before the table is written, because startxref must give the place where the table
    // begins.
    const long xref = offset_;
    // The count includes entry 0, the head of the free list: two pages without an Info object make
    // 8 objects and "0 9".
    write("xref\n0 " + std::to_string(object_offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (long at : object_offsets_) {
        char entry[24];
        // Readers find an entry by its position, so each must be exactly 20 bytes: 10 digits, 5
        // digits, the letter n, and the spaces and newline.
        std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", at);
        write(entry);
    }
    write("trailer\n<< /Size " + std::to_string(object_offsets_.size() + 1) + " /Root 1 0 R" +
          (info_object ? " /Info " + std::to_string(info_object) + " 0 R" : std::string()) + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
    if (failed_ || std::fflush(file_) != 0) {
        // The end did not fit: back to where it began, to be tried again.
        std::clearerr(file_);
        failed_ = std::fseek(file_, mark, SEEK_SET) != 0;
        offset_ = mark;
        object_offsets_.resize(objects);
        // The stream is kept, so the caller can try again. If the seek back failed too, the writer
        // lets go of the stream below and returns false with is_open() false.
        if (!failed_) return false;
    }
    // Only the pointer is dropped; closing the stream is left to the caller.
    file_ = nullptr;
    return !failed_;
}

}  // namespace qm::printer
