// SPDX-License-Identifier: GPL-3.0-or-later
// The text trailer: a book whose title and author are not ASCII keeps
// their ASCII forms where every reader looks and the full text after the
// pages; a damaged trailer is passed over; DOS names fold their letters.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "core/text_trailer.h"
#include "platform/dos_names.h"
#include "platform/safe_write.h"
#include "test_support.h"

namespace qm {
namespace {

// Writes books to bytes with build_book, reads them back with parse_book and checks which form of
// title and author comes out. A file holds the ASCII fields and the pages first, then a trailer
// with the full texts when they are needed. bytes_of makes such a file and fields_length finds
// where its pages end; the tests cut, damage or compare the file at that offset. The later tests
// call the trailer functions and the DOS name functions directly, without a book.
book_record book_of(const char* title, const char* author) {
    book_record b;
    // Copies at most one byte less than the field holds and counts bytes, not letters, so a title
    // too long for it could be cut inside a letter. Test titles have to fit.
    std::strncpy(b.title.data(), title, b.title.size() - 1);
    std::strncpy(b.author.data(), author, b.author.size() - 1);
    b.pages.resize(2);
    // Nine bytes are the eight of the padded name and its closing NUL.
    std::memcpy(b.pages[0].name.data(), "cow     ", 9);
    std::memcpy(b.pages[1].name.data(), "barn    ", 9);
    return b;
}

std::vector<std::uint8_t> bytes_of(const book_record& b) {
    std::array<std::uint8_t, BOOK_FILE_LIMIT> out{};
    const int length = build_book(b, out);
    // An ASSERT cannot be used in a function that returns a value. A length of zero or less marks
    // the test as failed, and the line below then returns an empty vector instead of a range that
    // runs backwards.
    EXPECT_GT(length, 0);
    return {out.begin(), out.begin() + (length > 0 ? length : 0)};
}

// The length of a book file without its trailer: what a reader that stops
// after the pages reads.
std::size_t fields_length(const std::vector<std::uint8_t>& file) {
    // Lengths are 16-bit with the low byte first. Offsets are followed without checking the size,
    // so the file has to hold its fields whole.
    const std::size_t title = static_cast<std::size_t>(file[0] | file[1] << 8);
    // Texts are padded to an even length: 3 bytes take up 4. For "Mi arbol" and "Nuno" the author
    // starts at 2 + 8 = 10, the page count at 10 + 2 + 4 = 16 and the pages at 18.
    const std::size_t at_author = 2 + (title + 1) / 2 * 2;
    const std::size_t author = static_cast<std::size_t>(file[at_author] | file[at_author + 1] << 8);
    const std::size_t at_count = at_author + 2 + (author + 1) / 2 * 2;
    const std::size_t pages = static_cast<std::size_t>(file[at_count] | file[at_count + 1] << 8);
    return at_count + 2 + pages * BOOK_PAGE_BYTES;
}

// A title and an author in each language's letters.
const struct {
    // A hex escape takes in every hex digit after it, so a literal is split where a letter from a
    // to f follows, as before the c of "cole".
    const char* title;
    const char* author;
    // What the fields hold without the trailer. Cyrillic has no built-in spelling, so the last
    // title keeps just its two spaces and its author is empty; the trailer alone carries those
    // texts.
    const char* ascii_title;
    const char* ascii_author;
} BOOKS[] = {
    {"Mi \xc3\xa1rbol, \xc2\xbfs\xc3\xad?", "Nu\xc3\xb1o", "Mi arbol, ?si?", "Nuno"},
    {"\xc2\xab"
     "La f\xc3\xaate \xc3\xa0 l'\xc3\xa9"
     "cole\xc2\xbb",
     "Fran\xc3\xa7oise", "\"La fete a l'ecole\"", "Francoise"},
    {"\xe2\x80\x9e"
     "Der L\xc3\xb6we\xe2\x80\x9c auf der Stra\xc3\x9f"
     "e",
     "J\xc3\xbcrgen", "\"Der Lowe\" auf der Strasse", "Jurgen"},
    {"O c\xc3\xa3o e a ma\xc3\xa7\xc3\xa3", "Jo\xc3\xa3o", "O cao e a maca", "Joao"},
    {"Perch\xc3\xa9 la citt\xc3\xa0", "Nicol\xc3\xb2", "Perche la citta", "Nicolo"},
    {"Een ge\xc3\xafnd caf\xc3\xa9",
     "Ren\xc3\xa9"
     "e",
     "Een geind cafe", "Renee"},
    {"\xc5\xbb\xc3\xb3\xc5\x82w i \xc5\x82\xc3\xb3"
     "d\xc5\xba",
     "Ma\xc5\x82gorzata", "Zolw i lodz", "Malgorzata"},
    {"\xc4\xb0nek ve \xc3\xa7i\xc3\xa7"
     "ek",
     "Ay\xc5\x9f"
     "e",
     "Inek ve cicek", "Ayse"},
    {"\xd0\x9a\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb0 \xd1\x96 \xd1\x97\xd0\xb6\xd0\xb0\xd0\xba",
     "\xd0\x9e\xd0\xbb\xd0\xb5\xd0\xbd\xd0\xb0", "  ", ""},
};

TEST(TextTrailer, ABookInEachLanguageComesBackWholeAndReadsAsAsciiWithoutIt) {
    for (const auto& c : BOOKS) {
        const book_record written = book_of(c.title, c.author);
        const std::vector<std::uint8_t> file = bytes_of(written);
        book_record read;
        ASSERT_EQ(parse_book(file.data(), file.size(), read), BOOK_FILE_DONE) << c.title;
        EXPECT_STREQ(read.title.data(), c.title);
        EXPECT_STREQ(read.author.data(), c.author);
        EXPECT_EQ(read.pages.size(), 2u);
        // Saved again, the same bytes.
        EXPECT_EQ(bytes_of(read), file) << c.title;
        // The fields alone, as a reader that stops after the pages reads
        // them: the ASCII forms.
        const std::size_t fields = fields_length(file);
        ASSERT_LT(fields, file.size()) << c.title;
        // The trailer starts right after the last page, with no padding between.
        EXPECT_EQ(std::memcmp(file.data() + fields, TEXT_TRAILER_TAG, 4), 0) << c.title;
        book_record old;
        ASSERT_EQ(parse_book(file.data(), fields, old), BOOK_FILE_DONE) << c.title;
        EXPECT_STREQ(old.title.data(), c.ascii_title);
        EXPECT_STREQ(old.author.data(), c.ascii_author);
    }
}

// A book file with a trailer, made once by hand and kept: the ASCII forms
// for readers that stop after the pages, the full texts for this one.
TEST(TextTrailer, TheKeptTrailerFileReadsBothWays) {
    // The round trips read what build_book has just written, so a change of format made in writer
    // and reader alike would pass them. Bytes kept on disk do not change along with the code.
    const std::string kept = test::slurp(QUILLMERE_SOURCE_DIR "/tests/fixtures/trailer-book.fmb");
    const std::vector<std::uint8_t> file(kept.begin(), kept.end());
    // Stops here on an empty file, before fields_length indexes its first bytes.
    ASSERT_FALSE(file.empty());
    book_record read;
    ASSERT_EQ(parse_book(file.data(), file.size(), read), BOOK_FILE_DONE);
    EXPECT_STREQ(read.title.data(), "Mi \xc3\xa1rbol");
    EXPECT_STREQ(read.author.data(), "Nu\xc3\xb1o");
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_STREQ(read.pages[0].name.data(), "COW     ");
    book_record old;
    ASSERT_EQ(parse_book(file.data(), fields_length(file), old), BOOK_FILE_DONE);
    EXPECT_STREQ(old.title.data(), "Mi arbol");
    EXPECT_STREQ(old.author.data(), "Nuno");
    // Written again, the same bytes.
    EXPECT_EQ(bytes_of(read), file);
}

TEST(TextTrailer, AnAsciiBookWritesNoTrailer) {
    const book_record b = book_of("The Farm", "Sam");
    const std::vector<std::uint8_t> file = bytes_of(b);
    EXPECT_EQ(file.size(), fields_length(file));
    // The 6 is three 16-bit numbers: title length, author length and page count. "The Farm" takes
    // 8 bytes, and "Sam" takes 4 with its padding.
    EXPECT_EQ(file.size(), 6u + 8 + 4 + 2 * BOOK_PAGE_BYTES);
}

TEST(TextTrailer, ADamagedTrailerIsPassedOverAndTheFileStillReads) {
    const book_record b = book_of("Mi \xc3\xa1rbol", "Nu\xc3\xb1o");
    const std::vector<std::uint8_t> file = bytes_of(b);
    // From this offset the trailer has its tag at 0, its length at 4 and the first field at 6: a
    // tag byte, the length from 7 and the text from 9. The title is 9 bytes in UTF-8, so 9 + 3 is
    // the first byte of its a-acute, and the author's tag is at 6 + 3 + 9 = 18.
    const std::size_t fields = fields_length(file);
    using damage = void (*)(std::vector<std::uint8_t>&, std::size_t);
    const struct {
        const char* what;
        // Gets the file and the offset of its trailer. Changes at the very end of the file have no
        // use for the offset.
        damage change;
    } cases[] = {
        {"cut short", [](std::vector<std::uint8_t>& f, std::size_t) { f.pop_back(); }},
        {"only the tag", [](std::vector<std::uint8_t>& f, std::size_t at) { f.resize(at + 4); }},
        {"bad tag", [](std::vector<std::uint8_t>& f, std::size_t at) { f[at] = 'X'; }},
        {"length beyond the file", [](std::vector<std::uint8_t>& f, std::size_t at) { ++f[at + 4]; }},
        {"length short of the file", [](std::vector<std::uint8_t>& f, std::size_t at) { --f[at + 4]; }},
        {"bytes after it", [](std::vector<std::uint8_t>& f, std::size_t) { f.push_back(0); }},
        {"field beyond the body", [](std::vector<std::uint8_t>& f, std::size_t at) { ++f[at + 7]; }},
        {"bad UTF-8", [](std::vector<std::uint8_t>& f, std::size_t at) { f[at + 9 + 3] = 0xFF; }},
        {"a NUL inside", [](std::vector<std::uint8_t>& f, std::size_t at) { f[at + 9] = 0; }},
        {"other text than the ASCII form", [](std::vector<std::uint8_t>& f, std::size_t at) { f[at + 9] = 'X'; }},
        {"the same field twice",
         [](std::vector<std::uint8_t>& f, std::size_t at) { f[at + 6 + 3 + 9] = TRAILER_TITLE; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage is tested at a time.
        std::vector<std::uint8_t> damaged = file;
        c.change(damaged, fields);
        book_record read;
        ASSERT_EQ(parse_book(damaged.data(), damaged.size(), read), BOOK_FILE_DONE) << c.what;
        // The 'X' case is valid UTF-8 but spells "Xi arbol", which is not the title field. A
        // trailer text counts only while its ASCII form matches the field it stands for.
        EXPECT_STREQ(read.title.data(), "Mi arbol") << c.what;
        // The author falls back too, even where just the title's entry was damaged: one bad field
        // drops the whole trailer.
        EXPECT_STREQ(read.author.data(), "Nuno") << c.what;
    }
}

TEST(TextTrailer, ATitleWithBytesThatAreNoUtf8ReadsAsTheReplacementAndResavesSo) {
    // Title length 3, three bytes and one of padding, author length 1, one byte and one of
    // padding, then a page count of 0.
    const std::vector<std::uint8_t> file = {3, 0, 0xE9, 'x', 0xFF, 0, 1, 0, 0xC3, 0, 0, 0};
    book_record read;
    ASSERT_EQ(parse_book(file.data(), file.size(), read), BOOK_FILE_DONE);
    // Each bad byte grows into the three bytes of U+FFFD, so the title goes from 3 bytes to 7.
    EXPECT_STREQ(read.title.data(), "\xef\xbf\xbdx\xef\xbf\xbd");
    EXPECT_STREQ(read.author.data(), "\xef\xbf\xbd");
    // The first read has already replaced the bad bytes, so the new file cannot equal the old one.
    // What has to hold is that a second read gives the same texts as the first.
    const std::vector<std::uint8_t> again = bytes_of(read);
    book_record reread;
    ASSERT_EQ(parse_book(again.data(), again.size(), reread), BOOK_FILE_DONE);
    EXPECT_STREQ(reread.title.data(), read.title.data());
    EXPECT_STREQ(reread.author.data(), read.author.data());
}

TEST(TextTrailer, FieldsOfUnknownTagsArePassedOver) {
    const trailer_field fields[] = {{9, "\xc3\xa9t\xc3\xa9"}, {TRAILER_TITLE, "\xc3\xa1rbol"}};
    const std::vector<std::uint8_t> trailer = build_text_trailer(fields);
    const trailer_expect expect[] = {{TRAILER_TITLE, 30, ascii_rule::spelled, "arbol"},
                                     {TRAILER_AUTHOR, 18, ascii_rule::spelled, ""}};
    const auto texts = parse_text_trailer(trailer, expect);
    ASSERT_TRUE(texts);
    // Results follow the order of the expect list, not of the trailer: the title is at 0 though it
    // was written second.
    EXPECT_EQ((*texts)[0], "\xc3\xa1rbol");
    // A field that is absent is an empty entry in a good result; damage leaves no result at all.
    EXPECT_FALSE((*texts)[1]);
    // A text longer than its field is damage.
    const trailer_expect short_field[] = {{TRAILER_TITLE, 4, ascii_rule::spelled, "arbo"}};
    EXPECT_FALSE(parse_text_trailer(trailer, short_field));
    EXPECT_TRUE(build_text_trailer(std::vector<trailer_field>{{TRAILER_TITLE, "plain"}}).empty());
}

// Spelling does not remove what DOS forbids in a name: the question mark and brackets stay.
// Letters without a spelling and bad bytes drop out, so a typed name can end up empty.
TEST(DosSpelling, TypedNamesFoldToAsciiAndAsciiStaysAsItIs) {
    const struct {
        const char* typed;
        const char* spelled;
    } cases[] = {
        {"my cat", "my cat"},
        {"Farm?(1)", "Farm?(1)"},
        {"\xc3\xa1rbol", "arbol"},
        {"stra\xc3\x9f"
         "e",
         "strasse"},
        {"\xc5\x82\xc3\xb3"
         "d\xc5\xba",
         "lodz"},
        {"\xc4\xb0nek", "Inek"},
        {"\xc4\xb1nek", "inek"},
        {"\xd0\xba\xd1\x96\xd1\x82", ""},
        {"a\xff"
         "b",
         "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_spelling(c.typed), c.spelled) << c.typed;
    const char_spelling ukrainian[] = {{U'\u043a', "k"}, {U'\u0456', "i"}, {U'\u0442', "t"}};
    EXPECT_EQ(dos_spelling("\xd0\xba\xd1\x96\xd1\x82", ukrainian), "kit");
    // One rule for the names from elsewhere and the files written.
    const auto shortened = shortened_dos_name("\xc3\x81rbol de la granja.FMP");
    ASSERT_TRUE(shortened);
    // Accents go, spaces are dropped, capitals are lowered and eight letters are kept:
    // "arboldelagranja" becomes "arboldel".
    EXPECT_EQ(shortened->base, "arboldel");
    EXPECT_EQ(shortened->ext, "fmp");
    // Unlike the shortened name, this one keeps its capitals, its spaces and its full length.
    EXPECT_EQ(file_name_from("L\xc3\xb6we und B\xc3\xa4r", "book"), "Lowe und Bar");
}

}  // namespace
}  // namespace qm
