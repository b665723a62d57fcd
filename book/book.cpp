#include "book/book_state.h"

#include "shell/program.h"

namespace qm {

void make_book_empty(Program& p) { p.book.page_count = 0; }

}  // namespace qm
