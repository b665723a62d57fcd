// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures saved and loaded by the real program: composed in one run,
// saved to drive A:, loaded in a new run.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "fixture_files.h"

namespace qm::e2e {
namespace {

const char* const farm_kinds[] = {"barn",  "boy",     "bull",     "car",   "cat",    "chicken", "cloud",
                                  "cow",   "dog",     "farmer",   "fence", "girl",   "goat",    "horse",
                                  "house", "man",     "moon",     "pig",   "rabbit", "sheep",   "silo",
                                  "sun",   "tractor", "trashcan", "tree",  "truck",  "well",    "woman"};

// A small program disk of the Farm set and an empty data disk.
struct Disks {
    fs::path program, data;
    Disks() {
        program = work_dir() / "program";
        data = work_dir() / "data";
        fs::remove_all(program);
        fs::remove_all(data);
        fs::create_directories(data);
        test::write_resource_files(program);
        test::write_object_files(program, "fmx",
                                 std::vector<std::string>(std::begin(farm_kinds), std::end(farm_kinds)));
    }
};

struct Screen {
    RunResult result;
    std::string dump, png;
};

Screen run_with(const Disks& d, const std::string& keys) {
    const fs::path dir = work_dir();
    for (const char* f : {"screen.bin", "screen.png"}) fs::remove(dir / f);
    Screen s;
    s.result = run_program("--program-dir " + d.program.string() + " --drive A=" + d.data.string() + " --screen-dump " +
                               (dir / "screen.bin").string() + " --screen-out " + (dir / "screen.png").string() + " 1",
                           keys);
    s.dump = slurp(dir / "screen.bin");
    s.png = slurp(dir / "screen.png");
    return s;
}

TEST(EndToEndPicture, APictureSavedAndLoadedInANewRunShowsTheSameScreen) {
    Disks d;
    // Start a new picture; draw a cow, a barn behind it and a tractor, flip
    // the cow, write a caption, switch the background colour, save the
    // picture as "farm".
    const std::string compose = R"(Enter "s" Enter )"
                                R"(Enter "cow" Enter Right*6 Down*3 Enter )"
                                R"("d" Enter "barn" Enter Left*8 "-"*10 Enter )"
                                R"("d" Enter "tractor" Enter Right*12 Up*4 "+"*3 Enter )"
                                R"("f" Enter "cow" Enter )"
                                R"("w" Enter "Two cows" Esc )"
                                "F1 ";
    Screen composed = run_with(d, compose + "Wait:1");
    ASSERT_EQ(composed.dump.size(), 16384u);
    int drawn = 0;
    for (int y = 0; y < 155; ++y)
        for (int x = 0; x < 320; ++x) drawn += dump_pixel(composed.dump, x, y) != 0;
    EXPECT_GT(drawn, 100);  // the objects are on the screen
    Screen saved = run_with(d, compose + R"("s" Enter "a" Enter "farm" Enter Space Wait:1)");
    ASSERT_TRUE(fs::exists(d.data / "farm.fmp"));
    const std::string file = slurp(d.data / "farm.fmp");
    EXPECT_EQ(file.substr(0, 4), "Farm");
    // Three objects and the caption's 200 characters, trailing spaces kept.
    ASSERT_EQ(file.size(), 4u + 7u + 30u + 200u);
    EXPECT_EQ(file.substr(40, 200), "Two cows" + std::string(192, ' '));
    EXPECT_EQ(saved.dump, composed.dump);

    // A new run: Load an old picture, drive A:, the one picture listed.
    Screen loaded = run_with(d, R"(Enter "l" Enter "a" Enter Wait:1)");
    EXPECT_EQ(loaded.result.status, 0);
    EXPECT_EQ(loaded.dump, composed.dump);
    EXPECT_EQ(loaded.png, composed.png);  // the background colour too

    // Saving the loaded picture again writes the same bytes.
    run_with(d, R"(Enter "l" Enter "a" Enter "s" Enter "a" Enter "again" Enter Space Wait:1)");
    EXPECT_EQ(slurp(d.data / "again.fmp"), file);
}

TEST(EndToEndPicture, OverwritingAsksFirstAndNoKeepsTheOldFile) {
    Disks d;
    std::ofstream(d.data / "farm.fmp", std::ios::binary) << std::string("Farm\0\0\0\0\0\0\0", 11);
    const std::string draw = R"(Enter "s" Enter Enter "cow" Enter Enter )";
    run_with(d, draw + R"("s" Enter "a" Enter "farm" Enter "n" Enter "cows" Enter Space Wait:1)");
    EXPECT_EQ(slurp(d.data / "farm.fmp").size(), 11u);
    EXPECT_EQ(slurp(d.data / "cows.fmp").size(), 21u);
    run_with(d, draw + R"("s" Enter "a" Enter "farm" Enter Enter Space Wait:1)");
    EXPECT_EQ(slurp(d.data / "farm.fmp"), slurp(d.data / "cows.fmp"));
}

}  // namespace
}  // namespace qm::e2e
