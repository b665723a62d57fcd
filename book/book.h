// The book: its commands and file.
//
// Not built yet: the two book commands are placeholders that go straight
// back to the book menu, and no book file is read or written.
#pragma once

namespace qm {

struct Program;

// Points the current book at the book record and makes it empty.
void make_book_empty(Program& p);

int load_old_book(Program& p, int first_call);
int start_new_book(Program& p, int first_call);

}  // namespace qm
