// The one book of the run.
#pragma once

namespace qm {

struct Program;

struct BookState {
    int page_count = 0;
    // 1 while the book has nothing that a save would add.
    int book_saved = 1;
};

// Points the current book at the book record and makes it empty.
void make_book_empty(Program& p);

}  // namespace qm
