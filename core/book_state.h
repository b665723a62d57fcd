// The one book of the run.
#pragma once

namespace qm {

struct BookState {
    int page_count = 0;
    // 1 while the book has nothing that a save would add.
    int book_saved = 1;
};

}  // namespace qm
