// The book: its commands and file.
#pragma once

namespace qm {

struct Program;

// Points the current book at the book record and makes it empty.
void make_book_empty(Program& p);

int load_old_book(Program& p, int first_call);
int start_new_book(Program& p, int first_call);

}  // namespace qm
