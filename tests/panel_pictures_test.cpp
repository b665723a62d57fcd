// SPDX-License-Identifier: GPL-3.0-or-later
// The panel pictures' file: what a good file reads as, and that a damaged
// or hostile one gives no pictures at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_print.h"
#include "book/page_editor.h"
#include "print/print_menu.h"
#include "shell/menus.h"

#include "screen/panel_pictures.h"
#include "screen/raster.h"
#include "tests/test_support.h"

namespace qm {
namespace {

using bytes = std::vector<std::uint8_t>;

// Builds picture files byte by byte in memory and checks what the parser and the loader make of
// them. The helpers append to one byte vector, the header first and then each picture, since the
// format has no gaps and the parser expects the bytes to end with the last row. The damage cases
// start from good_file() and alter it at offsets worked out from that layout, so a change to its
// pictures means changing the offsets too. The last tests leave the built files behind: they map
// menu labels to picture ids, scan the program's sources for labels and check the real program
// disk against both.
void put_word(bytes& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// One picture's entry: its id field and an image_record of the values given
// row by row (leftmost pixel in bits 7-6).
void put_picture(bytes& out, const std::string& id, int width, int height, const std::vector<int>& values) {
    // The id field has a fixed size: a shorter id is filled up with zeros, a longer one is cut to
    // the field.
    for (std::size_t i = 0; i < PANEL_PICTURE_ID_BYTES; ++i)
        out.push_back(i < id.size() ? static_cast<std::uint8_t>(id[i]) : 0);
    put_word(out, width);
    put_word(out, height);
    // The phase word, the last of the three words before the rows; a file with 1 here is refused.
    put_word(out, 0);
    // Four pixels go in a byte, rounded up so that each row starts on a new byte: width 5 gives (5
    // + 3) / 4 = 2 bytes, width 1 gives 1.
    const int stride = (width + 3) / 4;
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < stride; ++b) {
            int byte = 0;
            for (int s = 0; s < 4; ++s) {
                const int x = b * 4 + s;
                // Slots past the width must be 0, as the parser refuses anything else there. The
                // test also keeps the index from running into the next row's values, or past the
                // end on the last row.
                const int v = x < width ? values[static_cast<std::size_t>(y * width + x)] : 0;
                // The shifts are 6, 4, 2 and 0 from left to right: pixels 0, 1, 2, 3 make 0x1B.
                byte |= v << (6 - 2 * s);
            }
            out.push_back(static_cast<std::uint8_t>(byte));
        }
}

// The six bytes before the first picture: the magic and the count as a low-byte-first word. The
// count is not checked against the pictures added later, so the caller must append that many.
bytes header(int count) {
    bytes out{'Q', 'P', 'I', 'X'};
    put_word(out, count);
    return out;
}

// Two pictures: a 5 x 2 one (its rows end in padding slots) and a 1 x 1 one.
bytes good_file() {
    bytes out = header(2);
    // The rows pack to 1B 40 and E4 80; the fifth pixel sits alone in each second byte, with three
    // padding slots after it.
    put_picture(out, "save", 5, 2, {0, 1, 2, 3, 1, 3, 2, 1, 0, 2});
    put_picture(out, "drive_a", 1, 1, {3});
    return out;
}

// Offsets in good_file().
constexpr std::size_t FIRST_ID = 6;
constexpr std::size_t FIRST_IMAGE = FIRST_ID + PANEL_PICTURE_ID_BYTES;
// Past the width, height and phase words, two bytes each.
constexpr std::size_t FIRST_ROWS = FIRST_IMAGE + 6;
// The first picture has two rows of two bytes, so the second entry follows four bytes on.
constexpr std::size_t SECOND_ID = FIRST_ROWS + 2 * 2;

TEST(PanelPictures, AGoodFileGivesEachPictureByItsId) {
    const bytes file = good_file();
    const auto pictures = parse_panel_pictures(file.data(), file.size());
    ASSERT_TRUE(pictures.has_value());
    ASSERT_EQ(pictures->by_id.size(), 2u);
    const panel_picture save = panel_picture_for(*pictures, "save");
    EXPECT_EQ(save.width, 5);
    EXPECT_EQ(save.height, 2);
    EXPECT_EQ(save.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 1, 3, 2, 1, 0, 2}));
    const panel_picture drive = panel_picture_for(*pictures, "drive_a");
    EXPECT_EQ(drive.pixels, std::vector<std::uint8_t>{3});
    // An id the file lacks is no error: the lookup gives a picture of width 0 without pixels.
    const panel_picture none = panel_picture_for(*pictures, "quit");
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.pixels.empty());
}

TEST(PanelPictures, TheLargestPicturesAndIdsTheFormatAllowsAreRead) {
    bytes file = header(PANEL_PICTURES_MAX_COUNT);
    for (int i = 0; i < PANEL_PICTURES_MAX_COUNT; ++i) {
        // Ids must differ and be lower case, or the file would be refused for that instead. The
        // last letter runs through the alphabet and the first moves on every 26 pictures: number
        // 27 is "bbcdefghijklmnb". At 15 letters the id leaves one zero in its field, the least
        // the parser accepts.
        std::string id = "abcdefghijklmn" + std::string(1, static_cast<char>('a' + i % 26));
        id[0] = static_cast<char>('a' + i / 26);
        put_picture(file, id, PANEL_PICTURE_MAX_WIDTH, PANEL_PICTURE_MAX_HEIGHT,
                    std::vector<int>(PANEL_PICTURE_MAX_WIDTH * PANEL_PICTURE_MAX_HEIGHT, i % 4));
    }
    // Ties the byte limit to the other bounds: it must equal a file with the most pictures at
    // their largest size, or a valid file could be refused for its length.
    EXPECT_EQ(file.size(), PANEL_PICTURES_MAX_BYTES);
    const auto pictures = parse_panel_pictures(file.data(), file.size());
    ASSERT_TRUE(pictures.has_value());
    EXPECT_EQ(pictures->by_id.size(), static_cast<std::size_t>(PANEL_PICTURES_MAX_COUNT));
}

TEST(PanelPictures, ADamagedFileGivesNothing) {
    struct Case {
        const char* what;
        std::function<void(bytes&)> damage;
    };
    // Each case makes one kind of damage. A count of 1 leaves the second picture as surplus bytes,
    // and a count of 3 asks for one that is not there. The padding case turns the first row's
    // second byte from 0x40 into 0x43, setting its last slot. The bound cases write the low byte
    // alone and leave the high byte 0.
    const Case cases[] = {
        {"empty", [](bytes& f) { f.clear(); }},
        {"header only", [](bytes& f) { f.resize(6); }},
        {"wrong magic", [](bytes& f) { f[3] = 'Y'; }},
        {"count 0", [](bytes& f) { f[4] = 0; }},
        {"count above the file's", [](bytes& f) { f[4] = 3; }},
        {"count below the file's", [](bytes& f) { f[4] = 1; }},
        {"count above the bound", [](bytes& f) { f[4] = 0xFF, f[5] = 0xFF; }},
        {"cut in an id", [](bytes& f) { f.resize(SECOND_ID + 3); }},
        {"cut in a header", [](bytes& f) { f.resize(SECOND_ID + PANEL_PICTURE_ID_BYTES + 4); }},
        {"cut in the rows", [](bytes& f) { f.pop_back(); }},
        {"a byte after the last", [](bytes& f) { f.push_back(0); }},
        {"empty id", [](bytes& f) { f[FIRST_ID] = 0, f[FIRST_ID + 1] = 0, f[FIRST_ID + 2] = 0, f[FIRST_ID + 3] = 0; }},
        {"upper-case id", [](bytes& f) { f[FIRST_ID] = 'S'; }},
        {"id with a space", [](bytes& f) { f[FIRST_ID + 1] = ' '; }},
        {"id of 16 letters", [](bytes& f) { std::fill_n(f.begin() + FIRST_ID, PANEL_PICTURE_ID_BYTES, 'a'); }},
        {"byte after an id's end", [](bytes& f) { f[FIRST_ID + 6] = 'x'; }},
        {"same id twice",
         [](bytes& f) { std::copy_n(f.begin() + FIRST_ID, PANEL_PICTURE_ID_BYTES, f.begin() + SECOND_ID); }},
        {"width 0", [](bytes& f) { f[FIRST_IMAGE] = 0; }},
        {"negative width", [](bytes& f) { f[FIRST_IMAGE] = 0xFF, f[FIRST_IMAGE + 1] = 0xFF; }},
        {"height 0", [](bytes& f) { f[FIRST_IMAGE + 2] = 0; }},
        {"width above the bound", [](bytes& f) { f[FIRST_IMAGE] = PANEL_PICTURE_MAX_WIDTH + 1; }},
        {"height above the bound", [](bytes& f) { f[FIRST_IMAGE + 2] = PANEL_PICTURE_MAX_HEIGHT + 1; }},
        {"phase 1", [](bytes& f) { f[FIRST_IMAGE + 4] = 1; }},
        {"padding slot not 0", [](bytes& f) { f[FIRST_ROWS + 1] |= 0x03; }},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so that no damage carries over into the next case.
        bytes file = good_file();
        c.damage(file);
        EXPECT_FALSE(parse_panel_pictures(file.data(), file.size()).has_value()) << c.what;
    }
    EXPECT_FALSE(parse_panel_pictures(nullptr, 0).has_value());
    // Too long for the format, whatever it holds.
    bytes huge = good_file();
    // One byte over the limit, the smallest length that is too long.
    huge.resize(PANEL_PICTURES_MAX_BYTES + 1);
    EXPECT_FALSE(parse_panel_pictures(huge.data(), huge.size()).has_value());
}

TEST(PanelPictures, LoadingReadsTheProgramDiskAndRefusesWhatIsTooLong) {
    test::TempDir dir("panel-pictures");
    test::Machine m;
    m.platform.set_program_dir(dir.path.string());
    EXPECT_FALSE(load_panel_pictures(m.program).has_value()) << "no file";
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next load. Opening it also empties the file, so a second write replaces the
    // first.
    const auto write = [&](const bytes& b) {
        std::ofstream(dir.path / PANEL_PICTURES_FILE, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    write(good_file());
    const auto pictures = load_panel_pictures(m.program);
    ASSERT_TRUE(pictures.has_value());
    EXPECT_EQ(panel_picture_for(*pictures, "save").width, 5);
    // A file longer than the format allows is not read in whole and parsed
    // from its start: it is refused.
    bytes longer = good_file();
    longer.resize(PANEL_PICTURES_MAX_BYTES + 100, 0);
    write(longer);
    EXPECT_FALSE(load_panel_pictures(m.program).has_value());
}

TEST(PanelPictures, MenuLabelsGiveTheirPictureIds) {
    struct Case {
        const char* label;
        const char* id;  // nullptr: no tile
    };
    // Labels match whatever their case, but as a whole: the start of a label is not enough, and an
    // id such as "print_book" is not itself a label.
    for (const Case& c :
         {Case{"Quit", "quit"}, Case{"quit", "quit"}, Case{"Picture", "picture"}, Case{"Load an old picture", "load"},
          Case{"Start a new book", "new"}, Case{"Return to Main Menu", "return"}, Case{"print screen", "print_screen"},
          Case{"print book", "print_book"}, Case{"select printer", "select_printer"}, Case{"Yes", "yes"},
          Case{"print", "print"}, Case{"", nullptr}, Case{"cow", nullptr}, Case{"print_book", nullptr},
          Case{"Load an old", nullptr}}) {
        const auto id = panel_picture_id(c.label);
        if (c.id == nullptr) {
            EXPECT_FALSE(id.has_value()) << c.label;
        } else {
            // Must stop the test here, as the next line reads the value of the optional.
            ASSERT_TRUE(id.has_value()) << c.label;
            EXPECT_EQ(*id, c.id) << c.label;
        }
    }
}

namespace fs = std::filesystem;

// Reads the whole file unformatted, so spaces and line ends are kept. A file that cannot be opened
// gives no bytes rather than an error.
bytes file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The labels of every menu row the program's folders spell out: a row is
// written as {handler, "label", x, y}.
std::set<std::string> menu_row_labels_in_sources() {
    // The raw string needs its own delimiter because the pattern itself contains a bracket
    // followed by a quote. Only rows that end in two plain numbers and a closing brace match; a
    // row split over two lines still does, as the white space may include line ends.
    const std::regex row(R"re("([^"]+)",\s*[0-9]+,\s*[0-9]+\s*\})re");
    std::set<std::string> labels;
    for (const char* folder : {"ui", "shell", "picture", "book", "print"})
        for (const auto& entry : fs::directory_iterator(fs::path(QUILLMERE_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            const bytes b = file_bytes(entry.path());
            // Kept in a named string because the regex iterators point into it while the loop
            // runs.
            const std::string text(b.begin(), b.end());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
                labels.insert((*it)[1].str());
        }
    return labels;
}

TEST(PanelPictures, TheProgramDiskHasAPictureForEveryWordTile) {
    // Read as the program reads it, from the committed program disk.
    test::Machine m;
    m.platform.set_program_dir((fs::path(QUILLMERE_SOURCE_DIR) / "data").string());
    const auto pictures = load_panel_pictures(m.program);
    ASSERT_TRUE(pictures.has_value()) << "data/panel.pix does not read";

    std::set<std::string> listed(PANEL_PICTURE_IDS.begin(), PANEL_PICTURE_IDS.end());
    // The set drops repeats, so a shorter set means a repeated id.
    EXPECT_EQ(listed.size(), PANEL_PICTURE_IDS.size()) << "an id is listed twice";
    for (const auto& [id, picture] : pictures->by_id) EXPECT_TRUE(listed.count(id)) << id << " is not a tile's id";
    for (std::string_view id : PANEL_PICTURE_IDS) {
        const panel_picture picture = panel_picture_for(*pictures, id);
        // An id without a picture comes back with width 0 and stops the test here.
        ASSERT_EQ(picture.width, PANEL_PICTURE_WIDTH) << id;
        ASSERT_EQ(picture.height, PANEL_PICTURE_HEIGHT) << id;
        // Drawn, not a blank tile: a tenth of it at least is not the background.
        const auto drawn = std::count_if(picture.pixels.begin(), picture.pixels.end(), [](auto v) { return v != 0; });
        // The tenth is compared without division, so nothing is rounded away: 100 pixels need at
        // least 10 drawn.
        EXPECT_GE(drawn * 10, static_cast<long>(picture.pixels.size())) << id << " is nearly empty";
    }

    // Every menu row's word has its picture: the tables the folders share,
    // and every row written in their sources.
    std::set<std::string> labels = menu_row_labels_in_sources();
    // As pointers the tables lose their length, so each is paired with its number of rows.
    const std::pair<const menu_row*, int> tables[] = {
        {main_menu_table, MAIN_MENU_ROWS},
        {picture_menu_table, PICTURE_MENU_ROWS},
        {book_menu_table, BOOK_MENU_ROWS},
        {book_command_table, BOOK_COMMAND_ROWS},
        {book_print_table, BOOK_PRINT_ROWS},
        {edit_menu_table, EDIT_MENU_ROWS},
        {picture_print_table, static_cast<int>(std::size(picture_print_table))},
    };
    for (const auto& [table, count] : tables)
        for (int i = 0; i < count; ++i) {
            // The known tables also test the scan: if rows come to be written in a form the
            // pattern does not match, this fails instead of labels being passed over unnoticed.
            EXPECT_TRUE(labels.count(table[i].label)) << table[i].label << ": the source scan misses rows";
            labels.insert(table[i].label);
        }
    // These words are listed by hand to test the scan in the same way, without relying on a table.
    for (const char* editor_word : {"draw", "move", "flip", "erase", "write", "save", "clear", "print", "quit"})
        EXPECT_TRUE(labels.count(editor_word)) << editor_word << ": the source scan misses the editor's rows";
    for (const char* answer : {"Yes", "No"}) EXPECT_TRUE(labels.count(answer)) << answer;
    // Follows each label the whole way, from label to id and from id to a picture in the file.
    for (const std::string& label : labels) {
        const auto id = panel_picture_id(label);
        ASSERT_TRUE(id.has_value()) << "no tile for the row \"" << label << "\"";
        EXPECT_TRUE(pictures->by_id.count(std::string(*id))) << label;
    }
}

}  // namespace
}  // namespace qm
