// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include <cstring>

#include "book/book.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "picture/editor.h"
#include "picture/picture_file.h"
#include "print/printer_models.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "shell/errors.h"
#include "shell/keep.h"
#include "shell/menus.h"
#include "shell/resources.h"

namespace qm {

std::optional<int> parse_scene_number(const std::string& arg) {
    std::size_t i = 0;
    bool negative = false;
    if (i < arg.size() && (arg[i] == '-' || arg[i] == '+')) negative = arg[i++] == '-';
    long value = 0;
    std::size_t digits = 0;
    for (; i < arg.size() && arg[i] >= '0' && arg[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (arg[i] - '0');
        if (value > 32768) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    if (value > 32767 || value < -32768) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> scene_set_from_args(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    auto number = parse_scene_number(args[0]);
    if (!number || *number < SCENE_SET_BASE || *number > SCENE_SET_BASE + 2) return std::nullopt;
    return *number - SCENE_SET_BASE;
}

int program_main(Program& p, const std::vector<std::string>& args) {
    auto set = scene_set_from_args(args);
    if (!set) return STATUS_NO_SCENE_SET;
    p.shell.scene_set = *set;
    if (start_up(p) == START_FAILED) return STATUS_ENDED;
    flush_keys(p);
    open_start_file(p);
    tell_kept_work(p);
    while (main_menu_step(p) != LEAVE_MENU) {}
    shut_down(p);
    return STATUS_ENDED;
}

start_result start_up(Program& p) {
    install_error_handler(p);
    install_close_handling(p);
    load_catalogue(p, p.shell.language);
    p.print.printer_model = load_printer_choice(p);
    restore_video_vector(p);
    if (load_resources(p) == RESOURCES_MISSING) {
        shut_down(p);
        report_load_failure(p, p.shell.load_name.data());
        return START_FAILED;
    }
    if (load_object_graphics(p) == OBJECT_GRAPHICS_MISSING) {
        shut_down(p);
        report_load_failure(p, "pictures");
        return START_FAILED;
    }
    enter_graphics(p);
    step_background(p, 0);
    fill_rect(p.video, 0, 0, 319, 199, 0);
    make_book_empty(p);
    return START_READY;
}

void open_start_file(Program& p) {
    start_file& file = p.shell.opening;
    if (!file.given) return;
    file.given = false;
    // The file's own folder is drive A:, where its saves go and a book's
    // pictures are found.
    std::memcpy(p.ui.drive_text.data(), "A:", 3);
    p.ui.data_drive = 1;
    const std::vector<std::uint8_t> bytes = std::move(file.bytes);
    file.bytes.clear();
    // As after "Load an old book" or "Load an old picture" from the menus:
    // when the child leaves the book or the picture, its menu comes back,
    // and the main menu after it.
    if (file.kind == file_kind::book) {
        open_book_bytes(p, bytes.data(), bytes.size());
        while (book_menu(p, 0) != LEAVE_MENU) {}
        return;
    }
    draw_separator(p);
    clear_command_area(p);
    p.scene.picture_saved = 1;
    if (open_picture_bytes(p, bytes.data(), static_cast<int>(bytes.size())) != LEAVE_MENU)
        while (start_new_picture(p, 0) != LEAVE_MENU) {}
    while (picture_menu(p, 0) != LEAVE_MENU) {}
}

void shut_down(Program&) {
    // The display is left in the graphics mode, as the program always did.
}

void enter_graphics(Program& p) {
    set_graphics_mode(p.platform, 0);
    p.shell.blue_background = 1;
}

}  // namespace qm
