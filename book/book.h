// The book: its commands and file.
#pragma once

namespace qm {

struct Program;

int load_old_book(Program& p, int first_call);
int start_new_book(Program& p, int first_call);

}  // namespace qm
