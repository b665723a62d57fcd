// SPDX-License-Identifier: GPL-3.0-or-later
// Book files on the data disk.
//
// A book file names its pages' pictures; it holds no pixels. All numbers
// are 16-bit little-endian words, E(x) is x rounded up to an even number,
// and there is no magic number:
//   Lt (0-30), the Lt title characters and a byte 0 when Lt is odd,
//   La (0-18), the La author characters, padded the same way,
//   N, then N pages of a reserved word and an 8-character base name.
// A file is 6 + E(Lt) + E(La) + 10N bytes long, and then, when the title
// or the author is not ASCII alone, the text trailer (core/text_trailer.h)
// with their full texts; the fields hold their ASCII forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/book_state.h"

namespace qm {

struct Program;

// Books are assembled in the scene's mask_buffer: a book whose file would
// be longer is not saved.
inline constexpr int BOOK_FILE_LIMIT = 7052;
inline constexpr int BOOK_PAGE_BYTES = 10;

// What reading, checking or writing a book file came to.
enum book_file_result : int {
    BOOK_FILE_DONE = 1,     // checked, read into the book or written
    BOOK_FILE_FAILED = -1,  // damaged, unreadable, or not written
    BOOK_FILE_TAKEN = -2,   // not written: a shared drive's file changed or its name was taken meanwhile
};
// build_book's answer when the bytes would not fit.
inline constexpr int BOOK_TOO_LONG = -1;

// Checks the bytes of a book file and takes them apart into out:
// BOOK_FILE_DONE, or BOOK_FILE_FAILED when the title is longer than 30 or
// the author longer than 18 characters, the bytes end before the counts
// say, or a page name is not a DOS base name padded with blanks. Bytes
// after the last page are not looked at. out is only changed on
// BOOK_FILE_DONE.
book_file_result parse_book(const std::uint8_t* data, std::size_t length, book_record& out);
// The file's bytes for the book, built in the scene's mask_buffer: the
// length, or BOOK_TOO_LONG when they would not fit it.
int build_book(Program& p, const book_record& book);
// The same bytes built in out.
int build_book(const book_record& book, std::span<std::uint8_t, BOOK_FILE_LIMIT> out);

// True when the book has changes since it was last saved or loaded, or is
// too long for a file (an empty book has none).
bool book_unsaved(const Program& p);
// Notes the book as it stands as kept on the disk (saved or loaded).
void note_book_kept(Program& p);
// The book's file bytes as it stands in out; false for an empty book (no
// page, title or author) or one too long for a file.
bool current_book_bytes(const Program& p, std::vector<std::uint8_t>& out);

// BOOK_FILE_DONE when the file was written and put in place;
// BOOK_FILE_FAILED when it could not be made, written or closed, or the
// book is too long for one file. A failed save leaves the file that was
// there as it was.
book_file_result write_book_file(Program& p, const char* path, const book_record& book);
// The most of a book file that is read: the longest file whose counts can
// be met (both texts at their longest, every page a 16-bit count can name).
// Anything after that is not looked at.
inline constexpr std::size_t BOOK_TRAILER_MAX =
    6 + 3 + UTF8_MAX_BYTES * BOOK_TITLE_MAX + 3 + UTF8_MAX_BYTES * BOOK_AUTHOR_MAX;
inline constexpr std::size_t BOOK_READ_LIMIT =
    6 + BOOK_TITLE_MAX + BOOK_AUTHOR_MAX + std::size_t{BOOK_PAGE_BYTES} * 0xFFFF + BOOK_TRAILER_MAX;
// A book file's bytes, already read, into current_book: BOOK_FILE_DONE, or
// BOOK_FILE_FAILED with "That is not a file for ..." shown and current_book
// as it was.
book_file_result load_book_bytes(Program& p, const std::uint8_t* data, std::size_t length);
// Reads a book file into current_book: BOOK_FILE_DONE, or BOOK_FILE_FAILED
// when it cannot be read ("Cannot find %s") or is damaged ("That is not a
// file for %s"), with the message shown and current_book as it was.
book_file_result read_book_file(Program& p, const char* path);

}  // namespace qm
