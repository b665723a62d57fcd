// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fake_dav.h"
#include "fixture_disk.h"
#include "picture/picture_file.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "scene_support.h"
#include "test_support.h"
#include "ui/dialogs.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// A data disk in drive A: for one test.
struct Disk {
    fs::path path;
    explicit Disk(test::Machine& m) {
        path = fs::temp_directory_path() / test::temp_name("qm-picture-", "");
        fs::remove_all(path);
        fs::create_directories(path);
        m.platform.files().set_drive(1, path.string());
    }
    ~Disk() {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(path);
    }
    Bytes read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Every kind 20 x 10 at size level 0, 10 x 6 at 1 and 4 x 2 at 2.
void give_kinds_sizes(Program& p) {
    // Width and height for each level. Tests rely on the halves, 10 x 5 at level 0 and 2 x 1 at
    // level 2, for the edge limits and for the expected left and bottom of an object.
    const int sizes[3][2] = {{20, 10}, {10, 6}, {4, 2}};
    for (auto& kind : p.scene.model.kinds)
        for (int l = 0; l < 3; ++l) {
            auto& s = kind.sizes[static_cast<std::size_t>(l)];
            // Every pixel is colour 2, which lets a test see a drawn object by reading one pixel.
            const std::vector<std::string> rows(static_cast<std::size_t>(sizes[l][1]),
                                                std::string(static_cast<std::size_t>(sizes[l][0]), '2'));
            s.set_images(test::pack(test::image_from_rows(rows)),
                         test::pack(test::image_from_rows(test::mask_rows(rows))));
            s.half_width = sizes[l][0] / 2;
            s.half_height = sizes[l][1] / 2;
        }
}

// Puts an object behind the objects already at its depth, linking by hand.
placed_object* place(Program& p, int kind, int x, int y, int depth, int flipped) {
    // Sets just the stored fields and the links. Nothing here counts the object in its kind or
    // works out its screen edges, which is enough for tests that write pictures.
    auto o = std::make_unique<placed_object>();
    o->kind = static_cast<std::int16_t>(kind);
    o->x = static_cast<std::int16_t>(x);
    o->y = static_cast<std::int16_t>(y);
    o->depth = static_cast<std::int16_t>(depth);
    o->flipped = static_cast<std::int16_t>(flipped);
    // A reference to the table's own pointer, so the assignment for an empty depth changes the
    // table. The depth is used as an index unchecked and must lie within the table.
    placed_object*& front = p.scene.model.depth_table[static_cast<std::size_t>(depth)];
    if (!front) {
        front = o.get();
    } else {
        // The walk ends at the object whose behind is null. The new object is linked after that
        // one, so objects placed first stay in front.
        placed_object* back = front;
        while (back->behind) back = back->behind;
        back->behind = o.get();
        o->in_front = back;
    }
    // The live list owns the object while the chain holds plain pointers. Moving the unique_ptr
    // does not move the object, so the links made above stay good.
    p.scene.model.live.push_back(std::move(o));
    return p.scene.model.live.back().get();
}

// The bytes of a Farm file: background, records, caption.
Bytes farm_file(int background, const std::vector<picture_record>& records, const std::string& caption,
                const char* name = "Farm") {
    // The name goes in without its terminating zero, so the words start at offset 4 for "Farm" and
    // at offset 6 for "Safari".
    Bytes b(name, name + std::strlen(name));
    // Words are 16 bits, low byte first. Negative values come out in two's complement: -1 becomes
    // FF FF, which the tests of hostile counts and kinds use.
    auto word = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    word(background);
    word(static_cast<int>(records.size()));
    for (const auto& r : records) {
        word(r.kind);
        word(r.x);
        word(r.y);
        word(r.depth);
        word(r.flipped);
    }
    // The length leaves out the end byte that follows the caption. With a four-letter name the
    // file is 11 + 10 per record + caption bytes long, so one record and "cow" give 24.
    word(static_cast<int>(caption.size()));
    b.insert(b.end(), caption.begin(), caption.end());
    b.push_back(0);
    return b;
}

TEST(PictureFile, AnEmptyFarmPictureIsElevenBytes) {
    test::Machine m;
    Disk disk(m);
    EXPECT_EQ(write_picture(m.program, "A:empty   .fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(disk.read("empty.fmp"), (Bytes{'F', 'a', 'r', 'm', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PictureFile, RecordsRunFrontToBackFromDepthZero) {
    test::Machine m;
    Disk disk(m);
    Program& p = m.program;
    p.shell.blue_background = 1;
    place(p, 7, 100, 50, 3, 1);  // front of depth 3
    place(p, 0, 60, 40, 3, 0);   // behind it
    place(p, 22, 200, 120, 0, 0);
    place(p, 7, 30, 30, 49, 1);
    set_caption(p.scene, "A cow  ");
    EXPECT_EQ(write_picture(p, "a:Cows.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(
        disk.read("cows.fmp"),
        farm_file(1, {{22, 200, 120, 0, 0}, {7, 100, 50, 3, 1}, {0, 60, 40, 3, 0}, {7, 30, 30, 49, 1}}, "A cow  "));
}

TEST(PictureFile, ParsesWhatItWrites) {
    test::Machine m;
    Program& p = m.program;
    give_kinds_sizes(p);
    const std::vector<picture_record> records{{22, 200, 120, 0, 0}, {7, 100, 50, 3, 1}, {0, 60, 40, 3, 0}};
    const Bytes file = farm_file(3, records, "A cow  ");
    picture_contents c;
    ASSERT_EQ(parse_picture(p, file.data(), static_cast<int>(file.size()), c), PICTURE_FILE_DONE);
    EXPECT_EQ(c.background, 3);
    EXPECT_EQ(c.caption, "A cow  ");
    ASSERT_EQ(c.records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(c.records[i].kind, records[i].kind);
        EXPECT_EQ(c.records[i].x, records[i].x);
        EXPECT_EQ(c.records[i].y, records[i].y);
        EXPECT_EQ(c.records[i].depth, records[i].depth);
        EXPECT_EQ(c.records[i].flipped, records[i].flipped);
    }
    // Any stored flag but 0 reads as mirrored, and is kept as 1.
    for (const auto& [stored, read] : {std::pair{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {0x7FFF, 1}}) {
        const Bytes flagged = farm_file(0, {{7, 100, 50, 3, stored}}, "");
        ASSERT_EQ(parse_picture(p, flagged.data(), static_cast<int>(flagged.size()), c), PICTURE_FILE_DONE) << stored;
        EXPECT_EQ(c.records[0].flipped, read) << stored;
    }
    // Only the name's own length is compared; the end byte is not needed.
    Bytes no_end(file.begin(), file.end() - 1);
    EXPECT_EQ(parse_picture(p, no_end.data(), static_cast<int>(no_end.size()), c), PICTURE_FILE_DONE);
    // The other sets' names are 6 and 8 characters long; the words follow.
    for (int set : {SAFARI, MAIN_STR}) {
        p.shell.scene_set = set;
        const Bytes other = farm_file(1, {{27, 100, 50, 49, 1}}, "x", scene_set_table[set].name);
        ASSERT_EQ(parse_picture(p, other.data(), static_cast<int>(other.size()), c), PICTURE_FILE_DONE) << set;
        ASSERT_EQ(c.records.size(), 1u);
        EXPECT_EQ(c.records[0].kind, 27);
        EXPECT_EQ(c.records[0].depth, 49);
        EXPECT_EQ(c.caption, "x");
        EXPECT_EQ(parse_picture(p, file.data(), static_cast<int>(file.size()), c), PICTURE_FILE_FAILED) << set;
    }
    p.shell.scene_set = FARM;
    // Objects as near the edges as their images allow.
    const Bytes edges =
        farm_file(0, {{1, 10, 5, 0, 0}, {1, 309, 194, 16, 0}, {1, 2, 1, 49, 0}, {1, 317, 198, 40, 0}}, "");
    EXPECT_EQ(parse_picture(p, edges.data(), static_cast<int>(edges.size()), c), PICTURE_FILE_DONE);
}

TEST(PictureFile, RefusesDamagedAndHostileFiles) {
    test::Machine m;
    Program& p = m.program;
    give_kinds_sizes(p);
    const Bytes good = farm_file(1, {{7, 100, 50, 3, 1}}, "cow");
    auto with_word = [&](int offset, int value) {
        Bytes b = good;
        b[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value & 0xFF);
        b[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        return b;
    };
    // Offsets in the Farm file: count 6, record 8 (kind 8, x 10, y 12,
    // depth 14, flipped 16), caption length 18, caption 20.
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"name only", Bytes{'F', 'a', 'r', 'm'}},
        {"name cut short", Bytes{'F', 'a', 'r'}},
        {"another set", farm_file(1, {}, "", "Safari")},
        {"lower-case name", farm_file(1, {}, "", "farm")},
        {"no count", Bytes{'F', 'a', 'r', 'm', 1, 0}},
        {"no caption length after no records", Bytes{'F', 'a', 'r', 'm', 1, 0, 0, 0, 0}},
        {"count beyond the bytes", with_word(6, 2)},
        {"huge count", with_word(6, 30000)},
        {"negative count", with_word(6, -1)},
        {"kind 28", with_word(8, 28)},
        {"kind -1", with_word(8, -1)},
        {"depth 50", with_word(14, 50)},
        {"depth -1", with_word(14, -1)},
        {"image off the left", with_word(10, 9)},
        {"image off the right", with_word(10, 311)},
        {"image off the top", with_word(12, 4)},
        {"image off the bottom", with_word(12, 196)},
        {"centre far off", with_word(10, -30000)},
        {"caption over 200", farm_file(1, {}, std::string(201, 'a'))},
        {"caption beyond the data", with_word(18, 5)},
        {"negative caption", with_word(18, -2)},
        {"no caption length", Bytes(good.begin(), good.begin() + 18)},
    };
    for (const Case& c : cases) {
        picture_contents out;
        out.caption = "kept";
        EXPECT_EQ(parse_picture(p, c.bytes.data(), static_cast<int>(c.bytes.size()), out), PICTURE_FILE_FAILED)
            << c.what;
        EXPECT_EQ(out.caption, "kept") << c.what;
    }
}

TEST(PictureFile, AFileThatIsRefusedLeavesTheSceneAsItWas) {
    test::Machine m;
    Disk disk(m);
    Program& p = m.program;
    give_kinds_sizes(p);
    placed_object* kept = place(p, 3, 100, 50, 5, 0);
    p.shell.blue_background = 1;
    set_caption(p.scene, "old caption");
    disk.write("safari.fmp", farm_file(0, {}, "", "Safari"));
    disk.write("damaged.fmp", farm_file(0, {{7, 100, 50, 60, 0}}, "new"));
    m.script("Space*4");  // each refusal waits for a key
    for (const char* path : {"A:safari.fmp", "A:damaged.fmp", "A:missing.fmp", "E:cat.fmp"}) {
        EXPECT_EQ(load_picture(p, path), PICTURE_FILE_FAILED) << path;
        EXPECT_EQ(p.scene.model.depth_table[5], kept) << path;
        EXPECT_EQ(p.shell.blue_background, 1) << path;
        EXPECT_EQ(caption_text(p.scene), "old caption") << path;
    }
}

TEST(PictureFile, ASafariPictureIsRefusedInTheFarmSetAndReadInItsOwn) {
    test::Machine m;
    Disk disk(m);
    Program& p = m.program;
    give_kinds_sizes(p);
    disk.write("zoo.sfp", farm_file(1, {}, "zebras", "Safari"));
    m.script("Space");
    EXPECT_EQ(load_picture(p, "A:zoo.sfp"), PICTURE_FILE_FAILED);
    p.shell.scene_set = SAFARI;
    EXPECT_EQ(load_picture(p, "A:ZOO     .sfp"), PICTURE_FILE_DONE);
    EXPECT_EQ(p.shell.blue_background, 1);
    EXPECT_EQ(caption_text(p.scene), "zebras");
}

TEST(PictureFile, AFailedSaveLeavesThePreviousCopy) {
    test::Machine m;
    Disk disk(m);
    Program& p = m.program;
    place(p, 7, 100, 50, 3, 1);
    const Bytes old_copy = farm_file(0, {{1, 20, 20, 0, 0}}, "the old one");
    Files& files = m.platform.files();

    // The disk fills up half way through the new file.
    disk.write("cow.fmp", old_copy);
    files.fill_disk_after(12);
    EXPECT_EQ(write_picture(p, "A:cow     .fmp"), PICTURE_FILE_FAILED);
    files.fill_disk_after(-1);
    EXPECT_EQ(disk.read("cow.fmp"), old_copy);

    // The new copy cannot be flushed to the disk: the save is not reported
    // as done.
    files.fail_syncs(true);
    EXPECT_EQ(write_picture(p, "A:cow.fmp"), PICTURE_FILE_FAILED);
    files.fail_syncs(false);
    EXPECT_EQ(disk.read("cow.fmp"), old_copy);

    // A write-protected picture stays as it is.
    fs::permissions(disk.path / "cow.fmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(files.writable("A:cow.fmp"));
    EXPECT_EQ(write_picture(p, "A:cow.fmp"), PICTURE_FILE_FAILED);
    EXPECT_EQ(disk.read("cow.fmp"), old_copy);
    fs::permissions(disk.path / "cow.fmp", fs::perms::owner_write, fs::perm_options::add);

    // A picture too long to be read back whole is not written.
    for (int i = 0; i < 620; ++i) place(p, 1, 100, 50, 10, 0);
    EXPECT_EQ(write_picture(p, "A:cow.fmp"), PICTURE_FILE_FAILED);
    EXPECT_EQ(disk.read("cow.fmp"), old_copy);

    // No half-written copy is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), fs::directory_iterator{}), 1);
}

TEST(PictureFile, TheLongestPictureThatFitsIsSaved) {
    test::Machine m;
    Disk disk(m);
    Program& p = m.program;
    // 4 + 7 + 10N <= 6200: 618 objects without a caption in the Farm set.
    for (int i = 0; i < 618; ++i) place(p, 1, 100, 50, i % DEPTH_COUNT, 0);
    EXPECT_EQ(write_picture(p, "A:full.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(disk.read("full.fmp").size(), static_cast<std::size_t>(6191));
    // A caption of nine characters makes the file exactly 6200 bytes: it is
    // saved and reads back whole. One character more is refused.
    set_caption(p.scene, "nine char");
    EXPECT_EQ(write_picture(p, "A:full.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(disk.read("full.fmp").size(), static_cast<std::size_t>(FILE_READ_LIMIT));
    EXPECT_EQ(load_picture(p, "A:full.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(caption_text(p.scene), "nine char");
    set_caption(p.scene, "ten chars!");
    EXPECT_EQ(write_picture(p, "A:full.fmp"), PICTURE_FILE_FAILED);
    EXPECT_EQ(disk.read("full.fmp").size(), static_cast<std::size_t>(FILE_READ_LIMIT));
    p.scene.caption[0] = '\0';
    place(p, 1, 100, 50, 0, 0);
    EXPECT_EQ(write_picture(p, "A:full.fmp"), PICTURE_FILE_FAILED);
}

// Places an object in front of its depth, as "draw" does.
placed_object* draw(Program& p, int kind, int x, int y, int depth, int flipped) {
    // Unlike place above, this goes through the program's own functions. new_object needs the
    // second call to take its place at the front of the depth.
    placed_object* o = new_object(p, kind, x, y, depth, flipped);
    put_in_front_of_depth(p, o);
    return o;
}

TEST(PictureFile, SavingLoadingAndSavingAgainGivesTheSameFile) {
    test::Machine first;
    Disk disk(first);
    Program& p = first.program;
    give_kinds_sizes(p);
    p.shell.blue_background = 1;
    // Drawn back to front: at depth 3 the cow ends in front of the barn.
    draw(p, 0, 60, 40, 3, 0);
    draw(p, 7, 100, 50, 3, 1);
    draw(p, 22, 200, 120, 0, 0);
    draw(p, 7, 30, 30, 49, 1);
    draw(p, 7, 150, 90, 3, 0);
    set_caption(p.scene, "Cows on the farm   ");
    ASSERT_EQ(write_picture(p, "A:farm.fmp"), PICTURE_FILE_DONE);
    const Bytes saved = disk.read("farm.fmp");
    EXPECT_EQ(
        saved,
        farm_file(1,
                  {{22, 200, 120, 0, 0}, {7, 150, 90, 3, 0}, {7, 100, 50, 3, 1}, {0, 60, 40, 3, 0}, {7, 30, 30, 49, 1}},
                  "Cows on the farm   "));

    test::Machine second;
    second.platform.files().set_drive(2, disk.path.string());
    Program& q = second.program;
    give_kinds_sizes(q);
    q.shell.blue_background = 0;
    draw(q, 5, 100, 100, 3, 0);  // replaced by the loaded picture
    ASSERT_EQ(load_picture(q, "B:FARM    .fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(q.shell.blue_background, 1);
    EXPECT_EQ(caption_text(q.scene), "Cows on the farm   ");
    // The chain of depth 3, front to back, is as it was.
    std::vector<int> depth3;
    for (placed_object* o = front_of_depth(q.scene.model.depth_table[3]); o; o = o->behind) depth3.push_back(o->x);
    EXPECT_EQ(depth3, (std::vector<int>{150, 100, 60}));
    const placed_object* cow = front_of_depth(q.scene.model.depth_table[3]);
    EXPECT_EQ(cow->left, 140);
    EXPECT_EQ(cow->bottom, 95);
    ASSERT_EQ(write_picture(q, "B:again.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(disk.read("again.fmp"), saved);

    // An empty caption loads as the empty string.
    disk.write("plain.fmp", farm_file(0, {{1, 20, 20, 0, 0}}, ""));
    ASSERT_EQ(load_picture(q, "B:plain.fmp"), PICTURE_FILE_DONE);
    EXPECT_EQ(caption_text(q.scene), "");
    EXPECT_EQ(q.scene.model.live.size(), 1u);
}

struct SaveDialogue : ::testing::Test {
    test::Machine m;
    // Members are built in the order they are declared: the disk mounts itself on m, so m must
    // come first.
    Disk disk{m};
    Program& p = m.program;
    // Differs from what the scene would save, so a test can tell an untouched file from an
    // overwritten one.
    const Bytes old_cat = farm_file(0, {{1, 20, 20, 0, 0}}, "old cat");
    const Bytes old_dog = farm_file(0, {{1, 20, 20, 0, 0}}, "old dog");

    void SetUp() override {
        give_kinds_sizes(p);
        draw(p, 7, 100, 50, 3, 1);
        // Cleared after drawing, so that a 1 found later was set by the save.
        p.scene.picture_saved = 0;
        disk.write("cat.fmp", old_cat);
        disk.write("dog.fmp", old_dog);
    }
    int save(const std::string& keys) {
        m.script(keys);
        const int result = save_picture(p);
        // Every key must have been used. A key left over means that the dialogue asked fewer
        // questions than the script expects.
        EXPECT_EQ(m.platform.script_left(), 0u) << keys;
        return result;
    }
    // The object drawn in SetUp as a file, with no caption. The two must be changed together.
    Bytes current() { return farm_file(0, {{7, 100, 50, 3, 1}}, ""); }
};

TEST_F(SaveDialogue, SavesUnderANewName) {
    // The e costs an extra key for its refusal, and the x and Up leave A: as it is. The last Space
    // answers the message after the save.
    EXPECT_EQ(save("\"e\" Space \"a\" \"x\" Up Enter \"Cow\" Enter Space"), 1);
    EXPECT_EQ(disk.read("cow.fmp"), current());
    EXPECT_EQ(p.scene.picture_saved, 1);
    EXPECT_STREQ(p.ui.drive_text.data(), "A:");
}

TEST_F(SaveDialogue, AsksBeforeOverwritingAndTakesAnotherNameAfterNo) {
    // No twice, then a free name.
    EXPECT_EQ(save("\"a\" Enter \"cat\" Enter \"n\" Enter \"dog\" Enter \"n\" Enter \"cow\" Enter Space"), 1);
    EXPECT_EQ(disk.read("cat.fmp"), old_cat);
    EXPECT_EQ(disk.read("dog.fmp"), old_dog);
    EXPECT_EQ(disk.read("cow.fmp"), current());
    // Yes replaces the file.
    EXPECT_EQ(save("\"a\" Enter \"Cat\" Enter Enter Space"), 1);
    // "Cat" finds cat.fmp whatever its case, and Enter alone at the question means yes, while n
    // before Enter means no.
    EXPECT_EQ(disk.read("cat.fmp"), current());
}

TEST_F(SaveDialogue, AnEmptyNameIsAskedAgain) {
    // The first Enter confirms the drive, the second gives an empty name. Three blanks count as
    // empty too.
    EXPECT_EQ(save("\"a\" Enter Enter \"   \" Enter \"cow\" Enter Space"), 1);
    EXPECT_EQ(disk.read("cow.fmp"), current());
    // The two files from SetUp and cow.fmp, so nothing was written under a blank name.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), fs::directory_iterator{}), 3);
}

TEST_F(SaveDialogue, EscapeAnywhereWritesNothing) {
    for (const char* keys : {"Esc", "\"e\" Space Esc", "\"a\" Esc", "\"a\" Enter Esc", "\"a\" Enter \"cat\" Enter Esc",
                             "\"a\" Enter \"cat\" Enter \"n\" Enter Esc"}) {
        // 27 is the character code of Escape, passed back from whichever question was open. The
        // scripts stop at the drive, at the name and at the overwrite question, before and after a
        // refusal.
        EXPECT_EQ(save(keys), 27) << keys;
        EXPECT_EQ(p.scene.picture_saved, 0) << keys;
        EXPECT_EQ(disk.read("cat.fmp"), old_cat) << keys;
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), fs::directory_iterator{}), 2) << keys;
    }
}

TEST_F(SaveDialogue, AFailedSaveIsReportedAndChangesNothing) {
    // A write-protected picture is not taken for an existing one: no
    // question, and the save fails.
    fs::permissions(disk.path / "cat.fmp", fs::perms::owner_read);
    EXPECT_EQ(save("\"a\" Enter \"cat\" Enter Space"), -1);
    EXPECT_EQ(disk.read("cat.fmp"), old_cat);
    EXPECT_EQ(p.scene.picture_saved, 0);
    // A full disk.
    m.platform.files().fill_disk_after(3);
    EXPECT_EQ(save("\"a\" Enter \"dog\" Enter Enter Space"), -1);
    EXPECT_EQ(disk.read("dog.fmp"), old_dog);
    EXPECT_EQ(p.scene.picture_saved, 0);
    // A drive without a disk.
    EXPECT_EQ(save("\"c\" Enter \"dog\" Enter Space"), -1);
    EXPECT_EQ(p.scene.picture_saved, 0);
}

// Drive B: on a server, where another machine saves under the same name
// between this one's question and its write: the save is refused, and the
// child is asked about the picture now there.
struct SaveToAServer : SaveDialogue {
    test::FakeDav dav;
    void SetUp() override {
        SaveDialogue::SetUp();
        dav.serve(m.platform.files(), 2);
    }
    // The other machine saves name just before this one's first PUT.
    void other_machine_saves_first(const std::string& name) {
        dav.before = [this, name](const http_request& r) {
            if (r.method != "PUT") return;
            dav.put(name, "theirs");
            dav.before = nullptr;
        };
    }
    std::string content(const std::string& name) const {
        const std::string c = dav.content(name);
        const Bytes mine = current();
        return c == std::string(mine.begin(), mine.end()) ? "mine" : c;
    }
    Bytes current() const { return farm_file(0, {{7, 100, 50, 3, 1}}, ""); }
};

TEST_F(SaveToAServer, ANameTakenMeanwhileIsAskedAboutAgain) {
    const struct {
        const char* keys;
        const char* cow;
        const char* pig;
    } cases[] = {
        // Not over theirs: another name.
        {"\"b\" Enter \"cow\" Enter \"n\" Enter \"pig\" Enter Space", "theirs", "mine"},
        // Over theirs, once asked about it.
        {"\"b\" Enter \"cow\" Enter Enter Space", "mine", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        dav.files.clear();
        other_machine_saves_first("cow.fmp");
        EXPECT_EQ(save(c.keys), SAVE_DONE);
        EXPECT_EQ(content("cow.fmp"), c.cow);
        EXPECT_EQ(content("pig.fmp"), c.pig);
        EXPECT_EQ(p.scene.picture_saved, 1);
        p.scene.picture_saved = 0;
    }
}

TEST_F(SaveToAServer, AFileChangedSinceTheQuestionIsAskedAboutAgain) {
    dav.put("cat.fmp", "old cat");
    other_machine_saves_first("cat.fmp");
    // Yes to the old cat, refused; Yes again to the cat now there.
    EXPECT_EQ(save("\"b\" Enter \"cat\" Enter Enter Enter Space"), SAVE_DONE);
    EXPECT_EQ(content("cat.fmp"), "mine");
    // Escape at the second question saves nothing.
    dav.put("cat.fmp", "old cat");
    other_machine_saves_first("cat.fmp");
    EXPECT_EQ(save("\"b\" Enter \"cat\" Enter Enter Esc"), SAVE_ESCAPED);
    EXPECT_EQ(content("cat.fmp"), "theirs");
}

TEST_F(SaveToAServer, AServerThatRefusesEverySaveEndsTheQuestions) {
    // A server that answers every PUT with 412 (as one whose ETags never
    // match does) is asked about a bounded number of times.
    dav.before = [this](const http_request& r) {
        if (r.method == "PUT") dav.put("cow.fmp", "theirs");
    };
    std::string keys = "\"b\" Enter \"cow\" Enter";
    for (int i = 0; i < SAVE_ASKED_AGAIN_MAX; ++i) keys += " Enter";
    EXPECT_EQ(save(keys + " Space"), SAVE_FAILED);
    EXPECT_EQ(content("cow.fmp"), "theirs");
}

// "Load an old picture" on a disk that holds one Farm picture (and a
// Safari one), so that the chooser's first name is known.
struct LoadOldPicture : ::testing::Test {
    test::Machine m;
    Disk disk{m};
    Program& p = m.program;
    void SetUp() override {
        give_kinds_sizes(p);
        disk.write("zoo.sfp", farm_file(0, {}, "", "Safari"));
        set_caption(p.scene, "caption before");
    }
    // Runs the command; the editor round it ends in may wait for keys
    // beyond the script, which ends the run.
    int run(const std::string& keys) {
        m.script(keys);
        int result = 0;
        try {
            result = load_old_picture(p, 1);
        } catch (const ProgramEnd&) {
            result = 99;
        }
        return result;
    }
};

TEST_F(LoadOldPicture, LoadsTheChosenPictureAndDrawsIt) {
    disk.write("cows.fmp", farm_file(1, {{7, 100, 50, 3, 0}, {7, 100, 50, 3, 1}}, "Two cows"));
    run("\"a\" Enter");
    EXPECT_STREQ(p.ui.drive_text.data(), "A:");
    EXPECT_EQ(p.ui.file_count, 1);
    EXPECT_EQ(caption_text(p.scene), "Two cows");
    EXPECT_EQ(p.shell.blue_background, 1);
    EXPECT_EQ(m.platform.video_state().background, 1);
    EXPECT_EQ(p.scene.model.kinds[7].placed_count, 2);
    EXPECT_EQ(p.scene.picture_saved, 0);
    EXPECT_EQ(m.pixel(100, 50), 2);  // the cows are drawn
    EXPECT_EQ(m.pixel(100, 70), 0);
}

TEST_F(LoadOldPicture, ADiskWithoutPicturesAsksForTheDriveAgain) {
    // Space answers the message that there are no pictures, and Esc then leaves at the drive
    // question.
    EXPECT_EQ(run("\"a\" Space Esc"), LEAVE_MENU);
    EXPECT_EQ(p.ui.file_count, 0);
    EXPECT_EQ(m.platform.script_left(), 0u);
    disk.write("cows.fmp", farm_file(1, {}, ""));
    EXPECT_EQ(run("\"a\" Esc"), LEAVE_MENU);  // escaping the chooser
    EXPECT_EQ(m.platform.script_left(), 0u);
}

TEST_F(LoadOldPicture, ADamagedPictureGivesAnEmptyEditor) {
    test::place(p, 7, 100, 50, 3);
    disk.write("bad.fmp", farm_file(1, {{7, 100, 50, 3, 0}}, "bad", "Farmer"));
    run("\"a\" Enter Space");
    EXPECT_EQ(p.scene.model.live.size(), 0u);
    EXPECT_EQ(caption_text(p.scene), "");
    EXPECT_EQ(p.scene.model.kinds[7].placed_count, 0);
}

// A headless machine whose data disk is taken out as the last key of its
// script is typed.
struct PulledDisk : HeadlessPlatform {
    // Runs once, at the first wait that finds the script used up. An empty function does nothing.
    std::function<void()> pull;
    void host_wait(int timeout_ms) override {
        HeadlessPlatform::host_wait(timeout_ms);
        // The base class waits first, so the last key has been delivered before the disk goes. The
        // exchange empties pull before calling it, so later waits do not run it again.
        if (pull && script_left() == 0) std::exchange(pull, nullptr)();
    }
};

// Line 2 of the command area, where a waiting message stands.
std::vector<int> message_line(const Platform& platform) {
    std::vector<int> pixels;
    for (int y = 175; y < 186; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) pixels.push_back(raster_pixel(platform.video(), x, y));
    return pixels;
}

TEST(LoadOldPictureMessage, NamesTheFileWithoutItsPadding) {
    test::TempDir root("root");
    const fs::path drive = root.path / "A";
    fs::create_directories(drive);
    std::ofstream(drive / "unread.fmp") << "Farm";
    PulledDisk platform;
    platform.set_video_mode(4);
    platform.files().set_drive(1, drive.string());
    Program p(platform);
    test::install_fixture_font(p);
    platform.pull = [&] { fs::remove_all(drive); };
    KeyScript keys;
    std::string error;
    ASSERT_TRUE(parse_key_script(R"("a" Enter)", keys, error));
    platform.set_script(std::move(keys));
    EXPECT_THROW(load_old_picture(p, 1), ProgramEnd);  // the message waits for a key

    test::Machine expected;
    test::install_fixture_font(expected.program);
    EXPECT_THROW(show_message(expected.program, "Cannot find A:UNREAD.fmp", 1), ProgramEnd);
    EXPECT_EQ(message_line(platform), message_line(expected.platform));
}

TEST(Files, ReplaceNeverOverwritesAFileThatCouldNotBeOpenedForWriting) {
    test::Machine m;
    Disk disk(m);
    Files& files = m.platform.files();
    auto temp = [&] {
        const int handle = files.create_temp("A:old.fmp");
        EXPECT_GT(handle, 0);
        EXPECT_EQ(files.write(handle, "n", 1), 1);
        return handle;
    };
    disk.write("old.fmp", Bytes{'o'});
    fs::permissions(disk.path / "old.fmp", fs::perms::owner_read);
    EXPECT_TRUE(files.exists("A:old.fmp"));
    EXPECT_FALSE(files.writable("A:old.fmp"));
    EXPECT_EQ(files.create("A:old.fmp"), -1);
    EXPECT_EQ(files.replace(temp(), "A:old.fmp"), -1);
    EXPECT_EQ(disk.read("old.fmp"), Bytes{'o'});
    fs::create_directory(disk.path / "dir.fmp");
    EXPECT_FALSE(files.exists("A:dir.fmp"));
    EXPECT_EQ(files.replace(temp(), "A:dir.fmp"), -1);
    fs::permissions(disk.path / "old.fmp", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(files.replace(temp(), "A:OLD.FMP"), 0);
    EXPECT_EQ(disk.read("old.fmp"), Bytes{'n'});
    // Only the two names the test made are left: no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), fs::directory_iterator{}), 2);
}

}  // namespace
}  // namespace qm
