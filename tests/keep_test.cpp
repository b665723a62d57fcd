// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "book/book.h"
#include "book/book_file.h"
#include "core/program.h"
#include "picture/picture_file.h"
#include "platform/files.h"
#include "scene/caption.h"
#include "scene/objects.h"
#include "shell/keep.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Another program shares the drives' storage (another tab of the browser):
// while this run makes its recovery file again, the other takes that name,
// and no other name can be kept then. This run must not take the other's
// file for its own afterwards and remove it.
TEST(Keep, ARecoveryNameAnotherProgramTookIsNeverRemovedLater) {
    test::TempDir a("keep");
    test::Machine m;
    Program& p = m.program;
    Files& files = m.platform.files();
    files.set_drive(1, a.path.string());
    p.ui.data_drive = 1;
    set_caption(p.scene, "Hi");
    write_recovery_files(p);
    const fs::path ours = a.path / "kept0001.fmp";
    ASSERT_TRUE(fs::exists(ours));

    // The storage refuses every new name; the page then shows what it
    // holds: the other's file under the name it took, nothing elsewhere.
    files.set_commit_hook([&](const std::vector<std::string>& paths, Files::commit_kind kind) {
        if (kind != Files::COMMIT_NEW) return true;
        if (fs::path(paths[0]) == ours) std::ofstream(ours, std::ios::binary) << "theirs";
        else fs::remove(paths[0]);
        return false;
    });
    set_caption(p.scene, "Hi there");
    write_recovery_files(p);
    ASSERT_EQ(test::slurp(ours), "theirs");

    // Storage works again: the picture is kept under a name of its own.
    files.set_commit_hook({});
    set_caption(p.scene, "Hi again");
    write_recovery_files(p);
    EXPECT_EQ(test::slurp(ours), "theirs");
    EXPECT_TRUE(fs::exists(a.path / "kept0002.fmp"));
}

TEST(Keep, RecoveryNamesAreKeptAndFourDigits) {
    const struct {
        const char* base;
        bool recovery;
    } cases[] = {
        {"KEPT0001", true},   {"kept0042", true},  {"Kept9999", true},  {"KEPT0001  ", true},
        {"KEPT001 ", false},  {"KEPT000A", false}, {"KEPTX001", false}, {"XKEPT001", false},
        {"KEPT00001", false}, {"KEPT", false},     {"", false},         {"KEP00001", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_recovery_name(c.base), c.recovery) << '"' << c.base << '"';
    EXPECT_TRUE(is_recovery_name(recovery_name(1)));
    EXPECT_TRUE(is_recovery_name(recovery_name(9999)));
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

void write_file(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture or a book loaded from a recovery file and then saved: the
// recovery file goes only once the work has landed whole under another
// name, and only while it holds what was loaded.
TEST(Keep, ARecoveryFileIsRemovedOnlyOnceItsWorkIsSavedUnderAnotherName) {
    enum class meanwhile {
        nothing,
        work_undone,
        put_in_the_book,
        file_changed,
        file_removed,
        disk_full,
        target_protected,
        started_anew
    };
    struct Case {
        const char* what;
        bool book;
        const char* loaded;  // the file the work was loaded from, on drive A:
        meanwhile before_save;
        const char* keys;  // at the save's questions
        bool saved;        // mine.fmp / mine.fmb made
        bool kept_stays;
    };
    const Case cases[] = {
        {"picture saved under another name", false, "kept0001", meanwhile::nothing, R"("a" Enter "mine" Enter Space)",
         true, false},
        {"book saved under another name", true, "kept0001", meanwhile::nothing, R"("a" Enter "mine" Enter Space)", true,
         false},
        {"saved under its own name: the save itself", false, "kept0001", meanwhile::nothing,
         R"("a" Enter "KEPT0001" Enter Enter Space)", false, true},
        {"book saved under its own name", true, "kept0001", meanwhile::nothing,
         R"("a" Enter "kept0001" Enter Enter Space)", false, true},
        // The file written holds just what was loaded: still no removal.
        {"unchanged work saved under its own name", false, "kept0001", meanwhile::work_undone,
         R"("a" Enter "KEPT0001" Enter Enter Space)", false, true},
        // The book on hand would lose the page's picture.
        {"a picture the book has as a page", false, "kept0001", meanwhile::put_in_the_book,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"Escape at the drive", false, "kept0001", meanwhile::nothing, "Esc", false, true},
        {"Escape at the name", true, "kept0001", meanwhile::nothing, R"("a" Enter Esc)", false, true},
        {"the disk is full", false, "kept0001", meanwhile::disk_full, R"("a" Enter "mine" Enter Space)", false, true},
        {"the book's disk is full", true, "kept0001", meanwhile::disk_full, R"("a" Enter "mine" Enter Space)", false,
         true},
        {"the name to save under is write-protected", false, "kept0001", meanwhile::target_protected,
         R"("a" Enter "mine" Enter Enter)", false, true},
        {"the recovery file changed since it was loaded", false, "kept0001", meanwhile::file_changed,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"the book's recovery file changed", true, "kept0001", meanwhile::file_changed,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"the recovery file was removed meanwhile", false, "kept0001", meanwhile::file_removed,
         R"("a" Enter "mine" Enter Space)", true, false},
        {"loaded from a file that is no recovery file", false, "cow", meanwhile::nothing,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"a book from a file that is no recovery file", true, "cow", meanwhile::nothing,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"a picture started anew after the load", false, "kept0001", meanwhile::started_anew,
         R"("a" Enter "mine" Enter Space)", true, true},
        {"a book started anew after the load", true, "kept0001", meanwhile::started_anew,
         R"("a" Enter "mine" Enter Space)", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir a("keep");
        test::Machine m;
        Program& p = m.program;
        Files& files = m.platform.files();
        files.set_drive(1, a.path.string());
        p.ui.data_drive = 1;
        const std::string ext = c.book ? "fmb" : "fmp";
        // The work as it was kept: a caption, or a book's title.
        std::vector<std::uint8_t> kept;
        if (c.book) {
            std::strcpy(p.book.current_book.title.data(), "Kept");
            ASSERT_TRUE(current_book_bytes(p, kept));
        } else {
            set_caption(p.scene, "Kept");
            ASSERT_TRUE(current_picture_bytes(p, kept));
        }
        const fs::path recovery = a.path / ("kept0001." + ext);
        write_file(recovery, kept);
        const fs::path loaded = a.path / (std::string(c.loaded) + "." + ext);
        write_file(loaded, kept);
        const std::string loaded_name = "A:" + std::string(c.loaded) + "." + ext;
        if (c.book) {
            make_book_empty(p);
            ASSERT_EQ(read_book_file(p, loaded_name.c_str()), BOOK_FILE_DONE);
            // Work goes on: a longer title.
            std::strcpy(p.book.current_book.title.data(), "Kept and more");
        } else {
            p.scene.caption[0] = '\0';
            ASSERT_EQ(load_picture(p, loaded_name.c_str()), PICTURE_FILE_DONE);
            set_caption(p.scene, "Kept and more");
        }
        const std::vector<std::uint8_t> theirs = bytes_of("someone else's");
        switch (c.before_save) {
        case meanwhile::nothing: break;
        case meanwhile::put_in_the_book:
            p.book.current_book.pages.emplace_back();
            std::strcpy(p.book.current_book.pages.back().name.data(), "KEPT0001");
            break;
        case meanwhile::work_undone:
            if (c.book) std::strcpy(p.book.current_book.title.data(), "Kept");
            else set_caption(p.scene, "Kept");
            break;
        case meanwhile::file_changed: write_file(recovery, theirs); break;
        case meanwhile::file_removed: fs::remove(recovery); break;
        case meanwhile::disk_full: files.fill_disk_after(0); break;
        case meanwhile::target_protected:
            write_file(a.path / ("mine." + ext), theirs);
            fs::permissions(a.path / ("mine." + ext), fs::perms::owner_read);
            break;
        case meanwhile::started_anew:
            if (c.book) {
                make_book_empty(p);
                std::strcpy(p.book.current_book.title.data(), "New");
            } else {
                clear_scene(p);
                set_caption(p.scene, "New");
            }
            break;
        }
        m.script(c.keys);
        if (c.book) save_book(p, 0);
        else save_picture(p);
        EXPECT_EQ(m.platform.script_left(), 0u);
        files.fill_disk_after(-1);
        if (c.before_save == meanwhile::target_protected) {
            EXPECT_EQ(test::slurp(a.path / ("mine." + ext)), "someone else's");
        } else {
            EXPECT_EQ(fs::exists(a.path / ("mine." + ext)), c.saved);
        }
        EXPECT_EQ(fs::exists(recovery), c.kept_stays);
        if (c.before_save == meanwhile::file_changed) {
            EXPECT_EQ(test::slurp(recovery), "someone else's");
        }
        // Saved under its own name, the recovery file holds the save.
        if (!c.saved && c.before_save == meanwhile::nothing && std::string(c.keys).find("0001") != std::string::npos) {
            EXPECT_NE(test::slurp(recovery).find("Kept and more"), std::string::npos);
        }
    }
}

// The start's look for kept work is no access the person asked for: no
// disk is asked for (a fault's count is not moved), no drive's folder made.
TEST(Keep, TheLookForKeptWorkAtStartAsksForNoDiskAndMakesNoFolder) {
    test::TempDir a("keep");
    test::Machine m;
    Files& files = m.platform.files();
    const fs::path later = a.path / "made-when-used";
    files.set_drive(1, later.string(), true);
    files.set_drive(2, a.path.string());
    a.file("kept0001.fmb");
    m.script("Space");
    tell_kept_work(m.program);
    EXPECT_EQ(m.platform.script_left(), 0u);
    EXPECT_FALSE(fs::exists(later));
    EXPECT_EQ(files.accesses(1), 0);
    EXPECT_EQ(files.accesses(2), 0);
}

}  // namespace
}  // namespace qm
