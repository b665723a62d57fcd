// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_menu.h"

#include "core/classroom.h"
#include "core/keyboard.h"
#include "core/program.h"
#include "print/printer_models.h"
#include "print/screen_dump.h"
#include "scene/caption.h"
#include "screen/areas.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

// Runs the picture editor's print menu and turns its choices into printouts. print_menu loops over
// this table and calls the chosen row's handler. print_picture must first get past start_printout;
// it then draws the caption and sends the screen to the colour printout if the platform offers
// one, otherwise to the nine-pin dump. The caption has to be drawn first, because both ways print
// p.video as it stands.
const menu_row picture_print_table[3] = {
    {print_picture, "print screen", 30, 160},
    {choose_printer, "select printer", 30, 175},
    {leave_menu_handler, "quit", 30, 190},
};

int print_menu(Program& p) {
    clear_command_area(p);
    for (;;) {
        const int choice = menu_bar(p, picture_print_table, 3);
        if (choice == LEAVE_MENU || choice == MENU_ESCAPED) break;
        // The handler's result is dropped, so the menu comes back after a printout, a refusal or a
        // printer choice.
        picture_print_table[choice].handler(p, 0);
    }
    clear_command_area(p);
    reset_object_names(p);
    return PRINT_DONE;
}

void print_screen_in_colour(Program& p, ColourPrintout& colour) {
    colour.sheet(p.video, p.platform.video_state(), {{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1}});
}

printout_start start_printout(Program& p) {
    if (!may_print(p)) return PRINTOUT_REFUSED;
    clear_command_area(p);
    const char* prompt = tr(p, PRINTER_READY_PROMPT);
    show_line1(p, prompt);
    // A tap on the prompt is a key too.
    if (read_whole_key_or_tap_on(p, prompt, 5, 160) == KEY_ESCAPE) {
        clear_command_area(p);
        return PRINTOUT_REFUSED;
    }
    // Counted only after a key other than Escape, so backing out at the prompt is not counted as a
    // printout.
    print_started(p);
    return PRINTOUT_STARTED;
}

int print_picture(Program& p, int /*first_call*/) {
    if (start_printout(p) == PRINTOUT_REFUSED) return LEAVE_MENU;
    clear_command_area(p);
    if (ColourPrintout* colour = p.platform.colour_printout()) {
        // In colour the caption is printed as the screen shows it.
        draw_caption(p, p.scene.caption.data(), 1, 1, CAPTION_STYLE_SCREEN);
        print_screen_in_colour(p, *colour);
        colour->finish("", "", "");
    } else {
        draw_caption(p, p.scene.caption.data(), 1, 1, CAPTION_STYLE_PRINT);
        dump_screen(p, family_of_model(p.print.printer_model));
    }
    clear_command_area(p);
    return PRINT_DONE;
}

}  // namespace qm
