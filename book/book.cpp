#include "book/book.h"

#include "core/book_state.h"
#include "core/program.h"

namespace qm {

void make_book_empty(Program& p) { p.book.page_count = 0; }

// The book commands come with the book's own work; until then the rows
// return to their menu.
int load_old_book(Program&, int) { return LEAVE_MENU; }

int start_new_book(Program&, int) { return LEAVE_MENU; }

}  // namespace qm
