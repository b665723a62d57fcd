// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/classroom.h"
#include "core/disk.h"
#include "core/object_words.h"
#include "core/program.h"
#include "picture/editor.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/text_chars.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "ui/chooser.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

const char* set_name(const Program& p) { return scene_set_table[p.shell.scene_set].name; }
const char* picture_ext(const Program& p) { return scene_set_table[p.shell.scene_set].picture_ext; }

// "%s%s.%s": drive text, base name, the set's picture extension. A name
// from the file list comes padded with blanks, which are no part of it.
std::string picture_path(const Program& p, const char* typed) {
    const std::string spelled = dos_spelling(typed, p.ui.name_spellings);
    const char* base = spelled.c_str();
    const int length = static_cast<int>(std::strcspn(base, " "));
    char path[32];
    std::snprintf(path, sizeof path, "%s%.*s.%s", p.ui.drive_text.data(), length, base, picture_ext(p));
    return path;
}

// Hands the platform the picture's own screen (as a book page or
// quillmere-render shows it) for an image beside the save. The screen is
// drawn and put back between two presents, so the child never sees it.
// The image is named after the picture file itself, its name (in small
// letters, as the disk's names match without regard to case), its set and
// its drive: "mycow - Farm - A". Saving the same picture again updates its
// own image, never the image of another set's or another drive's picture.
void keep_image(Program& p, const char* name) {
    if (!p.platform.keeps_picture_images()) return;
    const std::string image =
        lower_case(std::string_view(name, std::strcspn(name, " "))) + " - " + set_name(p) + " - " + p.ui.drive_text[0];
    const VideoMemory editing = p.video;
    clear_command_area(p);
    draw_separator(p);
    draw_picture_screen(p, CAPTION_STYLE_SCREEN);
    p.platform.keep_picture_image(image, p.video);
    p.video = editing;
}

}  // namespace

picture_file_result load_picture(Program& p, const char* path) {
    std::uint8_t* buffer = p.scene.model.mask_buffer.data();
    const int length = read_whole_file(p, path, buffer, MASK_BUFFER_BYTES);
    if (length == READ_FAILED) {
        // TRANSLATORS: %s is a file's drive, name and extension ("A:COW.fmp"), at most 14 cells.
        show_with_name(p, tr(p, "Cannot find %s"), path, 1);
        return PICTURE_FILE_FAILED;
    }
    // The bytes as read, before the scene takes the buffer over.
    recovery_source read;
    note_loaded_file(read, path, buffer, static_cast<std::size_t>(length));
    const picture_file_result loaded = load_picture_bytes(p, buffer, length);
    if (loaded == PICTURE_FILE_DONE) p.keep.picture_source = std::move(read);
    return loaded;
}

picture_file_result load_picture_bytes(Program& p, const std::uint8_t* data, int length) {
    picture_contents contents;
    if (parse_picture(p, data, length, contents) != PICTURE_FILE_DONE) {
        // TRANSLATORS: %s is the set's name as its files give it (Farm, Safari or Main_Str), at most 8 cells.
        show_with_name(p, tr(p, "That is not a file for %s"), set_name(p), 1);
        return PICTURE_FILE_FAILED;
    }
    clear_scene(p);
    p.shell.blue_background = contents.background;
    for (const picture_record& r : contents.records) {
        placed_object* o = new_object(p, r.kind, r.x, r.y, r.depth, r.flipped);
        if (!o) return PICTURE_FILE_FAILED;
        // Records run front to back, so each one stands behind those before it.
        put_behind_depth(p, o);
    }
    set_caption(p.scene, contents.caption);
    note_picture_kept(p);
    return PICTURE_FILE_DONE;
}

picture_file_result parse_picture(const Program& p, const std::uint8_t* data, int length, picture_contents& out) {
    return parse_picture(p.scene.model, p.shell.scene_set, data, length, out);
}

int build_picture(Program& p) {
    return build_picture(p.scene, p.shell.scene_set, p.shell.blue_background, p.scene.model.mask_buffer);
}

namespace {

bool picture_empty(const Program& p) { return p.scene.model.live.empty() && p.scene.caption[0] == '\0'; }

}  // namespace

bool current_picture_bytes(const Program& p, std::vector<std::uint8_t>& out) {
    out.clear();
    if (picture_empty(p)) return false;
    std::array<std::uint8_t, MASK_BUFFER_BYTES> bytes{};
    const int length = build_picture(p.scene, p.shell.scene_set, p.shell.blue_background, bytes);
    if (length == PICTURE_TOO_LONG) return false;
    out.assign(bytes.begin(), bytes.begin() + length);
    return true;
}

void note_picture_kept(Program& p) { current_picture_bytes(p, p.keep.picture_kept); }

bool picture_unsaved(const Program& p) {
    std::vector<std::uint8_t> now;
    if (current_picture_bytes(p, now)) return now != p.keep.picture_kept;
    // A picture too long for a file is unsaved too: no save can keep it.
    return !picture_empty(p);
}

picture_file_result write_picture(Program& p, const char* path) {
    const int length = build_picture(p);
    if (length == PICTURE_TOO_LONG) return PICTURE_FILE_FAILED;
    // Written beside the old file and then put in its place, so a failed
    // save leaves the previous copy whole.
    const replace_result r =
        write_replacing(p.platform.files(), path, p.scene.model.mask_buffer.data(), static_cast<std::size_t>(length));
    if (r == REPLACE_NOT_CREATED) {
        // TRANSLATORS: %s is a file's drive, name and extension ("A:COW.fmp"), at most 14 cells.
        show_with_name(p, tr(p, "cannot open %s"), path, 0);
        return PICTURE_FILE_FAILED;
    }
    if (r == REPLACE_TAKEN) return PICTURE_FILE_TAKEN;
    if (r != REPLACE_DONE) return PICTURE_FILE_FAILED;
    return PICTURE_FILE_DONE;
}

int save_picture(Program& p) {
    if (!may_save(p)) return SAVE_ESCAPED;
    // Named for the child, it is named after the nearest object.
    const save_question question{
        "picture",
        to_translate("What do you wish to name the picture?"),
        to_translate("Enter a new picture name"),
        8,
        clear_command_text,
        picture_path,
        [](const Program& program) {
            const std::vector<object_place> places = object_places(program);
            if (places.empty() || places.front().kind < 0 || places.front().kind >= OBJECTS_PER_SET)
                return std::string();
            return std::string(object_shown(program.words, program.shell.scene_set, places.front().kind));
        }};
    char name[utf8_capacity(8)];
    std::string path;
    if (ask_save_name(p, question, name, path) != SAVE_NAME_CHOSEN) return SAVE_ESCAPED;

    picture_file_result written = write_picture(p, path.c_str());
    // Another machine saved under the name meanwhile: asked about again.
    for (int round = 0; written == PICTURE_FILE_TAKEN && round < SAVE_ASKED_AGAIN_MAX; ++round) {
        if (ask_save_name_again(p, question, name, path) != SAVE_NAME_CHOSEN) return SAVE_ESCAPED;
        written = write_picture(p, path.c_str());
    }
    if (written != PICTURE_FILE_DONE) {
        // TRANSLATORS: %s is a file's name without its extension, at most 8 cells.
        show_with_name(p, tr(p, "Cannot save screen in %s"), name, 1);
        return SAVE_FAILED;
    }
    keep_image(p, name);
    p.scene.picture_saved = 1;
    note_picture_kept(p);
    drop_recovery_source(p, p.keep.picture_source, path);
    // TRANSLATORS: %s is a file's name without its extension, at most 8 cells.
    show_with_name(p, tr(p, "Screen saved in %s"), name, 1);
    return SAVE_DONE;
}

int load_old_picture(Program& p, int) {
    clear_picture_area(p);
    clear_command_text(p);
    clear_scene(p);
    // The caption of the picture before goes with it: it is no picture of
    // its own to keep while the next is chosen.
    p.scene.caption[0] = '\0';
    int drive = -1;
    while ((drive = find_files(p, p.ui.drive_text.data(), picture_ext(p), p.ui.file_count, 1)) == NO_FILES_FOUND) {}
    // The drive question has put the drive's letter in drive_text.
    if (drive == LEAVE_MENU) return LEAVE_MENU;

    clear_command_area(p);
    show_line1(p, tr(p, "Use arrow keys to highlight your choice..."));
    show_line2(p, tr(p, "Press return key to select"));
    char name[13] = {};
    if (choose_file(p, name, p.ui.file_count) == LEAVE_MENU) {
        clear_screen(p);
        return LEAVE_MENU;
    }
    // A picture that cannot be loaded has said so; the editor starts on an
    // empty picture, without the caption of the one before.
    if (load_picture(p, picture_path(p, name).c_str()) != PICTURE_FILE_DONE) p.scene.caption[0] = '\0';

    return edit_loaded_picture(p);
}

int edit_loaded_picture(Program& p) {
    count_objects(p);
    mark_all(p);
    clear_screen(p);
    set_colours(p.platform, p.shell.blue_background & 1, 0);
    redraw_marked(p);
    reset_object_names(p);
    start_history(p);
    return editor_round(p);
}

int open_picture_bytes(Program& p, const std::uint8_t* data, int length) {
    clear_picture_area(p);
    clear_command_text(p);
    clear_scene(p);
    const int limit = length < FILE_READ_LIMIT ? length : FILE_READ_LIMIT;
    if (load_picture_bytes(p, data, limit) != PICTURE_FILE_DONE) p.scene.caption[0] = '\0';
    return edit_loaded_picture(p);
}

picture_file_result show_picture_bytes(Program& p, const std::uint8_t* data, int length, int caption_style) {
    clear_scene(p);
    clear_command_area(p);
    draw_separator(p);
    const picture_file_result loaded = load_picture_bytes(p, data, length < FILE_READ_LIMIT ? length : FILE_READ_LIMIT);
    if (loaded != PICTURE_FILE_DONE) p.scene.caption[0] = '\0';
    draw_picture_screen(p, caption_style);
    return loaded;
}

void draw_picture_screen(Program& p, int caption_style) {
    count_objects(p);
    mark_all(p);
    clear_picture_area(p);
    set_colours(p.platform, p.shell.blue_background & 1, 0);
    redraw_marked(p);
    if (p.scene.caption[0] != '\0') draw_caption(p, p.scene.caption.data(), 1, 1, caption_style);
}

}  // namespace qm
