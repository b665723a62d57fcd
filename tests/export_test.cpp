// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces that take the program's files outside it: telling a picture
// or book of each set by its name, the Pictures folder the images of saved
// pictures go to, reading a file given from outside the drives, and the
// part of a title page a colour printout enlarges.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/file_kinds.h"
#include "platform/colour_printout.h"
#include "platform/program_disk.h"
#include "platform/user_dirs.h"
#include "screen/raster.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(FileKinds, TheExtensionTellsTheSetAndTheKindInAnyCase) {
    struct Case {
        const char* name;
        int set;  // -1: not a file of the program
        file_kind kind;
    } cases[] = {
        {"cows.fmp", FARM, file_kind::picture},     {"/a/b/ZOO.SFP", SAFARI, file_kind::picture},
        {"town.MsP", MAIN_STR, file_kind::picture}, {"farm.fmb", FARM, file_kind::book},
        {"x.y.SFB", SAFARI, file_kind::book},       {"street.msb", MAIN_STR, file_kind::book},
        {"cows.fmx", -1, file_kind::picture},       {"cows.fm", -1, file_kind::picture},
        {"cows.fmpp", -1, file_kind::picture},      {"fmp", -1, file_kind::picture},
        {"cows.fmp/", -1, file_kind::picture},      {"", -1, file_kind::picture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = program_file_type_of(c.name);
        if (c.set < 0) {
            EXPECT_FALSE(type);
            continue;
        }
        ASSERT_TRUE(type);
        EXPECT_EQ(type->scene_set, c.set);
        EXPECT_EQ(type->kind, c.kind);
    }
}

TEST(UserDirs, PictureImagesGoToQuillmereInThePicturesFolder) {
    test::TempDir home("pictures-home");
    UserEnvironment env;
    env.home = home.path.string();
    // Without a user-dirs file: ~/Pictures; with one, its XDG_PICTURES_DIR,
    // by the same rules as the Documents folder (a relative one ignored).
    EXPECT_EQ(default_picture_images_dir(env), env.home + "/Pictures/Quillmere");
    fs::create_directories(home.path / ".config");
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", env.home + "/Bilder/Quillmere"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos/Quillmere"},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", env.home + "/Pictures/Quillmere"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", env.home + "/Pictures/Quillmere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(home.path / ".config/user-dirs.dirs") << c.text;
        EXPECT_EQ(default_picture_images_dir(env), c.expected);
    }
    // The Documents folder is still read from its own line.
    std::ofstream(home.path / ".config/user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"$HOME/P\"\nXDG_DOCUMENTS_DIR=\"$HOME/D\"\n";
    EXPECT_EQ(documents_dir(env), env.home + "/D");
    EXPECT_EQ(default_picture_images_dir(UserEnvironment{}), "");
}

TEST(OutsideFiles, AFileIsReadOnlyUpToItsLimitAndNothingElseHolds) {
    test::TempDir dir("outside");
    dir.file("big.fmp", std::string(10000, 'x'));
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(read_outside_file((dir.path / "big.fmp").string(), 6200, bytes), outside_read::done);
    EXPECT_EQ(bytes.size(), 6200u);
    EXPECT_EQ(read_outside_file((dir.path / "gone.fmp").string(), 6200, bytes), outside_read::missing);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(read_outside_file(dir.path.string(), 6200, bytes), outside_read::folder);
    // A named pipe with no writer neither holds the open nor is read.
    const fs::path fifo = dir.path / "pipe.fmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_outside_file(fifo.string(), 6200, bytes), outside_read::failed);
    EXPECT_EQ(folder_of("/a/b/c.fmp"), "/a/b");
    EXPECT_EQ(folder_of("c.fmp"), ".");
    EXPECT_EQ(folder_of("/c.fmp"), "/");
    EXPECT_EQ(name_in_folder("/a/b/c.fmp"), "c.fmp");
}

TEST(ColourPrintout, ATitleLineIsTrimmedToItsLetters) {
    VideoMemory video{};
    auto set = [&](int x, int y, int colour) {
        std::uint8_t& byte = video[static_cast<std::size_t>(row_offset(y) + x / 4)];
        const int shift = 6 - 2 * (x % 4);
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
    };
    const screen_region line{0, 40, 319, 53};
    EXPECT_LT(drawn_part(video, line).x2, drawn_part(video, line).x1);  // nothing drawn
    set(100, 42, 3);
    set(180, 50, 1);
    set(200, 60, 2);  // below the line: not part of it
    const screen_region part = drawn_part(video, line);
    EXPECT_EQ(part.x1, 100);
    EXPECT_EQ(part.y1, 42);
    EXPECT_EQ(part.x2, 180);
    EXPECT_EQ(part.y2, 50);
}

}  // namespace
}  // namespace qm
