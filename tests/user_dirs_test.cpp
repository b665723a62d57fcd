// SPDX-License-Identifier: GPL-3.0-or-later
// The default folders of the data drives and the printouts, worked out from
// a home folder of the test's own.
#include "platform/user_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(UserDirs, DocumentsLineIsReadAsTheUserDirsFileWritesIt) {
    const std::string home = "/home/kid";
    struct Case {
        const char* text;
        const char* expected;  // nullptr: the file names no usable folder
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/kid/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/home/kid/Dokumente"},  // no final newline
        {"XDG_DOCUMENTS_DIR=\"/srv/school/docs/\"\n", "/srv/school/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", nullptr},  // the home folder: no Documents folder
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"/home/kid\"\n", nullptr},
        {"  XDG_DOCUMENTS_DIR = \"$HOME/My Files\"\n", "/home/kid/My Files"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\"\n", "/home/kid/say \"hi\""},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"Documents\"\n", nullptr},  // relative: ignored
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", nullptr},
        {"XDG_DOCUMENTS_DIRS=\"$HOME/x\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=$HOME/x\n", nullptr},  // no quotes
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n", "/home/kid/Second"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Good\"\nXDG_DOCUMENTS_DIR=\"bad\"\n", "/home/kid/Good"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto dir = parse_documents_dir(c.text, home);
        if (c.expected) {
            ASSERT_TRUE(dir.has_value()) << c.text;
            EXPECT_EQ(*dir, c.expected) << c.text;
        } else {
            EXPECT_FALSE(dir.has_value()) << c.text << " gave " << dir.value_or("");
        }
    }
    // Without a home folder "$HOME" cannot be filled in.
    EXPECT_FALSE(parse_documents_dir("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", "").has_value());
}

struct Home {
    test::TempDir dir{"home"};
    UserEnvironment env;
    Home() { env.home = dir.path.string(); }
    void user_dirs(const fs::path& config, const std::string& text) const {
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }
    std::string at(const std::string& rel) const { return (dir.path / rel).string(); }
};

TEST(UserDirs, AUserDirsFileThatIsNoPlainFileIsPassedOver) {
    // A named pipe nobody writes to once hung the start; a folder or a
    // file over the limit is no user-dirs file either.
    Home h;
    const fs::path config = h.dir.path / ".config";
    fs::create_directories(config);
    ASSERT_EQ(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(documents_dir(h.env), h.at("Documents"));
    fs::remove(config / "user-dirs.dirs");
    fs::create_directories(config / "user-dirs.dirs");
    EXPECT_EQ(documents_dir(h.env), h.at("Documents"));
}

TEST(UserDirs, DocumentsFolderComesFromTheConfigFolderOrIsDocumentsInHome) {
    Home h;
    EXPECT_EQ(documents_dir(h.env), h.at("Documents"));  // no user-dirs file

    h.user_dirs(h.dir.path / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(documents_dir(h.env), h.at("Papers"));

    // An absolute XDG_CONFIG_HOME is where the file is looked for.
    h.user_dirs(h.dir.path / "elsewhere", "XDG_DOCUMENTS_DIR=\"$HOME/Work\"\n");
    h.env.xdg_config_home = h.at("elsewhere");
    EXPECT_EQ(documents_dir(h.env), h.at("Work"));

    // A relative one is ignored: back to $HOME/.config.
    h.env.xdg_config_home = "elsewhere";
    EXPECT_EQ(documents_dir(h.env), h.at("Papers"));

    // A file that names no usable folder leaves $HOME/Documents.
    h.user_dirs(h.dir.path / ".config", "XDG_DOCUMENTS_DIR=\"Papers\"\n");
    EXPECT_EQ(documents_dir(h.env), h.at("Documents"));
}

TEST(UserDirs, DrivesAndPrintoutsAreInDocumentsUnlessAnOlderDriveFolderExists) {
    Home h;
    h.user_dirs(h.dir.path / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(default_drive_dir(h.env, 1), h.at("Docs/Quillmere/A"));
    EXPECT_EQ(default_drive_dir(h.env, 4), h.at("Docs/Quillmere/D"));
    EXPECT_EQ(default_printouts_dir(h.env), h.at("Docs/Quillmere/Printouts"));
    EXPECT_EQ(default_drive_dir(h.env, 0), "");
    EXPECT_EQ(default_drive_dir(h.env, 5), "");

    // Pictures already kept in the older place stay found, drive by drive.
    fs::create_directories(h.dir.path / ".local/share/quillmere/B");
    EXPECT_EQ(default_drive_dir(h.env, 1), h.at("Docs/Quillmere/A"));
    EXPECT_EQ(default_drive_dir(h.env, 2), h.at(".local/share/quillmere/B"));

    // The older place under an absolute XDG_DATA_HOME; a relative one is ignored.
    fs::create_directories(h.dir.path / "data/quillmere/C");
    h.env.xdg_data_home = h.at("data");
    EXPECT_EQ(default_drive_dir(h.env, 3), h.at("data/quillmere/C"));
    EXPECT_EQ(default_drive_dir(h.env, 2), h.at("Docs/Quillmere/B"));
    h.env.xdg_data_home = "data";
    EXPECT_EQ(default_drive_dir(h.env, 2), h.at(".local/share/quillmere/B"));
    EXPECT_EQ(default_drive_dir(h.env, 3), h.at("Docs/Quillmere/C"));

    // A file named like an older drive folder is not one.
    std::ofstream(h.dir.path / ".local/share/quillmere/D") << "x";
    EXPECT_EQ(default_drive_dir(h.env, 4), h.at("Docs/Quillmere/D"));
}

TEST(UserDirs, SettingsLiveInTheConfigFolder) {
    UserEnvironment env;
    env.home = "/home/kid";
    EXPECT_EQ(user_config_dir(env), "/home/kid/.config/quillmere");
    env.xdg_config_home = "/etc/kid";
    EXPECT_EQ(user_config_dir(env), "/etc/kid/quillmere");
    env.xdg_config_home = "etc/kid";  // relative: ignored
    EXPECT_EQ(user_config_dir(env), "/home/kid/.config/quillmere");
}

TEST(UserDirs, WithoutAHomeFolderThereAreNoDefaultFolders) {
    UserEnvironment env;
    env.xdg_config_home = "relative";
    env.xdg_data_home = "relative";
    EXPECT_EQ(documents_dir(env), "");
    EXPECT_EQ(default_drive_dir(env, 1), "");
    EXPECT_EQ(default_printouts_dir(env), "");
    EXPECT_EQ(user_config_dir(env), "");
}

TEST(UserDirs, MakeDirsMakesTheParentsToo) {
    test::TempDir dir("make");
    const std::string deep = (dir.path / "Documents/Quillmere/A").string();
    EXPECT_TRUE(make_dirs(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(make_dirs(deep));  // already there
    dir.file("plain");
    EXPECT_FALSE(make_dirs((dir.path / "plain/A").string()));
    EXPECT_FALSE(make_dirs(""));
}

}  // namespace
}  // namespace qm
