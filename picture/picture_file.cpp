#include "picture/picture_file.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "scene/editor.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "shell/keyboard.h"
#include "shell/program.h"
#include "ui/chooser.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

const char* set_name(const Program& p) { return scene_set_table[p.shell.scene_set].name; }
const char* picture_ext(const Program& p) { return scene_set_table[p.shell.scene_set].picture_ext; }

// "%s%s.%s": drive text, base name, the set's picture extension.
std::string picture_path(const Program& p, const char* base) {
    char path[32];
    std::snprintf(path, sizeof path, "%s%s.%s", p.ui.drive_text.data(), base, picture_ext(p));
    return path;
}

void set_drive_text(Program& p, int drive) {
    static const char letters[] = " ABCD";
    std::snprintf(p.ui.drive_text.data(), p.ui.drive_text.size(), "%c:", letters[drive]);
}

// Width and height of a packed image, 0 for none.
void packed_size(const image_bytes& packed, int& width, int& height) {
    width = height = 0;
    if (packed.size() < PACKED_HEADER_BYTES) return;
    width = read_signed_word(packed_header(packed.data()));
    height = read_signed_word(packed_header(packed.data()) + 2);
}

// Whether an object of this kind centred at (x, y) at this depth keeps its
// image and mask wholly on the screen, as the drawing primitives need.
bool object_fits_screen(const Program& p, const picture_record& r) {
    if (r.x < 0 || r.x >= SCREEN_WIDTH || r.y < 0 || r.y >= SCREEN_HEIGHT) return false;
    const size_record& size =
        p.scene.model.kinds[static_cast<std::size_t>(r.kind)].sizes[static_cast<std::size_t>(size_level_for_depth(r.depth))];
    const int left = r.x - size.half_width;
    const int top = r.y - size.half_height;
    if (left < 0 || top < 0) return false;
    for (const image_bytes* packed : {&size.image, &size.mask}) {
        int width = 0, height = 0;
        packed_size(*packed, width, height);
        if (width < 0 || height < 0 || left + width > SCREEN_WIDTH || top + height > SCREEN_HEIGHT) return false;
    }
    return true;
}

void show_with_name(Program& p, const char* format, const char* name, int wait) {
    char text[64];
    std::snprintf(text, sizeof text, format, name);
    show_message(p, text, wait);
}

}  // namespace

int parse_picture(Program& p, const std::uint8_t* data, int length, picture_contents& out) {
    const char* name = set_name(p);
    const int name_length = static_cast<int>(std::strlen(name));
    if (length < name_length || std::memcmp(data, name, static_cast<std::size_t>(name_length)) != 0) return -1;
    // The words start on the even offset after the name.
    int at = (name_length + 1) / 2 * 2;
    auto word_at = [&](int offset) { return read_signed_word(data + offset); };
    if (at + 4 > length) return -1;
    picture_contents parsed;
    parsed.background = static_cast<std::uint16_t>(read_word(data + at));
    const int count = word_at(at + 2);
    at += 4;
    // Room for the records and the caption length after them.
    const int room = length - at - 2;
    if (room < 0 || count < 0 || count > room / (2 * PICTURE_RECORD_WORDS)) return -1;
    parsed.records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i, at += 2 * PICTURE_RECORD_WORDS) {
        picture_record r{word_at(at), word_at(at + 2), word_at(at + 4), word_at(at + 6), word_at(at + 8)};
        if (r.kind < 0 || r.kind >= OBJECTS_PER_SET || r.depth < 0 || r.depth >= DEPTH_COUNT) return -1;
        if (!object_fits_screen(p, r)) return -1;
        // Drawing treats any value but 0 as mirrored; keep the stored flag 0 or 1.
        r.flipped = r.flipped != 0 ? 1 : 0;
        parsed.records.push_back(r);
    }
    const int caption_length = word_at(at);
    at += 2;
    if (caption_length < 0 || caption_length > MAX_CAPTION_STORED || caption_length > length - at) return -1;
    parsed.caption.assign(reinterpret_cast<const char*>(data + at), static_cast<std::size_t>(caption_length));
    // A NUL among the characters ends the caption there, as the text does.
    parsed.caption.resize(std::strlen(parsed.caption.c_str()));
    out = std::move(parsed);
    return 1;
}

int load_picture(Program& p, const char* path) {
    std::uint8_t* buffer = p.scene.model.mask_buffer.data();
    const int length = read_whole_file(p, path, buffer, MASK_BUFFER_BYTES);
    if (length < 0) {
        show_with_name(p, "Cannot find %s", path, 1);
        return -1;
    }
    picture_contents contents;
    if (parse_picture(p, buffer, length, contents) != 1) {
        show_with_name(p, "That is not a file for %s", set_name(p), 1);
        return -1;
    }
    clear_scene(p);
    p.shell.blue_background = contents.background;
    for (const picture_record& r : contents.records) {
        placed_object* o = new_object(p, r.kind, r.x, r.y, r.depth, r.flipped);
        if (!o) return -1;
        // Records run front to back, so each one stands behind those before it.
        put_behind_depth(p, o);
    }
    auto& caption = p.scene.caption;
    std::memcpy(caption.data(), contents.caption.c_str(), contents.caption.size() + 1);
    return 1;
}

int build_picture(Program& p) {
    auto& buffer = p.scene.model.mask_buffer;
    const char* name = set_name(p);
    const int name_length = static_cast<int>(std::strlen(name));
    const char* caption = p.scene.caption.data();
    const int caption_length = static_cast<int>(strnlen(caption, CAPTION_LENGTH));
    const int fixed = name_length + 7 + caption_length;
    std::memcpy(buffer.data(), name, static_cast<std::size_t>(name_length));
    int at = name_length;
    write_word(buffer.data() + at, p.shell.blue_background);
    at += 4;
    int count = 0;
    for (int d = 0; d < DEPTH_COUNT; ++d) {
        for (placed_object* o = front_of_depth(p.scene.model.depth_table[static_cast<std::size_t>(d)]); o; o = o->behind) {
            if (fixed + 2 * PICTURE_RECORD_WORDS * (count + 1) > FILE_READ_LIMIT) return -1;
            const int words[PICTURE_RECORD_WORDS] = {o->kind, o->x, o->y, o->depth, o->flipped};
            for (int w : words) {
                write_word(buffer.data() + at, w);
                at += 2;
            }
            ++count;
        }
    }
    write_word(buffer.data() + name_length + 2, count);
    write_word(buffer.data() + at, caption_length);
    at += 2;
    std::memcpy(buffer.data() + at, caption, static_cast<std::size_t>(caption_length));
    at += caption_length;
    buffer[static_cast<std::size_t>(at++)] = 0;
    return at;
}

int write_picture(Program& p, const char* path) {
    const int length = build_picture(p);
    if (length < 0) return -1;
    // Written beside the old file and then put in its place, so a failed
    // save leaves the previous copy whole.
    const replace_result r =
        write_replacing(p.platform.files(), path, p.scene.model.mask_buffer.data(), static_cast<std::size_t>(length));
    if (r == REPLACE_NOT_CREATED) {
        show_with_name(p, "cannot open %s", path, 0);
        return -1;
    }
    if (r != REPLACE_DONE) return -1;
    return 1;
}

int save_picture(Program& p) {
    int drive = 6;
    while ((drive = ask_drive(p, p.ui.drive_text.data())) == 6) {
    }
    if (drive < 1 || drive > 4) return 27;
    set_drive_text(p, drive);

    clear_command_text(p);
    show_line1(p, "Put the disk in the disk drive");
    show_message(p, "Press RETURN when ready, ESC to exit", 0);
    for (;;) {
        const int key = read_key(p);
        if (key == 13) break;
        if (key == 27) return 27;
        // An extended key's scan code is not a key of its own.
        if (key == 0) read_key(p);
    }

    clear_command_text(p);
    show_line1(p, "What do you wish to name the picture?");
    char name[9];
    std::string path;
    for (;;) {
        std::memset(name, 0, sizeof name);
        if (ask_text(p, name, 8) == LEAVE_MENU) return 27;
        // An empty name names no file: ask again.
        if (name[0] != 0) {
            path = picture_path(p, name);
            if (!p.platform.files().writable(path)) break;
            clear_command_text(p);
            char question[48];
            std::snprintf(question, sizeof question, "%s exists. Overwrite?", name);
            show_line1(p, question);
            const int answer = ask_yes_no(p);
            if (answer == LEAVE_MENU) return 27;
            if (answer == 1) break;
        }
        clear_command_text(p);
        show_line1(p, "Enter a new picture name");
    }

    if (write_picture(p, path.c_str()) == -1) {
        show_with_name(p, "Cannot save screen in %s", name, 1);
        return -1;
    }
    p.scene.picture_saved = 1;
    show_with_name(p, "Screen saved in %s", name, 1);
    return 1;
}

int load_old_picture(Program& p, int) {
    clear_picture_area(p);
    clear_command_text(p);
    clear_scene(p);
    int drive = -1;
    while ((drive = find_files(p, p.ui.drive_text.data(), picture_ext(p), p.ui.file_count, 1)) == -1) {
    }
    if (drive == LEAVE_MENU) return LEAVE_MENU;
    set_drive_text(p, drive);

    clear_command_area(p);
    show_line1(p, "Use arrow keys to highlight your choice...");
    show_line2(p, "Press return key to select");
    char name[13] = {};
    if (choose_file(p, name, p.ui.file_count) == LEAVE_MENU) {
        clear_screen(p);
        return LEAVE_MENU;
    }
    // A picture that cannot be loaded has said so; the editor starts on an
    // empty picture, without the caption of the one before.
    if (load_picture(p, picture_path(p, name).c_str()) != 1) p.scene.caption[0] = '\0';

    count_objects(p);
    mark_all(p);
    clear_screen(p);
    set_colours(p.platform, p.shell.blue_background & 1, 0);
    redraw_marked(p);
    reset_object_names(p);
    return editor_round(p);
}

}  // namespace qm
