// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the program disk: the resource files, the object graphics and
// the refusal of missing, short or damaged files by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/disk.h"
#include "core/keyboard.h"
#include "fixture_disk.h"
#include "platform/text_chars.h"
#include "screen/images.h"
#include "screen/text.h"
#include "shell/resources.h"
#include "shell/startup.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::byte_vec;

// Writes a complete fixture disk to a temporary folder, usually spoils one file on it, runs a
// loader and checks the return code, the shell's load name, the captured standard output or the
// loaded data. Drives, scene set and scripted keys are set before the loader runs, because it
// picks its files and waits for keys within the call. The damage tables build a new disk and
// machine for each row, so no case inherits state from the one before.
fs::path fresh_dir(const std::string& name) { return test::process_temp_dir(name); }

// The constructor writes the files first and then points the platform at them. A test spoils files
// between construction and the load call.
struct Disk {
    fs::path dir;
    test::Machine m;
    explicit Disk(const std::string& name) : dir(fresh_dir(name)) {
        test::write_program_disk(dir);
        m.platform.set_program_dir(dir.string());
    }
    // The stored name is a character buffer, so the string ends at its first zero byte.
    std::string load_name() const { return m.program.shell.load_name.data(); }
};

TEST(Resources, LoadsEveryFileOfTheFixtureDisk) {
    Disk d("whole");
    ASSERT_EQ(load_resources(d.m.program), RESOURCES_LOADED);
    const Resources& r = d.m.program.resources;
    // The indexes here lean towards the ends: 25 is the last of 26 letters, and punctuation 11 is
    // the twelfth record, which a file of only 11 records cannot supply.
    EXPECT_EQ(r.capitals[25], test::fixture_glyph());
    EXPECT_EQ(r.punctuation[11], test::fixture_glyph());
    EXPECT_EQ(r.cell_images[3], test::fixture_cell(3));
    EXPECT_EQ(image_width(r.zibo_images[4].data()), 25);
    EXPECT_EQ(image_width(r.selection_arrow.data()), 10);
    // One background step per file after the arrow: six of them.
    EXPECT_EQ(d.m.program.shell.loading_colour_index, 0);
    // The index alone could be right without the screen following it, so the colour the platform
    // really shows is compared too.
    EXPECT_EQ(d.m.platform.video_state().background, LOADING_COLOURS[0]);
}

// Each damage is refused with the name of the file it was done to.
TEST(Resources, RefusesMissingShortAndDamagedFilesByName) {
    // Makes only the six header bytes: width, height and phase, each a 16-bit word. A height of
    // 0xFFFF is -1 when read back as a signed word, which is how the negative case is made.
    auto header = [](int w, int h, int phase) {
        byte_vec b(6);
        write_word(b.data(), w);
        write_word(b.data() + 2, h);
        write_word(b.data() + 4, phase);
        return b;
    };
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> damage;
    };
    // Each row breaks one rule. The numerals file, for instance, keeps nine whole glyphs and then
    // 4 of the 6 header bytes of the tenth, so the reader runs out inside a header and not between
    // records.
    const Case cases[] = {
        {"letters.alf missing", "letters.alf", [](const fs::path& f) { fs::remove(f); }},
        {"punc.pnc with 11 records", "punc.pnc",
         [](const fs::path& f) { test::write_file(f, test::repeat_records(test::fixture_glyph(), 11)); }},
        {"z.dat one byte short", "z.dat", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
        {"numerals.num header cut", "numerals.num",
         [](const fs::path& f) { fs::resize_file(f, 9 * test::fixture_glyph().size() + 4); }},
        {"letters.cap zero width", "letters.cap", [&](const fs::path& f) { test::write_file(f, header(0, 7, 0)); }},
        {"letters.cap huge height", "letters.cap",
         [&](const fs::path& f) { test::write_file(f, header(5, 30000, 0)); }},
        {"letters.cap negative height", "letters.cap",
         [&](const fs::path& f) { test::write_file(f, header(5, 0xFFFF, 0)); }},
        {"char_sq.dat phase 4", "char_sq.dat", [&](const fs::path& f) { test::write_file(f, header(6, 10, 4)); }},
        {"letters.alf glyph wider than a cell", "letters.alf",
         [](const fs::path& f) { test::write_file(f, test::repeat_records(test::block_image(7, 7, 3), 26)); }},
        {"letters.alf glyph below the screen from line 3", "letters.alf",
         [](const fs::path& f) { test::write_file(f, test::repeat_records(test::block_image(5, 11, 3), 26)); }},
        {"z.dat taller than the picture area", "z.dat",
         [](const fs::path& f) { test::write_file(f, test::repeat_records(test::block_image(9, 156, 1), 5)); }},
        {"pointer.dat missing", "pointer.dat", [](const fs::path& f) { fs::remove(f); }},
        {"pointer.dat empty", "pointer.dat", [](const fs::path& f) { test::write_file(f, {}); }},
        {"pointer.dat wider than the arrow box", "pointer.dat",
         [](const fs::path& f) { test::write_file(f, test::block_image(11, 2, 2)); }},
        {"pointer.dat cut inside its pixels", "pointer.dat",
         [](const fs::path& f) { test::write_file(f, test::block_image(10, 5, 2, 3)); }},
    };
    for (const Case& c : cases) {
        Disk d("damaged");
        // Must come after the disk is written and before the load, or the damage would be
        // overwritten or never seen.
        c.damage(d.dir / c.file);
        EXPECT_EQ(load_resources(d.m.program), RESOURCES_MISSING) << c.what;
        // The arrow's file is reported without its extension, the others by full file name. The
        // comparison goes through std::string because == on two char pointers would compare
        // addresses.
        const std::string expected = std::string(c.file) == "pointer.dat" ? "pointer" : c.file;
        EXPECT_EQ(d.load_name(), expected) << c.what;
    }
}

// The letters beyond ASCII: a count, then each code point and its glyph.
byte_vec extra_font(const std::vector<std::pair<std::uint32_t, byte_vec>>& glyphs, int count = -1) {
    byte_vec out(2);
    // A negative count means the true number of glyphs. Passing another number makes a header that
    // disagrees with the data after it, such as 2 with one glyph following.
    write_word(out.data(), count < 0 ? static_cast<int>(glyphs.size()) : count);
    for (const auto& [code, image] : glyphs) {
        // The code point goes out in four bytes, lowest first: 0x456 becomes 56 04 00 00.
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(code >> shift));
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

TEST(Resources, ExtraLettersLoadWholeOrNotAtAll) {
    // Six columns is a width the loader accepts; the case with seven is refused.
    const byte_vec glyph = test::block_image(6, 10, 3);
    // When write is false the file member is ignored and the disk stays as the fixture made it.
    // The loaded list holds the codes expected afterwards, in file order, and is empty for every
    // defect.
    const struct {
        const char* what;
        bool write;
        byte_vec file;
        std::vector<char32_t> loaded;
    } cases[] = {
        {"two letters", true, extra_font({{0xE1, glyph}, {0x456, glyph}}), {0xE1, 0x456}},
        {"no file", false, {}, {}},
        {"empty", true, {}, {}},
        {"count beyond the bound", true, extra_font({{0xE1, glyph}}, EXTRA_GLYPHS_MAX + 1), {}},
        {"count beyond the glyphs", true, extra_font({{0xE1, glyph}}, 2), {}},
        {"code points descending", true, extra_font({{0x456, glyph}, {0xE1, glyph}}), {}},
        {"an ASCII code", true, extra_font({{'a', glyph}}), {}},
        {"beyond the last code point", true, extra_font({{0x110000, glyph}}), {}},
        {"glyph wider than a cell", true, extra_font({{0xE1, test::block_image(7, 10, 3)}}), {}},
        {"glyph cut short",
         true,
         [&] {
             byte_vec cut = extra_font({{0xE1, glyph}});
             // Only the last pixel byte is missing; the count, the code and the image header still
             // agree.
             cut.pop_back();
             return cut;
         }(),
         {}},
    };
    for (const auto& c : cases) {
        Disk d("extra");
        if (c.write) test::write_file(d.dir / EXTRA_FONT_FILE, c.file);
        // The letters beyond ASCII are no reason to refuse the disk.
        ASSERT_EQ(load_resources(d.m.program), RESOURCES_LOADED) << c.what;
        // Comparing the whole list catches a partial load: a count of 2 with one glyph must leave
        // nothing, not the one glyph that could be read.
        std::vector<char32_t> loaded;
        for (const extra_glyph& g : d.m.program.resources.extra_glyphs) loaded.push_back(g.code);
        EXPECT_EQ(loaded, c.loaded) << c.what;
        // The index is the same with or without a good font file, so this optional file must not
        // add a background step of its own.
        EXPECT_EQ(d.m.program.shell.loading_colour_index, 0) << c.what;
    }
}

TEST(Resources, TheProgramDiskDrawsEveryLetterOfItsLanguages) {
    test::Machine m;
    // Uses the data folder of the source tree instead of the fixture, so a letter dropped from the
    // real font fails here.
    m.platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
    ASSERT_EQ(load_resources(m.program), RESOURCES_LOADED);
    const char* alphabets[] = {
        "\u00e1\u00e9\u00ed\u00f3\u00fa\u00fc\u00f1\u00bf\u00a1\u00ab\u00bb",
        "\u00e0\u00e2\u00e6\u00e7\u00e9\u00e8\u00ea\u00eb\u00ee\u00ef\u00f4\u0153\u00f9\u00fb\u00fc\u00ff",
        "\u00e4\u00f6\u00fc\u00df\u201e\u201c",
        "\u00e1\u00e2\u00e3\u00e0\u00e7\u00e9\u00ea\u00ed\u00f3\u00f4\u00f5\u00fa\u00fc\u201d",
        "\u00e0\u00e8\u00e9\u00ec\u00ed\u00ee\u00f2\u00f3\u00f9\u00fa",
        "\u00e1\u00e4\u00e9\u00eb\u00ed\u00ef\u00f3\u00f6\u00fa\u00fc",
        "\u0105\u0107\u0119\u0142\u0144\u00f3\u015b\u017a\u017c",
        "\u00e7\u011f\u0131\u00f6\u015f\u00fc\u0130",
        ("\u0430\u0431\u0432\u0433\u0491\u0434\u0435\u0454\u0436\u0437\u0438\u0456\u0457\u0439\u043a\u043b\u043c"
         "\u043d\u043e\u043f\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044c\u044e\u044f\u02bc"),
    };
    for (const char* alphabet : alphabets)
        for (const char32_t c : utf8_to_chars(alphabet)) {
            EXPECT_TRUE(font_has(m.program.resources, static_cast<int>(c))) << static_cast<int>(c);
            // Every letter's capital too; sharp s has none in the font.
            const char32_t capital = c == U'\u00df' ? c : upper_char(c, case_rule::common);
            EXPECT_TRUE(font_has(m.program.resources, static_cast<int>(capital))) << static_cast<int>(capital);
        }
    // A code the font lacks must give false; otherwise a font_has that agreed to everything would
    // pass the loops above.
    EXPECT_FALSE(font_has(m.program.resources, 0x4E00));
}

TEST(Resources, PointerFileIsLookedForOnDriveAThenCutToItsSlot) {
    Disk d("pointer-on-a");
    fs::path a = fresh_dir("pointer-drive-a");
    // A valid arrow followed by bytes that do not fit the slot: cut, kept.
    byte_vec arrow = test::block_image(8, 4, 1);
    byte_vec longer = arrow;
    longer.resize(40, 0xEE);
    test::write_file(a / "pointer.dat", longer);
    // While the program folder still has the file, the search would not need to reach drive A.
    fs::remove(d.dir / "pointer.dat");
    // Drives are numbered from 1 for A; the next test uses 2 for B.
    d.m.platform.files().set_drive(1, a.string());
    ASSERT_EQ(load_resources(d.m.program), RESOURCES_LOADED);
    // Compares just the bytes of the valid arrow; the filler kept after it in the slot is not
    // checked.
    EXPECT_TRUE(std::equal(arrow.begin(), arrow.end(), d.m.program.resources.selection_arrow.begin()));
}

TEST(Resources, ReadWholeFileTriesTheDrivesOnlyForBareNames) {
    test::Machine m;
    fs::path prog = fresh_dir("whole-prog"), b = fresh_dir("whole-b");
    m.platform.set_program_dir(prog.string());
    m.platform.files().set_drive(2, b.string());
    // Longer than the read limit but shorter than the buffer, so the first result below shows the
    // limit at work and not the buffer size.
    test::write_file(b / "x.dat", byte_vec(7000, 5));
    std::uint8_t buffer[8000];
    EXPECT_EQ(read_whole_file(m.program, "x.dat", buffer, 8000), FILE_READ_LIMIT);
    // With a smaller size given, that size is the cap: 10 bytes of the 7000.
    EXPECT_EQ(read_whole_file(m.program, "x.dat", buffer, 10), 10);
    EXPECT_EQ(read_whole_file(m.program, "b:x.dat", buffer, 8000), FILE_READ_LIMIT);
    // A name with a drive letter is tried on that drive alone. The file does exist on B, yet
    // asking for it on C fails.
    EXPECT_EQ(read_whole_file(m.program, "c:x.dat", buffer, 8000), READ_FAILED);
    EXPECT_EQ(read_whole_file(m.program, "y.dat", buffer, 8000), READ_FAILED);
}

TEST(ObjectGraphics, CutsNamesAndFallsBackToTheSharedExtension) {
    // Eight characters and the closing zero.
    char base[9];
    // Spaces become underscores and the name is cut after eight characters: "ice cream" turns into
    // "ice_cream" and then "ice_crea".
    for (auto [name, cut] : {std::pair{"alligator", "alligato"},
                             {"policecar", "policeca"},
                             {"ice cream", "ice_crea"},
                             {"a b", "a_b"},
                             {"cow", "cow"}}) {
        object_file_base(name, base);
        EXPECT_STREQ(base, cut);
    }

    Disk d("objects");
    // With the set's own extension gone, the loader has to find the object under the shared .gnx
    // one.
    fs::rename(d.dir / "boy.fmx", d.dir / "boy.gnx");
    ASSERT_EQ(load_object_graphics(d.m.program), OBJECT_GRAPHICS_LOADED);
    const object_kind& barn = d.m.program.scene.model.kinds[0];
    EXPECT_STREQ(barn.name, "barn");
    EXPECT_EQ(barn.sizes[0].half_width, 12);
    EXPECT_EQ(barn.sizes[0].half_height, 6);
    // Size 0 is the largest; here the half width falls from 12 at size 0 to 4 at size 2.
    EXPECT_EQ(barn.sizes[2].half_width, 4);
    // The length stored in the packed record must equal the bytes kept for it, or code that walks
    // the record by that length would leave the buffer.
    EXPECT_EQ(packed_total_length(barn.sizes[1].mask().data()), static_cast<int>(barn.sizes[1].mask().size()));
    // Falling back to the shared extension is not an error and prints nothing.
    EXPECT_EQ(d.m.platform.stdout_text(), "");

    Disk safari("objects-safari");
    // The scene set decides which object files are read, so it must be chosen before the load.
    safari.m.program.shell.scene_set = SAFARI;
    ASSERT_EQ(load_object_graphics(safari.m.program), OBJECT_GRAPHICS_LOADED);
}

TEST(ObjectGraphics, MissingFileIsNamedAndWaitsForAKey) {
    Disk d("objects-missing");
    ASSERT_EQ(load_resources(d.m.program), RESOURCES_LOADED);
    fs::remove(d.dir / "boy.fmx");
    // The key is queued beforehand because the loader waits for it before returning.
    d.m.script("\"x\"");
    EXPECT_EQ(load_object_graphics(d.m.program), OBJECT_GRAPHICS_MISSING);
    // The name printed is the last one tried, the shared extension, although the file removed was
    // boy.fmx.
    EXPECT_EQ(d.m.platform.stdout_text(), "ERROR: cannot open boy.gnx");
    // An empty script shows that the loader really took the key.
    EXPECT_EQ(d.m.platform.script_left(), 0u);
}

// Packed images that would overrun the buffers they are drawn through, or
// that do not agree with themselves, are refused when the file is read.
TEST(ObjectGraphics, RefusesDamagedPackedImagesByName) {
    using test::append;
    using test::block_image;
    using test::pack_image;
    // An object file is one unused word followed by its packed images with nothing between them.
    auto file_of = [](const std::vector<byte_vec>& images) {
        byte_vec out = {0, 0};
        for (const auto& i : images) append(out, i);
        return out;
    };
    const byte_vec small = pack_image(block_image(8, 4, 3));
    // 120 x 100 expands to 3006 bytes, more than the image buffer holds.
    const byte_vec wide = pack_image(block_image(120, 100, 3));
    byte_vec bad_stream = small;
    bad_stream[PACKED_HEADER_BYTES] = 0x7F;  // a literal run longer than the record
    byte_vec bad_length = small;
    // The second word of a packed record is its expanded length. An 8 x 4 image expands to 14
    // bytes, 6 of header and 4 rows of 2, so 7 contradicts the stream.
    write_word(bad_length.data() + 2, 7);
    struct Case {
        const char* what;
        byte_vec content;
    };
    // A good file holds six images: an image and its mask for each of three sizes. The oversized
    // image is given twice so that its mask matches and only the size is at fault.
    const Case cases[] = {
        {"empty file", {}},
        {"only the unused word", {0, 0}},
        {"five of six images", file_of({small, small, small, small, small})},
        {"image larger than the image buffer", file_of({wide, wide, small, small, small, small})},
        {"mask of another size", file_of({small, pack_image(block_image(8, 5, 0)), small, small, small, small})},
        {"code stream overruns", file_of({bad_stream, small, small, small, small, small})},
        {"expanded length disagrees", file_of({small, small, bad_length, small, small, small})},
        {"total length too small", file_of({byte_vec{4, 0, 0, 0}})},
    };
    for (const Case& c : cases) {
        Disk d("objects-damaged");
        ASSERT_EQ(load_resources(d.m.program), RESOURCES_LOADED);
        test::write_file(d.dir / "cow.fmx", c.content);
        d.m.script("\"x\"");
        EXPECT_EQ(load_object_graphics(d.m.program), OBJECT_GRAPHICS_MISSING) << c.what;
        // A file that opens but fails its checks is reported as unreadable under its own
        // extension, unlike a missing one, which is reported as impossible to open.
        EXPECT_EQ(d.m.platform.stdout_text(), "ERROR: cannot read cow.fmx") << c.what;
    }
}

TEST(StartUp, ReportsTheFailingFileOnStandardOutput) {
    Disk d("startup");
    fs::remove(d.dir / "letters.alf");
    d.m.script("Esc");
    // The exit code is 0 even though loading failed; the failure shows only in the printed text.
    EXPECT_EQ(program_main(d.m.program, {"1"}), 0);
    EXPECT_EQ(d.m.platform.stdout_text(),
              "ERROR: cannot complete loading of\nletters.alf\nCheck that Quillmere diskette is in default drive\n");

    Disk objects("startup-objects");
    fs::remove(objects.dir / "lion.sfx");
    // Answers the key wait inside the graphics loader, which comes before the start-up message is
    // printed.
    objects.m.script("Enter");
    EXPECT_EQ(program_main(objects.m.program, {"2"}), 0);
    // Two messages run together: the loader's own, which ends without a line break, and then the
    // general one, which says "pictures" in place of a file name.
    EXPECT_EQ(objects.m.platform.stdout_text(),
              "ERROR: cannot open lion.gnxERROR: cannot complete loading of\npictures\nCheck that Quillmere diskette "
              "is in default drive\n");
}

}  // namespace
}  // namespace qm
