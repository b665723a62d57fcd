#include "shell/menus.h"

#include "shell/keyboard.h"
#include "shell/program.h"

namespace qm {

int main_menu_step(Program& p) {
    // Until the menus are drawn, the screen waits for Escape.
    while (read_key(p) != 27) {
    }
    return LEAVE_MENU;
}

}  // namespace qm
