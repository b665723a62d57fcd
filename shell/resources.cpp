#include "shell/resources.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "screen/raster.h"
#include "shell/keyboard.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

void record_load_name(Program& p, const char* name) {
    std::snprintf(p.shell.load_name.data(), p.shell.load_name.size(), "%s", name);
}

// Reads exactly count bytes, or reports false.
bool read_exactly(Program& p, int handle, std::uint8_t* dest, std::size_t count) {
    if (count == 0) return true;
    const long got = p.platform.files().read(handle, dest, count);
    return got >= 0 && static_cast<std::size_t>(got) == count;
}

// An image drawn in a character cell must lie inside one cell and leave
// the third command line on the screen.
bool fits_cell(const image_bytes& image) {
    return image_width(image.data()) <= GLYPH_MAX_WIDTH && image_height(image.data()) <= GLYPH_MAX_HEIGHT;
}

inline constexpr int PICTURE_AREA_ROWS = 155;

// Zibo is drawn over the picture area only.
bool fits_picture_area(const image_bytes& image) {
    return image_height(image.data()) <= PICTURE_AREA_ROWS;
}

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

// The packed images of one size level: the object's image and its mask,
// each small enough for the buffer it is expanded into when drawn, and of
// the same size.
bool size_level_valid(const size_record& size) {
    if (packed_expanded_length(size.image.data()) > IMAGE_BUFFER_BYTES) return false;
    if (packed_expanded_length(size.mask.data()) > MASK_BUFFER_BYTES) return false;
    const std::uint8_t* image = packed_header(size.image.data());
    const std::uint8_t* mask = packed_header(size.mask.data());
    return image_width(image) == image_width(mask) && image_height(image) == image_height(mask);
}

// Names a damaged or missing object graphics file on standard output and
// on the command lines, and waits for a key.
void report_object_file(Program& p, const char* format, const char* name) {
    char text[64];
    std::snprintf(text, sizeof text, format, name);
    p.platform.write_stdout(text);
    show_message(p, text, 1);
}

// Reads one object graphics file into the kind's three size records.
// 1, or -1 when the file is short or damaged.
int load_object_file(Program& p, object_kind& kind, int handle) {
    Files& files = p.platform.files();
    std::uint8_t unused[2];
    bool ok = read_exactly(p, handle, unused, sizeof unused);
    for (int s = 0; ok && s < 3; ++s) {
        size_record& size = kind.sizes[static_cast<std::size_t>(s)];
        size.image = read_packed_image(p, handle);
        if (size.image.empty()) {
            ok = false;
            break;
        }
        const std::uint8_t* header = packed_header(size.image.data());
        size.half_width = image_width(header) / 2;
        size.half_height = image_height(header) / 2;
        size.mask = read_packed_image(p, handle);
        ok = !size.mask.empty() && size_level_valid(size);
    }
    if (files.close(handle) != 0) ok = false;
    return ok ? 1 : -1;
}

}  // namespace

image_bytes read_image(Program& p, int handle) {
    std::uint8_t header[IMAGE_HEADER_BYTES];
    if (!read_exactly(p, handle, header, sizeof header)) return {};
    // The header alone must describe a record that could lie on the screen.
    if (!image_record_valid(header, image_record_size(header))) return {};
    image_bytes image(image_record_size(header));
    std::memcpy(image.data(), header, sizeof header);
    if (!read_exactly(p, handle, image.data() + IMAGE_HEADER_BYTES, image.size() - IMAGE_HEADER_BYTES)) return {};
    return image;
}

image_bytes read_packed_image(Program& p, int handle) {
    std::uint8_t length[2];
    if (!read_exactly(p, handle, length, sizeof length)) return {};
    const int total = read_word(length);
    if (total < PACKED_HEADER_BYTES) return {};
    image_bytes packed(static_cast<std::size_t>(total));
    std::memcpy(packed.data(), length, sizeof length);
    if (!read_exactly(p, handle, packed.data() + 2, packed.size() - 2)) return {};
    if (!packed_image_valid(packed.data(), packed.size())) return {};
    return packed;
}

void object_file_base(const char* kind_name, char* dest) {
    int i = 0;
    for (; i < 8 && kind_name[i] != '\0'; ++i) dest[i] = kind_name[i] == ' ' ? '_' : kind_name[i];
    dest[i] = '\0';
}

int load_resources(Program& p) {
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
        return -1;
    }
    std::memcpy(r.selection_arrow.data(), arrow, sizeof arrow);

    const image_file image_files[] = {
        {"letters.cap", r.capitals.data(), 26, fits_cell},
        {"letters.alf", r.small_letters.data(), 26, fits_cell},
        {"numerals.num", r.digits.data(), 10, fits_cell},
        {"punc.pnc", r.punctuation.data(), 12, fits_cell},
        {"char_sq.dat", r.cell_images.data(), 4, fits_cell},
        {"z.dat", r.zibo_images.data(), 5, fits_picture_area},
    };
    for (const image_file& file : image_files) {
        step_background(p, 1);
        flush_keys(p);
        record_load_name(p, file.name);
        if (!load_image_file(p, file)) return -1;
    }
    return 1;
}

int load_object_graphics(Program& p) {
    name_object_kinds(p);
    Files& files = p.platform.files();
    const char* set_ext = scene_set_table[p.shell.scene_set].graphics_ext;
    for (object_kind& kind : p.scene.model.kinds) {
        step_background(p, 1);
        flush_keys(p);
        char base[9];
        object_file_base(kind.name, base);
        char name[16];
        std::snprintf(name, sizeof name, "%s.%s", base, set_ext);
        int handle = files.open_read(name);
        if (handle < 0) {
            std::snprintf(name, sizeof name, "%s.%s", base, GENERIC_EXT);
            handle = files.open_read(name);
        }
        if (handle < 0) {
            report_object_file(p, "ERROR: cannot open %s", name);
            return -1;
        }
        if (load_object_file(p, kind, handle) != 1) {
            report_object_file(p, "ERROR: cannot read %s", name);
            return -1;
        }
    }
    return 1;
}

int read_whole_file(Program& p, const char* name, std::uint8_t* buffer, int capacity) {
    Files& files = p.platform.files();
    int handle = files.open_read(name);
    const bool has_drive = name[0] != '\0' && name[1] == ':';
    if (handle < 0 && !has_drive) {
        for (const char* drive : {"a:", "b:"}) {
            handle = files.open_read(std::string(drive) + name);
            if (handle >= 0) break;
        }
    }
    if (handle < 0) return -1;
    int limit = capacity < FILE_READ_LIMIT ? capacity : FILE_READ_LIMIT;
    if (limit < 0) limit = 0;
    const long got = files.read(handle, buffer, static_cast<std::size_t>(limit));
    const int closed = files.close(handle);
    if (got < 0 || closed != 0) return -1;
    return static_cast<int>(got);
}

void report_load_failure(Program& p, const char* name) {
    std::string text = "ERROR: cannot complete loading of\n";
    text += name;
    text += "\nCheck that Quillmere diskette is in default drive\n";
    p.platform.write_stdout(text);
}

}  // namespace qm
