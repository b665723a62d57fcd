// SPDX-License-Identifier: GPL-3.0-or-later
// Taps through the real program: every tap that points at something on the
// screen gives the screen, the sounds and the files of the keys it stands
// for, and a tap on nothing does nothing at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e_support.h"

namespace qm::e2e {
namespace {

struct Played {
    int status = -1;
    std::string dump;
    std::string sounds;
    // The drive's files by name, with their bytes.
    std::map<std::string, std::string> files;
};

// Plays a script on the Farm set with drive A: a folder of its own, filled
// first with the pictures of `pictures` when given.
Played play(const std::string& tag, const std::string& keys, const std::string& pictures = "") {
    const fs::path drive = work_dir() / ("drive-" + tag);
    const fs::path dump = work_dir() / ("dump-" + tag + ".bin");
    const fs::path sounds = work_dir() / ("sounds-" + tag + ".log");
    fs::remove_all(drive);
    fs::create_directories(drive);
    if (!pictures.empty()) fs::copy(work_dir() / ("drive-" + pictures), drive);
    const fs::path printouts = work_dir() / ("printouts-" + tag);
    fs::remove_all(printouts);
    Played r;
    r.status =
        run_program("--drive A=" + drive.string() + " --drive B=" + drive.string() + " --screen-dump " + dump.string() +
                        " --sound-log " + sounds.string() + " --printouts " + printouts.string() + " 1",
                    keys)
            .status;
    r.dump = slurp(dump);
    r.sounds = slurp(sounds);
    for (const auto& f : fs::directory_iterator(drive)) r.files[f.path().filename().string()] = slurp(f.path());
    // The printed sheets too (their PDFs carry the time they were made).
    if (fs::exists(printouts))
        for (const auto& f : fs::directory_iterator(printouts))
            if (f.path().extension() == ".png") r.files["printed " + f.path().filename().string()] = slurp(f.path());
    return r;
}

// Places on the screen, each named by what is drawn there.
namespace at {
const std::string PICTURE = "Tap:20,164 ";         // main menu
const std::string BOOK = "Tap:80,164 ";            // main menu
const std::string LOAD = "Tap:60,164 ";            // picture menu: "Load an old picture"
const std::string NEW_PICTURE = "Tap:60,179 ";     // picture menu: "Start a new picture"
const std::string NEW_BOOK = "Tap:60,179 ";        // book menu: "Start a new book"
const std::string DRAW = "Tap:20,164 ";            // editor
const std::string SAVE = "Tap:35,179 ";            // editor
const std::string QUIT = "Tap:150,179 ";           // editor
const std::string PRINT = "Tap:110,179 ";          // editor
const std::string PRINT_SCREEN = "Tap:40,164 ";    // print menu
const std::string PRINTER_READY = "Tap:100,164 ";  // "Make sure printer is ready, then press any key..."
const std::string NO = "Tap:68,194 ";              // yes/no question
const std::string DRIVE_A = "Tap:145,194 ";        // "Which drive is it in - A, B, C, or D?"
const std::string RETURN = "Tap:50,194 ";          // "Press RETURN when ready, ESC to exit"
const std::string ESC = "Tap:168,194 ";            // the same line's ESC
const std::string ANY_KEY = "Tap:60,194 ";         // "(Press any key to continue)"
const std::string BOY = "Tap:262,170 ";            // second name of the object-name list
const std::string FIRST_FILE = "Tap:30,5 ";        // the file chooser's first name
const std::string SECOND_FILE = "Tap:130,5 ";
const std::string EDIT = "Tap:20,164 ";              // book commands
const std::string ADD = "Tap:15,164 ";               // book page editor
const std::string DELETE = "Tap:110,164 ";           // book page editor
const std::string SECOND_AVAILABLE = "Tap:240,35 ";  // the book screen's pictures
const std::string SECOND_PAGE = "Tap:30,50 ";        // the book's page list
}  // namespace at

// Into the editor and a boy drawn at Zibo's first place, by keys.
const std::string BOY_DRAWN = R"(Enter "s" Enter Enter "boy" Enter Enter )";

// Two boys, 80 pixels apart, and "move" asks which.
const std::string TWO_BOYS = BOY_DRAWN + R"(Enter "boy" Enter Left*20 Enter "m" Enter "boy" Enter )";

TEST(Taps, GiveWhatTheKeysTheyStandForGive) {
    // Two saved pictures on a disk of their own, for the choosers.
    const Played pictures = play("pictures", BOY_DRAWN + R"("s" Enter "a" Enter "one" Enter Enter )" +
                                                 R"(Enter "cow" Enter Left*9 Enter "s" Enter "a" Enter "two" Enter)");
    ASSERT_EQ(pictures.files.size(), 2u);
    struct Case {
        const char* what;
        std::string taps, keys;
        const char* pictures = "";
        bool prints = false;
    };
    const Case cases[] = {
        {"the menus' rows", at::BOOK + at::NEW_BOOK + "Esc", R"(Space Enter "s" Enter Esc)"},
        {"a menu's last row", "Tap:120,164", R"("q" Enter)"},
        {"a name in the list", at::PICTURE + at::NEW_PICTURE + at::DRAW + at::BOY + "Enter",
         R"(Enter "s" Enter Enter "boy" Enter Enter)"},
        {"a name after a stray letter", R"(Enter "s" Enter Enter "x" )" + at::BOY + "Enter",
         R"(Enter "s" Enter Enter "x" Backspace "boy" Enter Enter)"},
        {"a name after PgDn", R"(Enter "s" Enter Enter PgDn )" + at::BOY + "Enter",
         R"(Enter "s" Enter Enter PgDn "chicken" Enter Enter)"},
        {"Zibo moved and dropped on itself", R"(Enter "s" Enter Enter "boy" Enter Tap:120,70 Tap:122,72)",
         R"(Enter "s" Enter Enter "boy" Enter Left*10 Up*5 Enter)"},
        {"Zibo kept inside the picture", R"(Enter "s" Enter Enter "boy" Enter Tap:0,0 Enter)",
         R"(Enter "s" Enter Enter "boy" Enter Left*50 Up*50 Enter)"},
        {"the answer No", BOY_DRAWN + at::QUIT + at::NO, BOY_DRAWN + R"("q" Enter "n" Enter)"},
        {"a save", BOY_DRAWN + at::SAVE + at::DRIVE_A + at::RETURN + R"("pic" Enter)",
         BOY_DRAWN + R"("s" Enter "a" Enter "pic" Enter)"},
        {"ESC before a save", BOY_DRAWN + at::SAVE + at::DRIVE_A + at::ESC, BOY_DRAWN + R"("s" Enter "a" Esc)"},
        {"(Press any key to continue)", R"(Enter "s" Enter Enter "zebra" Enter )" + at::ANY_KEY + "Enter",
         R"(Enter "s" Enter Enter "zebra" Enter Enter Enter)"},
        {"a file of the chooser", at::PICTURE + at::LOAD + at::DRIVE_A + at::SECOND_FILE,
         R"(Enter Enter "a" Right Enter)", "pictures"},
        {"the chooser's keys after a tap on nothing",
         at::PICTURE + at::LOAD + at::DRIVE_A + "Tap:300,150 Right Left Enter", R"(Enter Enter "a" Right Left Enter)",
         "pictures"},
        {"a picture added to a book and a page deleted",
         at::BOOK + at::NEW_BOOK + at::DRIVE_A + at::EDIT + at::ADD + at::SECOND_AVAILABLE + at::SECOND_AVAILABLE +
             "Esc " + at::DELETE + at::SECOND_PAGE,
         R"("b" Enter "s" Enter "a" Enter Enter Right Enter Enter Esc "d" Enter Down Enter)", "pictures"},
        {"one of two boys picked", TWO_BOYS + "Tap:160,90 Up*5 Enter", TWO_BOYS + "Space Enter Up*5 Enter"},
        {"the other boy picked", TWO_BOYS + "Tap:80,90 Up*5 Enter", TWO_BOYS + "Enter Up*5 Enter"},
        {"a tap beside both boys", TWO_BOYS + "Tap:120,30 Enter Up*5 Enter", TWO_BOYS + "Enter Up*5 Enter"},
        {"a picture printed", BOY_DRAWN + at::PRINT + at::PRINT_SCREEN + at::PRINTER_READY + "Esc",
         BOY_DRAWN + R"("p" Enter Enter Enter Esc)", "", true},
        // Taps on nothing: no change, no bell.
        {"taps on nothing in a menu", "Tap:300,100 Tap:5,5 Tap:200,190 Enter", "Enter"},
        {"a tap below the picture while Zibo is steered", R"(Enter "s" Enter Enter "boy" Enter Tap:100,190 Enter)",
         R"(Enter "s" Enter Enter "boy" Enter Enter)"},
        {"a tap in the caption", BOY_DRAWN + R"("w" Enter "Hi" Tap:20,164 Tap:100,60 Esc)",
         BOY_DRAWN + R"("w" Enter "Hi" Esc)"},
        {"a tap on the name list at another prompt", BOY_DRAWN + R"("s" Enter "a" Enter )" + at::BOY + R"("pic" Enter)",
         BOY_DRAWN + R"("s" Enter "a" Enter "pic" Enter)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tag = std::to_string(n++);
        const Played taps = play("taps-" + tag, c.taps + " Wait:1", c.pictures);
        const Played keys = play("keys-" + tag, c.keys + " Wait:1", c.pictures);
        EXPECT_EQ(taps.status, 0);
        ASSERT_EQ(taps.dump.size(), 16384u);
        EXPECT_TRUE(taps.dump == keys.dump) << "the screens differ";
        EXPECT_EQ(taps.sounds, keys.sounds);
        EXPECT_EQ(taps.files, keys.files);
        // Where the keys print, the sheet is there to compare.
        if (c.prints) {
            EXPECT_EQ(keys.files.count("printed printout-001-page-1.png"), 1u);
        }
    }
}

TEST(Taps, ChooseAPrinterModel) {
    // On program disks of their own: the choice is written to prt.dat.
    std::string chosen[2], screens[2];
    const std::string scripts[2] = {
        R"(Enter "s" Enter )" + at::PRINT + "Tap:40,179 Tap:220,170 Wait:1",
        R"(Enter "s" Enter "p" Enter Space Enter Down Enter Wait:1)",
    };
    for (int i = 0; i < 2; ++i) {
        const fs::path disk = own_program_disk(std::to_string(i));
        const fs::path dump = work_dir() / ("printer-" + std::to_string(i) + ".bin");
        EXPECT_EQ(
            run_program("--program-dir " + disk.string() + " --screen-dump " + dump.string() + " 1", scripts[i]).status,
            0);
        chosen[i] = slurp(disk / "prt.dat");
        screens[i] = slurp(dump);
    }
    EXPECT_EQ(chosen[0], std::string("\x01\x00", 2));
    EXPECT_EQ(chosen[0], chosen[1]);
    EXPECT_TRUE(screens[0] == screens[1]) << "the screens differ";
}

TEST(Taps, KeyScriptsRefuseTapsOffTheScreen) {
    for (const char* bad : {"Tap:320,0", "Tap:0,200", "Tap:1", "Tap:1,", "Tap:,1", "Tap:-1,4", "Tap:1,2,3"}) {
        SCOPED_TRACE(bad);
        const RunResult r = run_program("1", bad);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("bad tap in key script"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run_program("1", "Tap:319,199*3 Tap:0,0").status, 0);
}

}  // namespace
}  // namespace qm::e2e
