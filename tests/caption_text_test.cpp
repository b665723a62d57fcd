// SPDX-License-Identifier: GPL-3.0-or-later
// Captions beyond ASCII in picture files: every cell a character, the
// file's caption its ASCII form, the full caption in the text trailer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_trailer.h"
#include "golden_support.h"
#include "picture/picture_file.h"
#include "picture/picture_format.h"
#include "scene/caption.h"
#include "shell/resources.h"
#include "test_support.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Saves the scene as a Farm picture into a buffer of fixed size and returns only the bytes used. A
// length of zero or less fails the expectation but doesn't stop the test, so it is clamped to 0
// below to keep the iterator range valid.
Bytes picture_bytes(const SceneState& scene) {
    std::array<std::uint8_t, MASK_BUFFER_BYTES> out{};
    const int length = build_picture(scene, FARM, 0, out);
    EXPECT_GT(length, 0);
    return {out.begin(), out.begin() + (length > 0 ? length : 0)};
}

// Where a Farm picture without objects ends: "Farm", background, count,
// the caption's length, its characters and the end byte.
std::size_t fields_length(const Bytes& file) {
    // The length is a little-endian word after "Farm" (4 bytes), the background (2) and the object
    // count (2). Objects would stand before it, so this offset holds only for a picture that has
    // none.
    const std::size_t caption = static_cast<std::size_t>(file[8] | file[9] << 8);
    return 10 + caption + 1;
}

// A caption in each language's letters, and its ASCII form: one byte a cell.
const struct {
    const char* language;
    // UTF-8. The literals are split where a letter such as D, a or e follows an escape, because \x
    // takes in every hex digit after it.
    const char* caption;
    // One byte for each letter, not for each UTF-8 byte: the six Cyrillic letters of the first
    // Ukrainian word take twelve bytes above and give six question marks here, while the
    // apostrophe letter has an ASCII form of its own.
    const char* ascii;
} CAPTIONS[] = {
    {"en", "A cow in the barn", "A cow in the barn"},
    {"es",
     "\xc2\xbf"
     "D\xc3\xb3nde est\xc3\xa1 el \xc3\xa1rbol? \xc2\xa1"
     "Ni\xc3\xb1o!",
     "?Donde esta el arbol? !Nino!"},
    {"fr",
     "\xc2\xab"
     "Le b\xc5\x93uf\xc2\xbb"
     " \xc3\xa0 l'\xc3\xa9"
     "cole, l\xc3\xa0-bas",
     "\"Le bouf\" a l'ecole, la-bas"},
    {"de",
     "\xe2\x80\x9e"
     "Die K\xc3\xbch"
     "e\xe2\x80\x9c auf der Stra\xc3\x9f"
     "e",
     "\"Die Kuhe\" auf der Strase"},
    {"pt-BR", "O c\xc3\xa3o e a ma\xc3\xa7\xc3\xa3 do av\xc3\xb4", "O cao e a maca do avo"},
    {"it", "Perch\xc3\xa9 la mucca \xc3\xa8 qui? Citt\xc3\xa0!", "Perche la mucca e qui? Citta!"},
    {"nl", "De koe eet \xc3\xa9\xc3\xa9n ge\xc3\xafnde appel", "De koe eet een geinde appel"},
    {"pl",
     "\xc5\xbb\xc3\xb3\xc5\x82w i kr\xc3\xb3w"
     "ka s\xc4\x85 na \xc5\x82\xc4\x85"
     "ce",
     "Zolw i krowka sa na lace"},
    {"tr",
     "\xc4\xb0nek ve k\xc3\xb6pek \xc3\xa7"
     "ay\xc4\xb1rda ko\xc5\x9fuyor",
     "Inek ve kopek cayirda kosuyor"},
    {"uk",
     "\xd0\x9a\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb0 \xd1\x96 \xd1\x97\xd0\xb6\xd0\xb0\xd0\xba, "
     "\xd0\xbf\xca\xbc\xd1\x8f\xd1\x82\xd1\x8c",
     "?????? ? ????, ?'???"},
};

TEST(CaptionText, ACaptionInEachLanguageSavesAndLoadsToTheSameBytes) {
    for (const auto& c : CAPTIONS) {
        test::Machine m;
        Program& p = m.program;
        set_caption(p.scene, c.caption);
        const Bytes file = picture_bytes(p.scene);
        picture_contents read;
        ASSERT_EQ(parse_picture(p, file.data(), static_cast<int>(file.size()), read), PICTURE_FILE_DONE) << c.language;
        EXPECT_EQ(read.caption, c.caption) << c.language;
        // What was read goes back into the scene, so the byte comparison below covers a whole turn
        // of save, load and save.
        set_caption(p.scene, read.caption);
        EXPECT_EQ(caption_text(p.scene), c.caption) << c.language;
        EXPECT_EQ(picture_bytes(p.scene), file) << c.language;
        // A reader that stops at the end byte finds the ASCII form, one
        // byte a cell; English writes nothing after it.
        const std::size_t fields = fields_length(file);
        // The text starts at 10, and the last byte of the fields is the end byte, so both are left
        // out of the comparison.
        EXPECT_EQ(std::string(file.begin() + 10, file.begin() + static_cast<long>(fields) - 1), c.ascii) << c.language;
        // Checks both directions: the 17 letters of the English caption give 10 + 17 + 1 = 28
        // bytes and the file ends there, while every other language must have bytes after its
        // fields.
        EXPECT_EQ(fields == file.size(), std::string(c.language) == "en") << c.language;
        // Passing the shorter length hides the trailer from the parser, which must still succeed
        // and fall back to the ASCII form.
        ASSERT_EQ(parse_picture(p, file.data(), static_cast<int>(fields), read), PICTURE_FILE_DONE) << c.language;
        EXPECT_EQ(read.caption, c.ascii) << c.language;
    }
}

TEST(CaptionText, TheKeptTrailerPictureReadsBothWays) {
    const std::string kept = test::slurp(QUILLMERE_SOURCE_DIR "/tests/fixtures/trailer-picture.fmp");
    const Bytes file(kept.begin(), kept.end());
    ASSERT_FALSE(file.empty());
    test::Machine m;
    picture_contents read;
    ASSERT_EQ(parse_picture(m.program, file.data(), static_cast<int>(file.size()), read), PICTURE_FILE_DONE);
    EXPECT_EQ(read.caption, "Una vaca en el \xc3\xa1rbol, \xc2\xbfs\xc3\xad?");
    // The same bytes cut at the end of the fields: the accents are gone, but the picture still
    // loads.
    ASSERT_EQ(parse_picture(m.program, file.data(), static_cast<int>(fields_length(file)), read), PICTURE_FILE_DONE);
    EXPECT_EQ(read.caption, "Una vaca en el arbol, ?si?");
    set_caption(m.program.scene, "Una vaca en el \xc3\xa1rbol, \xc2\xbfs\xc3\xad?");
    // Compares the writer with a file kept on disk, so a change of the saved layout fails here
    // even if the reader was changed to match it.
    EXPECT_EQ(picture_bytes(m.program.scene), file);
}

// Bytes beyond ASCII in the caption field itself (a file from elsewhere):
// UTF-8 reads as its letters, any other byte as the replacement character,
// and the caption saved again reads back the same.
TEST(CaptionText, BytesBeyondAsciiInTheFieldReadAsUtf8OrTheReplacement) {
    const struct {
        // The raw bytes of the caption field. In the last case the field ends after the first byte
        // of a two-byte letter.
        std::string field;
        std::string caption;
    } cases[] = {
        {"\xe9t\xe9", "\xef\xbf\xbdt\xef\xbf\xbd"},
        {"\xc3\xa1rbol", "\xc3\xa1rbol"},
        {"a\xc3", "a\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        // The length counts bytes, not letters: the second case has five letters but a length of
        // 6. Its high byte is fixed at 0, so a field must stay below 256 bytes.
        Bytes file = {'F', 'a', 'r', 'm', 0, 0, 0, 0, static_cast<std::uint8_t>(c.field.size()), 0};
        file.insert(file.end(), c.field.begin(), c.field.end());
        file.push_back(0);
        test::Machine m;
        picture_contents read;
        ASSERT_EQ(parse_picture(m.program, file.data(), static_cast<int>(file.size()), read), PICTURE_FILE_DONE);
        EXPECT_EQ(read.caption, c.caption);
        set_caption(m.program.scene, read.caption);
        // No trailer was in the file built above, so this second save shows that letters found in
        // the field alone also survive a save and a load.
        const Bytes again = picture_bytes(m.program.scene);
        picture_contents reread;
        ASSERT_EQ(parse_picture(m.program, again.data(), static_cast<int>(again.size()), reread), PICTURE_FILE_DONE);
        EXPECT_EQ(reread.caption, c.caption);
    }
}

TEST(CaptionText, ADamagedTrailerLeavesTheAsciiCaption) {
    test::Machine m;
    set_caption(m.program.scene, "Mi \xc3\xa1rbol");
    const Bytes file = picture_bytes(m.program.scene);
    // The trailer starts right after the fields. The caption has eight cells, one byte each in the
    // field, so this is 10 + 8 + 1 = 19.
    const std::size_t at = fields_length(file);
    using damage = void (*)(Bytes&, std::size_t);
    const struct {
        const char* what;
        // Takes the file and the trailer's offset. The lambdas capture nothing, which lets them
        // convert to this plain function pointer.
        damage change;
    } cases[] = {
        {"short", [](Bytes& f, std::size_t) { f.pop_back(); }},
        {"header only", [](Bytes& f, std::size_t t) { f.resize(t + 6); }},
        {"bad tag", [](Bytes& f, std::size_t t) { f[t + 3] = 'Y'; }},
        {"bad length", [](Bytes& f, std::size_t t) { f[t + 5] = 1; }},
        {"field length beyond", [](Bytes& f, std::size_t t) { f[t + 8] = 9; }},
        {"bad UTF-8", [](Bytes& f, std::size_t t) { f[t + 9 + 4] = 0x80; }},
        {"other letters than the cells", [](Bytes& f, std::size_t t) { f[t + 9] = 'X'; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one damage doesn't add to the next.
        Bytes damaged = file;
        c.change(damaged, at);
        picture_contents read;
        // Damage in the trailer must not fail the load; only the caption's letters beyond ASCII
        // are lost.
        ASSERT_EQ(parse_picture(m.program, damaged.data(), static_cast<int>(damaged.size()), read), PICTURE_FILE_DONE)
            << c.what;
        EXPECT_EQ(read.caption, "Mi arbol") << c.what;
    }
}

// The caption's four rows as the screen shows them, a digit a pixel.
std::string caption_rows(const test::Machine& m) {
    // The caption's cells cover x 10 to 309 and y 160 to 199; the dump adds two pixels at the
    // left, right and top, so stray drawing there shows too. It makes 42 lines of 304 digits.
    std::string out;
    for (int y = 158; y < 200; ++y) {
        for (int x = 8; x < 312; ++x) out += static_cast<char>('0' + m.pixel(x, y));
        out += '\n';
    }
    return out;
}

// The letters of the ten languages typed into the caption with the
// program disk's font: what is stored and what the screen shows.
TEST(CaptionText, LettersBeyondAsciiAreTypedIntoTheCaptionAndShown) {
    test::Machine m;
    Program& p = m.program;
    // Must come before the resources are loaded, since the font is read from this directory.
    m.platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
    ASSERT_EQ(load_resources(p), RESOURCES_LOADED);
    // 41 letters, fewer than the 50 columns, so the text doesn't wrap and Enter alone moves to the
    // second row.
    const char* typed =
        "\xc2\xbf"
        "D\xc3\xb3nde? \xc2\xab\xc3\x87"
        "a\xc2\xbb \xe2\x80\x9eL\xc3\xb6we\xe2\x80\x9c ma\xc3\xa7\xc3\xa3 "
        "citt\xc3\xa0 ge\xc3\xafnd \xc5\xbc\xc3\xb3\xc5\x82w";
    const char* second =
        "\xc4\xb0nek \xc4\xb1\xc5\x9f\xc4\x9f \xd0\x9a\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb0 "
        "\xd1\x97\xd0\xb6\xd0\xb0\xd0\xba \xd2\x91 \xd0\xbf\xca\xbc\xd1\x8f\xd1\x82\xd1\x8c \xe4\xb8\x80";
    m.script(std::string("\"") + typed + "\" Enter \"" + second + "\" Esc");
    write_caption(p);
    const std::string text = caption_text(p.scene);
    const std::u32string cells = utf8_to_chars(text);
    // Counts letters after decoding. The rows are cut by column below, which needs exactly one
    // element a cell.
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(CAPTION_LENGTH));
    const std::u32string first_row = cells.substr(0, CAPTION_COLUMNS);
    // Drops the blanks that fill the row. On a blank row npos + 1 wraps to 0 and gives an empty
    // string, so the comparison fails instead of substr throwing.
    EXPECT_EQ(chars_to_utf8(first_row.substr(0, first_row.find_last_not_of(U' ') + 1)), typed);
    // The last letter is not in the font: it is not taken.
    const std::u32string row_two = cells.substr(CAPTION_COLUMNS, CAPTION_COLUMNS);
    // Four bytes fewer: three for the refused letter and one for the blank before it, which is
    // trimmed with the row's trailing blanks.
    EXPECT_EQ(chars_to_utf8(row_two.substr(0, row_two.find_last_not_of(U' ') + 1)),
              std::string(second, std::strlen(second) - 4));
    // Leaving the writing screen clears the command area, so the caption is drawn again before its
    // pixels are read.
    draw_caption(p, p.scene.caption.data(), 1, 1, CAPTION_STYLE_SCREEN);
    const std::filesystem::path golden =
        std::filesystem::path(QUILLMERE_SOURCE_DIR) / "tests" / "fixtures" / "caption-letters.txt";
    const std::string got = caption_rows(m);
    // When fixtures are being written, the new file is closed at the end of this statement, so the
    // comparison below already reads it.
    if (test::writing_fixtures()) std::ofstream(golden, std::ios::binary) << got;
    if (got != test::slurp(golden)) {
        // Keeps the differing screen as a file and reports only the two paths, as the dump itself
        // is over 12,000 characters.
        const std::filesystem::path made = test::failed_output(golden);
        std::ofstream(made, std::ios::binary) << got;
        ADD_FAILURE() << "the caption's screen differs from " << golden << ": it is in " << made;
    }
}

}  // namespace
}  // namespace qm
