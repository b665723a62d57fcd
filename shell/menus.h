// The main menu and its two sub-menus.
#pragma once

namespace qm {

struct Program;

// 1 after a chosen entry has finished, LEAVE_MENU when the program is to end.
int main_menu_step(Program& p);

}  // namespace qm
