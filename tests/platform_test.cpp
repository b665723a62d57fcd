#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files.h"
#include "platform/key_script.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

TEST(DosNames, FollowDosRules) {
    struct Case { const char* name; bool ok; int drive; const char* base; const char* ext; };
    const Case cases[] = {
        {"letters.cap", true, 0, "letters", "cap"},
        {"a:pointer.dat", true, 1, "pointer", "dat"},
        {"C:CAT     .fmp", true, 3, "CAT", "fmp"},
        {"B:verylongname.fmpx", true, 2, "verylong", "fmp"},
        {"../etc/passwd", false, 0, "", ""},
        {"a:..\\x.fmp", false, 0, "", ""},
        {"a:sub/x.fmp", false, 0, "", ""},
        {"a:.fmp", false, 0, "", ""},
        {"a:        .fmp", false, 0, "", ""},
        {"a:x.y.z", false, 0, "", ""},
        {"a:c*t.fmp", false, 0, "", ""},
        {"a:ca\tt.fmp", false, 0, "", ""},
        {"a:my cat.fmp", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        int drive = -1;
        std::string base, ext;
        EXPECT_EQ(parse_dos_name(c.name, drive, base, ext), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(drive, c.drive) << c.name;
            EXPECT_EQ(base, c.base) << c.name;
            EXPECT_EQ(ext, c.ext) << c.name;
        }
    }
}

TEST(Files, DrivesAreDirectoriesWithDosNames) {
    TempDir program("program"), a("a");
    program.file("LETTERS.CAP", "caps");
    Files files(program.path.string());
    files.set_drive(1, a.path.string());
    char buf[16] = {};
    int h = files.open_read("letters.cap");  // matched without regard to case
    ASSERT_GT(h, 0);
    EXPECT_EQ(files.read(h, buf, sizeof buf), 4);
    EXPECT_EQ(files.close(h), 0);
    EXPECT_EQ(files.open_read("a:letters.cap"), -1);  // another drive
    EXPECT_EQ(files.open_read("c:letters.cap"), -1);  // a drive without a disk
    int w = files.create("A:CAT     .FMP");
    ASSERT_GT(w, 0);
    EXPECT_EQ(files.write(w, "abc", 3), 3);
    EXPECT_EQ(files.close(w), 0);
    EXPECT_TRUE(fs::exists(a.path / "cat.fmp"));
    EXPECT_GT(files.open_read("a:Cat.fmp"), 0);
    EXPECT_EQ(files.create("a:../escape.fmp"), -1);
    EXPECT_FALSE(fs::exists(a.path.parent_path() / "escape.fmp"));
}

TEST(Files, FindFilesListsOrdinaryFilesAsPaddedNames) {
    TempDir a("a");
    a.file("cat.fmp");
    a.file("Barn2.FMP");
    a.file("toolongname.fmp");
    a.file("other.sfp");
    a.file(".hidden.fmp");
    fs::create_directories(a.path / "dir.fmp");
    Files files(".");
    files.set_drive(1, a.path.string());
    auto found = files.find_files(1, "fmp");
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), (std::set<std::string>{"CAT     ", "BARN2   "}));
    EXPECT_TRUE(files.find_files(2, "fmp").empty());
}

TEST(KeyScript, ParsesEveryTokenForm) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(parse_key_script("\"a\\\"b\" -- comment \"ignored\"\n Up*2 #7 Wait:3 F10 Space*0", items, error))
        << error;
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].codes, (std::vector<std::uint8_t>{'a'}));
    EXPECT_EQ(items[1].codes, (std::vector<std::uint8_t>{'"'}));
    EXPECT_EQ(items[3].codes, (std::vector<std::uint8_t>{0, 72}));
    EXPECT_EQ(items[4].codes, (std::vector<std::uint8_t>{0, 72}));
    EXPECT_EQ(items[5].codes, (std::vector<std::uint8_t>{7}));
    EXPECT_TRUE(items[6].codes.empty());
    EXPECT_EQ(items[6].wait_ms, 3000);
    EXPECT_EQ(items[7].codes, (std::vector<std::uint8_t>{0, 68}));
    for (const char* bad : {"\"open", "Foo", "#256", "Wait:x", "Up*"}) {
        items.clear();
        EXPECT_FALSE(parse_key_script(bad, items, error)) << bad;
    }
}

TEST(KeyScript, WaitHoldsBackTheNextKey) {
    test::Machine m;
    m.script("\"a\" Wait:2 \"b\"");
    const auto start = m.platform.clock_ms();
    EXPECT_EQ(m.platform.read_key(), 'a');
    EXPECT_EQ(m.platform.clock_ms(), start);
    EXPECT_FALSE(m.platform.key_waiting(false));
    EXPECT_FALSE(m.platform.key_waiting(true));  // a tenth of a second passes
    EXPECT_EQ(m.platform.read_key(), 'b');
    EXPECT_EQ(m.platform.clock_ms() - start, 2000);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(DeviceErrors, AMissingDiskOrPrinterAsksTheHandlerAndRetries) {
    test::Machine m;
    const TempDir temp("device-errors");
    const fs::path dir = temp.path;
    m.platform.files().set_drive(1, (dir / "A").string());
    std::vector<int> classes;
    m.platform.set_device_error_handler([&](int error_class) {
        classes.push_back(error_class);
        if (error_class == 0) fs::create_directories(dir / "A");  // the disk goes in
        if (error_class == 1) m.platform.set_printer_path((dir / "printer.out").string());  // switched on
        return true;
    });
    const int handle = m.platform.files().create("a:cat.fmp");
    EXPECT_GT(handle, 0);
    m.platform.files().close(handle);
    m.platform.set_printer_path((dir / "no-such-folder" / "printer").string());
    EXPECT_TRUE(m.platform.printer_out('x'));
    EXPECT_EQ(classes, (std::vector<int>{0, 1}));
    // Without a handler the access simply fails.
    m.platform.set_device_error_handler(nullptr);
    m.platform.files().set_drive(2, (dir / "B").string());
    EXPECT_EQ(m.platform.files().open_read("b:cat.fmp"), -1);
}

}  // namespace
}  // namespace qm
