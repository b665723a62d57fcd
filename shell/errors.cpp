// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/errors.h"

#include <string>

#include "core/keyboard.h"
#include "core/program.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

// The four-colour mode the program draws in; before start-up switches to it
// nothing drawn can be read.
constexpr int FOUR_COLOUR_MODE = 4;

constexpr int COMMAND_AREA_TOP = 156;
constexpr int COMMAND_AREA_BOTTOM = 199;

}  // namespace

const char* device_warning(int error_class) {
    switch (error_class) {
    case ERROR_DISK: return to_translate("Warning: check your disk and disk drive");
    case ERROR_PRINTER: return to_translate("Warning: make sure your printer is ready");
    case ERROR_DISK_TABLE: return to_translate("Warning: Your disk may be defective");
    default: return to_translate("Warning: Check all your peripherals");
    }
}

void install_error_handler(Program& p) {
    p.platform.set_device_error_handler(
        [&p](int error_class) { return critical_error_handler(p, error_class) == RETRY; });
}

int critical_error_handler(Program& p, int error_class) {
    // While the work is kept on the way out nobody is there to mend the
    // device: the access fails and the next drive is tried.
    if (p.keep.keeping) return 0;
    show_device_warning(p, error_class);
    return RETRY;
}

void show_device_warning(Program& p, int error_class) {
    const char* warning = device_warning(error_class);
    if (p.platform.video_state().mode != FOUR_COLOUR_MODE) {
        p.platform.write_stdout(std::string(warning) + "\n(Press any key to continue)\n");
        if (read_key(p) == 0) read_key(p);
        return;
    }
    // The save area is the handler's own: a disk error can strike while the
    // file buffers hold a file being read or written.
    std::uint8_t* save = p.shell.device_warning_save.data();
    get_image(p.video, 0, COMMAND_AREA_TOP, SCREEN_WIDTH - 1, COMMAND_AREA_BOTTOM, save);
    clear_command_area(p);
    // The message takes the whole key, so the scan code of an arrow or
    // function key pressed to go on never reaches whatever reads keys next.
    show_message(p, tr(p, warning), 1);
    put_image(p.video, save, 0, COMMAND_AREA_TOP, PUT_COPY);
}

void restore_video_vector(Program& p) {
    const std::uint32_t flag_entry = p.platform.interrupt_vector(VIDEO_HOOK_FLAG_INTERRUPT);
    if ((flag_entry & 0xFFFF) != 1) return;
    p.platform.set_interrupt_vector(VIDEO_HOOK_FLAG_INTERRUPT, flag_entry & 0xFFFF0000);
    p.platform.set_interrupt_vector(VIDEO_INTERRUPT, p.platform.interrupt_vector(SAVED_VIDEO_INTERRUPT));
}

}  // namespace qm
