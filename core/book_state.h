// SPDX-License-Identifier: GPL-3.0-or-later
// The one book of the run: its title, its author and its pages.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text_chars.h"

namespace qm {

inline constexpr int BOOK_TITLE_MAX = 30;
inline constexpr int BOOK_AUTHOR_MAX = 18;
inline constexpr int BOOK_NAME_MAX = 14;
inline constexpr int PAGE_NAME_LENGTH = 8;

// One page: the base name of a saved picture, which is read from the data
// disk whenever the page is shown or printed.
struct book_page {
    // 8 blank-padded characters and a NUL; empty (first character NUL) while
    // a page made by "insert" waits for its picture. Never written so.
    std::array<char, PAGE_NAME_LENGTH + 1> name{};
    // 0 for pages made here; a value read from a book file is written back
    // unchanged.
    std::uint16_t reserved = 0;
};

// The book owns its pages, in book order; the page count is their number.
struct book_record {
    // UTF-8, at most BOOK_TITLE_MAX and BOOK_AUTHOR_MAX characters.
    std::array<char, utf8_capacity(BOOK_TITLE_MAX)> title{};
    std::array<char, utf8_capacity(BOOK_AUTHOR_MAX)> author{};
    std::vector<book_page> pages;

    int page_count() const { return static_cast<int>(pages.size()); }
};

struct BookState {
    book_record current_book;
    // 1 while the book has nothing that a save would add.
    int book_saved = 1;
};

}  // namespace qm
