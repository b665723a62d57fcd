// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/resources.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/disk.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "screen/areas.h"
#include "screen/images.h"
#include "screen/panel_pictures.h"
#include "screen/raster.h"
#include "screen/text.h"

namespace qm {

namespace {

void record_load_name(Program& p, const char* name) {
    std::snprintf(p.shell.load_name.data(), p.shell.load_name.size(), "%s", name);
}

// An image drawn in a character cell must lie inside one cell and leave
// the third command line on the screen.
bool fits_cell(const image_bytes& image) {
    return image_width(image.data()) <= GLYPH_MAX_WIDTH && image_height(image.data()) <= GLYPH_MAX_HEIGHT;
}

inline constexpr int PICTURE_AREA_ROWS = 155;

// Zibo is drawn over the picture area only.
bool fits_picture_area(const image_bytes& image) { return image_height(image.data()) <= PICTURE_AREA_ROWS; }

// One of the six image files: its name, where its records go and how many.
struct image_file {
    const char* name;
    image_bytes* table;
    int count;
    bool (*fits)(const image_bytes&);
};

// Reads the records of one image file into its table; false on the first
// record that is missing, short, absurd or too large for where it is drawn.
bool load_image_file(Program& p, const image_file& file) {
    Files& files = p.platform.files();
    const int handle = files.open_read(file.name);
    if (handle < 0) return false;
    for (int i = 0; i < file.count; ++i) {
        image_bytes image = read_image(p, handle);
        if (image.empty() || !file.fits(image)) {
            files.close(handle);
            return false;
        }
        file.table[i] = std::move(image);
    }
    return files.close(handle) == 0;
}

// The letters beyond ASCII: a 16-bit count, then each glyph's 32-bit code
// point and its image record, code points ascending. The file is read
// whole or not at all: a program disk without it, or with a damaged one,
// draws ASCII alone, as a disk from before the file did.
std::vector<extra_glyph> load_extra_glyphs(Program& p) {
    Files& files = p.platform.files();
    const int handle = files.open_read(EXTRA_FONT_FILE);
    if (handle < 0) return {};
    std::vector<extra_glyph> glyphs;
    std::uint8_t count_bytes[2];
    bool whole = read_exactly(files, handle, count_bytes, sizeof count_bytes);
    const int count = whole ? read_word(count_bytes) : 0;
    if (count > EXTRA_GLYPHS_MAX) whole = false;
    for (int i = 0; whole && i < count; ++i) {
        std::uint8_t code_bytes[4];
        extra_glyph glyph;
        whole = read_exactly(files, handle, code_bytes, sizeof code_bytes);
        glyph.code = static_cast<char32_t>(code_bytes[0] | code_bytes[1] << 8 | code_bytes[2] << 16 |
                                           static_cast<std::uint32_t>(code_bytes[3]) << 24);
        if (whole) glyph.image = read_image(p, handle);
        const char32_t last = glyphs.empty() ? 0x7F : glyphs.back().code;
        whole = whole && !glyph.image.empty() && fits_cell(glyph.image) && glyph.code > last &&
                glyph.code <= Platform::LAST_KEY_CODE;
        if (whole) glyphs.push_back(std::move(glyph));
    }
    files.close(handle);
    if (!whole) glyphs.clear();
    return glyphs;
}

// The files of the font's letters, digits and signs, in the order they are
// read.
std::array<image_file, 4> letter_files(Resources& r) {
    return {{
        {"letters.cap", r.capitals.data(), 26, fits_cell},
        {"letters.alf", r.small_letters.data(), 26, fits_cell},
        {"numerals.num", r.digits.data(), 10, fits_cell},
        {"punc.pnc", r.punctuation.data(), 12, fits_cell},
    }};
}

}  // namespace

void hand_over_label_font(Program& p) {
    Resources& r = p.resources;
    for (const image_file& file : letter_files(r))
        if (!load_image_file(p, file)) return;
    r.extra_glyphs = load_extra_glyphs(p);
    p.platform.set_label_font(label_font_of(r));
}

resources_result load_resources(Program& p) {
    // The images are allocated one by one as they are read, each no larger
    // than the screen, so there is no pool to claim beforehand and this
    // step cannot fail.
    Resources& r = p.resources;

    std::uint8_t arrow[POINTER_SLOT_BYTES] = {};
    const int arrow_bytes = read_whole_file(p, "pointer.dat", arrow, POINTER_SLOT_BYTES);
    // A larger file is cut to the slot; what is kept must be a whole arrow.
    const bool arrow_ok = arrow_bytes > 0 && image_record_valid(arrow, static_cast<std::size_t>(arrow_bytes)) &&
                          image_width(arrow) <= ARROW_MAX_WIDTH && image_height(arrow) <= ARROW_MAX_HEIGHT;
    if (!arrow_ok) {
        step_background(p, 1);
        flush_keys(p);
        record_load_name(p, "pointer");
        return RESOURCES_MISSING;
    }
    std::memcpy(r.selection_arrow.data(), arrow, sizeof arrow);

    const image_file others[] = {
        {"char_sq.dat", r.cell_images.data(), 4, fits_cell},
        {"z.dat", r.zibo_images.data(), 5, fits_picture_area},
    };
    const auto load = [&](const image_file& file) {
        step_background(p, 1);
        flush_keys(p);
        record_load_name(p, file.name);
        return load_image_file(p, file);
    };
    for (const image_file& file : letter_files(r))
        if (!load(file)) return RESOURCES_MISSING;
    for (const image_file& file : others)
        if (!load(file)) return RESOURCES_MISSING;
    r.extra_glyphs = load_extra_glyphs(p);
    p.platform.set_label_font(label_font_of(r));
    // The panel's word pictures are looked for on the program disk alone:
    // without them the tiles show their words.
    if (p.platform.files().exists(PANEL_PICTURES_FILE))
        if (std::optional<panel_pictures> pictures = load_panel_pictures(p))
            r.word_pictures = std::move(pictures->by_id);
    return RESOURCES_LOADED;
}

void report_load_failure(Program& p, const char* name) {
    std::string text = "ERROR: cannot complete loading of\n";
    text += name;
    text += "\nCheck that Quillmere diskette is in default drive\n";
    p.platform.write_stdout(text);
}

}  // namespace qm
