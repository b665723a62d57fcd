// SPDX-License-Identifier: GPL-3.0-or-later
#include "book/book_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/text_trailer.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "screen/raster.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

// Rounds up through integer division: 5 gives 6 / 2 * 2 = 6, and 4 gives 5 / 2 * 2 = 4.
int even(int n) { return (n + 1) / 2 * 2; }

int word_at(const std::uint8_t* data) { return read_word(data); }

// A page name as the directory search gives it: a DOS base name of one to
// eight characters, then blanks up to the eighth.
bool valid_page_name(const std::uint8_t* name) {
    // The loop below accepts trailing blanks, so without this test eight blanks would pass as a
    // name.
    if (name[0] == ' ') return false;
    bool blanks = false;
    for (int i = 0; i < PAGE_NAME_LENGTH; ++i) {
        if (name[i] == ' ') {
            blanks = true;
        } else if (blanks || !is_dos_name_char(name[i])) {
            return false;
        }
    }
    return true;
}

// Reads one counted text field of at most max characters; false when it is
// too long or the bytes end.
template <std::size_t N>
bool read_text(const std::uint8_t* data, std::size_t length, std::size_t& at, int max, std::array<char, N>& field) {
    static_assert(N > BOOK_TITLE_MAX && N > BOOK_AUTHOR_MAX);
    if (at + 2 > length) return false;
    const int count = word_at(data + at);
    at += 2;
    if (count > max || at + static_cast<std::size_t>(even(count)) > length) return false;
    field.fill('\0');
    std::memcpy(field.data(), data + at, static_cast<std::size_t>(count));
    at += static_cast<std::size_t>(even(count));
    // A byte beyond ASCII that is no UTF-8 is read as the replacement
    // character (three bytes), which draws nothing, as such a byte always
    // has; the field has room for it.
    const std::string_view text(field.data());
    if (!utf8_well_formed(text)) {
        const std::string mended = chars_to_utf8(utf8_to_chars(text));
        field.fill('\0');
        std::memcpy(field.data(), mended.data(), std::min(mended.size(), N - 1));
    }
    return true;
}

}  // namespace

book_file_result parse_book(const std::uint8_t* data, std::size_t length, book_record& out) {
    book_record parsed;
    std::size_t at = 0;
    if (!read_text(data, length, at, BOOK_TITLE_MAX, parsed.title) ||
        !read_text(data, length, at, BOOK_AUTHOR_MAX, parsed.author))
        return BOOK_FILE_FAILED;
    if (at + 2 > length) return BOOK_FILE_FAILED;
    const std::size_t count = static_cast<std::size_t>(word_at(data + at));
    at += 2;
    if (count > (length - at) / BOOK_PAGE_BYTES) return BOOK_FILE_FAILED;
    parsed.pages.resize(count);
    for (book_page& page : parsed.pages) {
        const std::uint8_t* name = data + at + 2;
        if (!valid_page_name(name)) return BOOK_FILE_FAILED;
        page.reserved = static_cast<std::uint16_t>(word_at(data + at));
        std::memcpy(page.name.data(), name, PAGE_NAME_LENGTH);
        page.name[PAGE_NAME_LENGTH] = '\0';
        at += BOOK_PAGE_BYTES;
    }
    // The full title and author, when the file has a whole trailer that
    // agrees with its ASCII forms.
    const trailer_expect expect[] = {{TRAILER_TITLE, BOOK_TITLE_MAX, ascii_rule::spelled, parsed.title.data()},
                                     {TRAILER_AUTHOR, BOOK_AUTHOR_MAX, ascii_rule::spelled, parsed.author.data()}};
    if (const auto texts = parse_text_trailer({data + at, length - at}, expect)) {
        const auto take = [](const std::optional<std::string>& text, auto& field) {
            if (!text) return;
            field.fill('\0');
            std::memcpy(field.data(), text->data(), text->size());
        };
        take((*texts)[0], parsed.title);
        take((*texts)[1], parsed.author);
    }
    out = std::move(parsed);
    return BOOK_FILE_DONE;
}

int build_book(Program& p, const book_record& book) {
    // This overwrites the start of mask_buffer, whatever the scene had there.
    return build_book(book,
                      std::span<std::uint8_t, BOOK_FILE_LIMIT>(p.scene.model.mask_buffer.data(), BOOK_FILE_LIMIT));
}

int build_book(const book_record& book, std::span<std::uint8_t, BOOK_FILE_LIMIT> out) {
    // The fields hold the ASCII forms; the full texts follow the pages in
    // the text trailer when they are not ASCII.
    const std::string title = ascii_form(book.title.data(), BOOK_TITLE_MAX);
    const std::string author = ascii_form(book.author.data(), BOOK_AUTHOR_MAX);
    const int title_length = static_cast<int>(title.size());
    const int author_length = static_cast<int>(author.size());
    const long total = 6L + even(title_length) + even(author_length) + long{BOOK_PAGE_BYTES} * book.page_count();
    if (total > BOOK_FILE_LIMIT) return BOOK_TOO_LONG;
    const trailer_field fields[] = {{TRAILER_TITLE, book.title.data()}, {TRAILER_AUTHOR, book.author.data()}};
    std::vector<std::uint8_t> trailer = build_text_trailer(fields);
    // A book at the very end of the room keeps its ASCII forms alone.
    if (total + static_cast<long>(trailer.size()) > BOOK_FILE_LIMIT) trailer.clear();
    std::uint8_t* buffer = out.data();
    std::memset(buffer, 0, static_cast<std::size_t>(total));
    int at = 0;
    auto put_text = [&](const char* text, int count) {
        write_word(buffer + at, count);
        std::memcpy(buffer + at + 2, text, static_cast<std::size_t>(count));
        at += 2 + even(count);
    };
    put_text(title.c_str(), title_length);
    put_text(author.c_str(), author_length);
    write_word(buffer + at, book.page_count());
    at += 2;
    for (const book_page& page : book.pages) {
        write_word(buffer + at, page.reserved);
        // A name always has its eight characters; one cut short is padded.
        std::memset(buffer + at + 2, ' ', PAGE_NAME_LENGTH);
        std::memcpy(buffer + at + 2, page.name.data(), strnlen(page.name.data(), PAGE_NAME_LENGTH));
        at += BOOK_PAGE_BYTES;
    }
    if (!trailer.empty()) std::memcpy(buffer + at, trailer.data(), trailer.size());
    at += static_cast<int>(trailer.size());
    return at;
}

namespace {

bool book_empty(const book_record& book) {
    return book.page_count() == 0 && book.title[0] == '\0' && book.author[0] == '\0';
}

}  // namespace

bool current_book_bytes(const Program& p, std::vector<std::uint8_t>& out) {
    out.clear();
    const book_record& book = p.book.current_book;
    if (book_empty(book)) return false;
    std::array<std::uint8_t, BOOK_FILE_LIMIT> bytes{};
    const int length = build_book(book, bytes);
    if (length == BOOK_TOO_LONG) return false;
    out.assign(bytes.begin(), bytes.begin() + length);
    return true;
}

// The result can be ignored: on false the kept bytes are already cleared, which stands for an
// empty book.
void note_book_kept(Program& p) { current_book_bytes(p, p.keep.book_kept); }

bool book_unsaved(const Program& p) {
    std::vector<std::uint8_t> now;
    if (current_book_bytes(p, now)) return now != p.keep.book_kept;
    // A book too long for a file is unsaved too: no save can keep it.
    return !book_empty(p.book.current_book);
}

book_file_result write_book_file(Program& p, const char* path, const book_record& book) {
    const int length = build_book(p, book);
    if (length == BOOK_TOO_LONG) return BOOK_FILE_FAILED;
    const replace_result r =
        write_replacing(p.platform.files(), path, p.scene.model.mask_buffer.data(), static_cast<std::size_t>(length));
    if (r == REPLACE_TAKEN) return BOOK_FILE_TAKEN;
    return r == REPLACE_DONE ? BOOK_FILE_DONE : BOOK_FILE_FAILED;
}

book_file_result read_book_file(Program& p, const char* path) {
    Files& files = p.platform.files();
    const int handle = files.open_read(path);
    if (handle < 0) {
        // TRANSLATORS: %s is a file's drive, name and extension ("A:COW.fmp"), at most 14 cells.
        show_with_name(p, tr(p, "Cannot find %s"), path);
        return BOOK_FILE_FAILED;
    }
    std::vector<std::uint8_t> bytes;
    bool failed = false;
    std::uint8_t chunk[4096];
    while (bytes.size() < BOOK_READ_LIMIT) {
        const long got = files.read(handle, chunk, sizeof chunk);
        if (got < 0) failed = true;
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (files.close(handle) != 0) failed = true;
    if (failed) {
        // TRANSLATORS: %s is a file's drive, name and extension ("A:COW.fmp"), at most 14 cells.
        show_with_name(p, tr(p, "Cannot find %s"), path);
        return BOOK_FILE_FAILED;
    }
    const book_file_result loaded = load_book_bytes(p, bytes.data(), bytes.size());
    if (loaded == BOOK_FILE_DONE) note_loaded_file(p.keep.book_source, path, bytes.data(), bytes.size());
    return loaded;
}

book_file_result load_book_bytes(Program& p, const std::uint8_t* data, std::size_t length) {
    if (parse_book(data, std::min(length, BOOK_READ_LIMIT), p.book.current_book) != BOOK_FILE_DONE) {
        // TRANSLATORS: %s is the set's name as its files give it (Farm, Safari or Main_Str), at most 8 cells.
        show_with_name(p, tr(p, "That is not a file for %s"), scene_set_table[p.shell.scene_set].name);
        return BOOK_FILE_FAILED;
    }
    note_book_kept(p);
    return BOOK_FILE_DONE;
}

}  // namespace qm
