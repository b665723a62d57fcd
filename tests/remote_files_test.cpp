// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer with a drive on a WebDAV server (a folder in memory that
// checks the conditions as a careful server does): every call of Files
// works on it, names keep the server's spelling, a save replaces only the
// version last seen, and an unreachable server is a drive without its disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_dav.h"
#include "platform/files.h"
#include "platform/webdav_drive.h"

namespace {

using qm::Files;
using qm::test::FakeDav;

struct RemoteFiles : ::testing::Test {
    Files files{"/nonexistent-program-disk"};
    FakeDav dav;
    int warnings = 0;
    // What the warning's key does: true tries again.
    std::function<bool()> on_warning = [] { return false; };
    void SetUp() override {
        dav.serve(files, 2);
        files.set_error_handler([this](int error) {
            EXPECT_EQ(error, qm::ERROR_DISK);
            ++warnings;
            return on_warning();
        });
    }
    qm::replace_result save(const std::string& name, const std::string& content, bool only_new = false) {
        return only_new ? qm::write_new(files, name, content.data(), content.size())
                        : qm::write_replacing(files, name, content.data(), content.size());
    }
    std::string read(const std::string& name) {
        const int h = files.open_read(name);
        if (h < 0) return "<none>";
        std::string out;
        char buf[3];
        long n = 0;
        while ((n = files.read(h, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        EXPECT_EQ(files.close(h), 0);
        return out;
    }
};

TEST_F(RemoteFiles, EveryCallWorksOnAServersFolder) {
    EXPECT_TRUE(files.is_remote(2));
    EXPECT_FALSE(files.is_remote(1));
    EXPECT_EQ(save("B:Cow.fmp", "cow one"), qm::REPLACE_DONE);
    // New names are written in small letters.
    EXPECT_EQ(dav.content("cow.fmp"), "cow one");
    EXPECT_EQ(read("b:COW.FMP"), "cow one");
    EXPECT_TRUE(files.exists("B:cow.fmp"));
    EXPECT_TRUE(files.writable("B:cow.fmp"));
    EXPECT_TRUE(files.name_taken("B:cow.fmp"));
    EXPECT_FALSE(files.exists("B:pig.fmp"));
    EXPECT_EQ(save("B:cow.fmp", "cow two"), qm::REPLACE_DONE);
    EXPECT_EQ(dav.content("cow.fmp"), "cow two");
    dav.put("zoo.sfp", "z");
    dav.put("long-name.fmp", "l");
    EXPECT_EQ(files.find_files(2, "FMP"), (std::vector<std::string>{"COW     "}));
    EXPECT_EQ(files.peek_files(2, {"fmp", "sfp"}), (std::vector<std::string>{"COW     ", "ZOO     "}));
    EXPECT_EQ(files.remove("B:cow.fmp"), 0);
    EXPECT_EQ(dav.content("cow.fmp"), "<none>");
    EXPECT_EQ(files.remove("B:cow.fmp"), -1);
    // Files made in place arrive when they are closed.
    const int h = files.create("B:notes.txt");
    ASSERT_GE(h, 0);
    EXPECT_EQ(files.write(h, "abc", 3), 3);
    EXPECT_EQ(dav.content("notes.txt"), "<none>");
    EXPECT_EQ(files.close(h), 0);
    EXPECT_EQ(dav.content("notes.txt"), "abc");
    // A temporary file that never takes its name sends nothing.
    const int t = files.create_temp("B:lost.fmp");
    ASSERT_GE(t, 0);
    EXPECT_EQ(files.write(t, "x", 1), 1);
    EXPECT_EQ(files.close(t), 0);
    EXPECT_EQ(dav.content("lost.fmp"), "<none>");
    // Nothing is written into a server's file in place.
    EXPECT_EQ(files.open_update("B:notes.txt"), -1);
    EXPECT_EQ(warnings, 0);
}

TEST_F(RemoteFiles, NamesMatchTheServersSpellingWithoutRegardToCase) {
    dav.put("FARM.FMP", "uploaded by hand");
    EXPECT_EQ(files.find_files(2, "fmp"), (std::vector<std::string>{"FARM    "}));
    EXPECT_EQ(read("B:farm.fmp"), "uploaded by hand");
    EXPECT_TRUE(files.writable("B:Farm.fmp"));
    EXPECT_EQ(save("B:farm.fmp", "replaced"), qm::REPLACE_DONE);
    EXPECT_EQ(dav.content("FARM.FMP"), "replaced");
    // A new file under the same name in other letters is never made.
    EXPECT_EQ(save("B:FaRm.fmp", "new", true), qm::REPLACE_NOT_CREATED);
    EXPECT_EQ(dav.files.size(), 1U);
}

// Another machine's save between this one's look and its write.
TEST_F(RemoteFiles, ASaveReplacesOnlyTheVersionLastSeen) {
    const struct {
        const char* what;
        bool there_before;  // the name on the server when it is looked at
        bool only_new;
    } cases[] = {
        {"a new name taken meanwhile", false, false},
        {"a new name taken meanwhile, only new", false, true},
        {"a file changed after it was looked at", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dav.files.clear();
        if (c.there_before) dav.put("farm.fmp", "first");
        files.exists("B:farm.fmp");
        dav.put("farm.fmp", "another machine's");
        EXPECT_EQ(save("B:farm.fmp", "mine", c.only_new), c.only_new ? qm::REPLACE_NOT_CREATED : qm::REPLACE_TAKEN);
        EXPECT_EQ(dav.content("farm.fmp"), "another machine's");
        // Looked at again, the version now there is the one replaced.
        if (!c.only_new) {
            EXPECT_TRUE(files.exists("B:farm.fmp"));
            EXPECT_EQ(save("B:farm.fmp", "mine"), qm::REPLACE_DONE);
            EXPECT_EQ(dav.content("farm.fmp"), "mine");
        }
    }
    // The same race inside write_new, after its own look.
    dav.files.clear();
    dav.before = [&](const qm::http_request& r) {
        if (r.method == "PUT") {
            dav.put("hen.fmp", "theirs");
            dav.before = nullptr;
        }
    };
    EXPECT_EQ(save("B:hen.fmp", "mine", true), qm::REPLACE_TAKEN);
    EXPECT_EQ(dav.content("hen.fmp"), "theirs");
    // A removal removes only the version seen.
    EXPECT_TRUE(files.exists("B:hen.fmp"));
    dav.put("hen.fmp", "changed again");
    EXPECT_EQ(files.remove("B:hen.fmp"), -1);
    EXPECT_EQ(dav.content("hen.fmp"), "changed again");
}

TEST_F(RemoteFiles, AServerThatCannotBeReachedIsADriveWithoutItsDisk) {
    // Each answer is tried once, warned about, and tried again after the
    // warning's key; the server is back by the second try.
    const struct {
        int status;
        bool warned;
    } cases[] = {{-1, true}, {423, true}, {503, true}, {500, true}, {403, false}, {401, false}, {400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        dav.files.clear();
        EXPECT_FALSE(files.exists("B:cow.fmp"));
        warnings = 0;
        dav.fail_with = c.status;
        on_warning = [&] {
            dav.fail_with = 0;
            return true;
        };
        const qm::replace_result saved = save("B:cow.fmp", "cow");
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
        EXPECT_EQ(saved, c.warned ? qm::REPLACE_DONE : qm::REPLACE_FAILED);
        EXPECT_EQ(dav.content("cow.fmp"), c.warned ? "cow" : "<none>");
        dav.fail_with = 0;
    }
    // Given up at the warning, nothing is saved and every call fails.
    dav.put("cow.fmp", "cow");
    dav.fail_with = -1;
    warnings = 0;
    on_warning = [] { return false; };
    EXPECT_EQ(save("B:pig.fmp", "pig"), qm::REPLACE_FAILED);
    EXPECT_EQ(read("B:cow.fmp"), "<none>");
    EXPECT_FALSE(files.exists("B:cow.fmp"));
    EXPECT_TRUE(files.find_files(2, "fmp").empty());
    EXPECT_EQ(files.remove("B:cow.fmp"), -1);
    EXPECT_EQ(warnings, 5);
    dav.fail_with = 0;
    EXPECT_EQ(dav.content("pig.fmp"), "<none>");
    EXPECT_EQ(dav.content("cow.fmp"), "cow");
    // A look nobody asked for warns about nothing and counts no access.
    dav.fail_with = -1;
    const long before = files.accesses(2);
    EXPECT_TRUE(files.peek_files(2, {"fmp"}).empty());
    EXPECT_EQ(files.accesses(2), before);
    EXPECT_EQ(warnings, 5);
}

TEST_F(RemoteFiles, WithoutATransportTheDriveHasNoDisk) {
    Files bare("/nonexistent-program-disk");
    int warned = 0;
    bare.set_error_handler([&](int) { return ++warned < 2; });
    bare.set_drive(3, "https://school.example/3b");
    EXPECT_TRUE(bare.find_files(3, "fmp").empty());
    EXPECT_EQ(warned, 2);
    EXPECT_TRUE(bare.peek_files(3, {"fmp"}).empty());
}

TEST_F(RemoteFiles, FilesAreHeldWithinTheDrivesBound) {
    const int t = files.create_temp("B:big.fmp");
    ASSERT_GE(t, 0);
    const std::vector<char> chunk(qm::REMOTE_FILE_BYTES / 2, 'x');
    EXPECT_EQ(files.write(t, chunk.data(), chunk.size()), static_cast<long>(chunk.size()));
    EXPECT_EQ(files.write(t, chunk.data(), chunk.size()), static_cast<long>(chunk.size()));
    EXPECT_EQ(files.write(t, "y", 1), -1);
    EXPECT_EQ(files.place_new(t, "B:big.fmp"), 0);
    EXPECT_EQ(dav.files["big.fmp"].bytes.size(), qm::REMOTE_FILE_BYTES);
}

}  // namespace
