// SPDX-License-Identifier: GPL-3.0-or-later
// The ten printer models, the chosen one, the file "prt.dat" that keeps the
// choice from run to run, and the "select printer" list.
#pragma once

#include "printer/nine_pin.h"

namespace qm {

struct Program;

// The command set a model follows: the printer emulator's families, under
// the program's own names.
using printer_family = printer::Family;
inline constexpr printer_family EPSON_FAMILY = printer_family::EPSON;
inline constexpr printer_family IBM_FAMILY = printer_family::IBM;
inline constexpr printer_family TANDY_FAMILY = printer_family::TANDY;

inline constexpr int PRINTER_MODEL_COUNT = 10;
inline constexpr int PRINTER_NAME_LENGTH = 20;
inline constexpr int DEFAULT_PRINTER_MODEL = 2;
// Rows of the printer list on the screen at once.
inline constexpr int PRINTER_LIST_ROWS = 4;

// Results of choose_printer and printer_chooser.
inline constexpr int PRINTER_CHOSEN = 1;
inline constexpr int PRINTER_ESCAPED = 27;
inline constexpr int PRINTER_LIST_ENTER = 13;

struct printer_model_row {
    const char* name;  // exactly 20 characters, padded with spaces
    printer_family family;
};

extern const printer_model_row printer_models[PRINTER_MODEL_COUNT];

// The family of model 0-9 (the default model's family for any other index).
printer_family family_of_model(int model);

// The model index kept in "prt.dat", or DEFAULT_PRINTER_MODEL when the file
// is missing, short or holds no model number. Start-up stores it in
// printer_model.
int load_printer_choice(Program& p);
// The "select printer" row of both print menus (the argument is unused):
// PRINTER_ESCAPED after Escape, PRINTER_CHOSEN after a choice, or what a
// file error's message gave.
int choose_printer(Program& p, int first_call);
// The list itself: PRINTER_LIST_ENTER after Enter (printer_model set),
// LEAVE_MENU after Escape.
int printer_chooser(Program& p);
// Four names from model `top` on at the right of the command area, row
// `row` (0-3) highlighted.
void draw_printer_list(Program& p, int top, int row);

}  // namespace qm
