// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "core/disk.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/images.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

// The packed images of one size level: the object's image and its mask,
// each small enough for the buffer it is expanded into when drawn, and of
// the same size.
bool size_level_valid(const size_record& size) {
    if (packed_expanded_length(size.image().data()) > IMAGE_BUFFER_BYTES) return false;
    if (packed_expanded_length(size.mask().data()) > MASK_BUFFER_BYTES) return false;
    const std::uint8_t* image = packed_header(size.image().data());
    const std::uint8_t* mask = packed_header(size.mask().data());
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

// Reads one object graphics file into the kind's three size records: false
// when the file is short or damaged.
bool load_object_file(Program& p, object_kind& kind, int handle) {
    Files& files = p.platform.files();
    std::uint8_t unused[2];
    bool ok = read_exactly(p.platform.files(), handle, unused, sizeof unused);
    for (int s = 0; ok && s < 3; ++s) {
        size_record& size = kind.sizes[static_cast<std::size_t>(s)];
        image_bytes image = read_packed_image(p, handle);
        if (image.empty()) {
            size.set_images(std::move(image), size.mask());
            ok = false;
            break;
        }
        const std::uint8_t* header = packed_header(image.data());
        size.half_width = image_width(header) / 2;
        size.half_height = image_height(header) / 2;
        image_bytes mask = read_packed_image(p, handle);
        size.set_images(std::move(image), std::move(mask));
        ok = !size.mask().empty() && size_level_valid(size);
    }
    if (files.close(handle) != 0) ok = false;
    return ok;
}

// Opens a kind's graphics file, the set's own or else the one every set
// shares: its handle, or -1 with the set's name in name.
int open_object_file(Program& p, const char* kind_name, char (&name)[16]) {
    char base[9];
    object_file_base(kind_name, base);
    std::snprintf(name, sizeof name, "%s.%s", base, scene_set_table[p.shell.scene_set].graphics_ext);
    int handle = p.platform.files().open_read(name);
    if (handle < 0) {
        std::snprintf(name, sizeof name, "%s.%s", base, GENERIC_EXT);
        handle = p.platform.files().open_read(name);
    }
    return handle;
}

}  // namespace

void object_file_base(const char* kind_name, char* dest) {
    int i = 0;
    for (; i < 8 && kind_name[i] != '\0'; ++i) dest[i] = kind_name[i] == ' ' ? '_' : kind_name[i];
    dest[i] = '\0';
}

object_graphics_result load_object_graphics(Program& p) {
    name_object_kinds(p);
    for (object_kind& kind : p.scene.model.kinds) {
        step_background(p, 1);
        flush_keys(p);
        char name[16];
        const int handle = open_object_file(p, kind.name, name);
        if (handle < 0) {
            report_object_file(p, "ERROR: cannot open %s", name);
            return OBJECT_GRAPHICS_MISSING;
        }
        if (!load_object_file(p, kind, handle)) {
            report_object_file(p, "ERROR: cannot read %s", name);
            return OBJECT_GRAPHICS_MISSING;
        }
    }
    return OBJECT_GRAPHICS_LOADED;
}

panel_picture read_near_picture(Program& p, int kind) {
    if (kind < 0 || kind >= OBJECTS_PER_SET) return {};
    name_object_kinds(p);
    object_kind& k = p.scene.model.kinds[static_cast<std::size_t>(kind)];
    char name[16];
    const int handle = open_object_file(p, k.name, name);
    if (handle < 0 || !load_object_file(p, k, handle)) return {};
    return near_picture(p, kind);
}

}  // namespace qm
