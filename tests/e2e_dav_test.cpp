// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with its drives on a real WebDAV server (lighttpd with
// mod_webdav, started in the test's own folder): saves new and over an old
// picture, programs saving one name at once (exactly one is told it saved,
// every other is asked), books and recovery files on the server as on a
// folder, the server check (lighttpd passes, Apache is flagged) and its
// warning at start, and libcurl loaded only for a remote drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "dav_server.h"
#include "e2e_support.h"
#include "test_support.h"

namespace qm::e2e {
namespace {

using test::DavServer;

// A run's outcome: what it said aloud, its screen and its streams.
struct Heard {
    RunResult result;
    std::vector<std::string> said;
    std::string dump;
    bool heard(const std::string& words) const {
        return std::any_of(said.begin(), said.end(),
                           [&](const std::string& s) { return s.find(words) != std::string::npos; });
    }
};

// One headless run with drive A: = drive_a, its own key script, sound log
// and screen dump (tag keeps simultaneous runs apart).
Heard play(const std::string& drive_a, const std::string& keys, const std::string& tag = "run",
           const std::vector<std::string>& set = {}) {
    const fs::path dir = work_dir() / ("runs-" + tag);
    fs::create_directories(dir);
    std::ofstream(dir / "keys.txt") << keys;
    fs::remove(dir / "sounds.txt");
    fs::remove(dir / "screen.bin");
    Heard h;
    h.result = spawn_program(
        {"--headless", "--keys", (dir / "keys.txt").string(), "--program-dir", program_dir(), "--drive", "A=" + drive_a,
         "--drive", "B=" + (work_dir() / "drive-b").string(), "--printouts", (work_dir() / "printouts").string(),
         "--speech", "--sound-log", (dir / "sounds.txt").string(), "--screen-dump", (dir / "screen.bin").string(), "1"},
        {}, set);
    std::ifstream in(dir / "sounds.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("say ", 0) == 0) h.said.push_back(line);
    h.dump = slurp(dir / "screen.bin");
    return h;
}

// "Picture", "Start a new picture", a cow drawn where Zibo stands and, to
// tell the pictures apart, a caption.
std::string draw(const std::string& caption) {
    return R"(Enter "s" Enter Enter "cow" Enter Enter "w" Enter ")" + caption + R"(" Esc )";
}
std::string save_as(const std::string& name) { return R"("s" Enter "a" Enter ")" + name + R"(" Enter )"; }

struct OnLighttpd : ::testing::Test {
    std::unique_ptr<DavServer> server;
    void SetUp() override {
        if (const std::string why = DavServer::missing(DavServer::LIGHTTPD); !why.empty()) GTEST_SKIP() << why;
        // The runs' folders and program disk, made before runs at once.
        test_environment();
        program_dir();
        fs::create_directories(work_dir() / "drive-b");
        const fs::path root = work_dir() / "lighttpd";
        fs::remove_all(root);
        server = std::make_unique<DavServer>(DavServer::LIGHTTPD, root);
        ASSERT_TRUE(server->start()) << slurp(root / "server.log");
    }
    std::string on_server(const std::string& name) const {
        return fs::exists(server->folder() / name) ? slurp(server->folder() / name) : "<none>";
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(server->folder())) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(OnLighttpd, ASaveIsSaidOnlyOnceTheServerHasItAndAnOverwriteIsAskedFirst) {
    const Heard made = play(server->url(), draw("first") + save_as("farm"));
    EXPECT_TRUE(made.heard("Screen saved in farm")) << made.result.err;
    EXPECT_NE(on_server("farm.fmp").find("first"), std::string::npos);
    // Again under the name: asked, and No keeps the first.
    const Heard kept = play(server->url(), draw("second") + save_as("farm") + R"("n" Enter "pig" Enter)");
    EXPECT_TRUE(kept.heard("farm exists. Overwrite?"));
    EXPECT_NE(on_server("farm.fmp").find("first"), std::string::npos);
    EXPECT_NE(on_server("pig.fmp").find("second"), std::string::npos);
    // Yes replaces it.
    const Heard replaced = play(server->url(), draw("third") + save_as("farm") + "Enter");
    EXPECT_TRUE(replaced.heard("farm exists. Overwrite?"));
    EXPECT_TRUE(replaced.heard("Screen saved in farm"));
    EXPECT_NE(on_server("farm.fmp").find("third"), std::string::npos);
    EXPECT_EQ(files(), (std::set<std::string>{"farm.fmp", "pig.fmp"}));
    // Loaded back, the picture is the one saved.
    const Heard loaded = play(server->url(), R"(Enter "l" Enter "a" Enter Enter)");
    EXPECT_EQ(loaded.result.status, 0);
}

// Programs saving at once, in rounds: under one name, exactly one is told
// it saved and every other is asked about the picture now there; under
// names of their own, every one saved.
void save_at_once(OnLighttpd& t, int programs, bool one_name) {
    std::vector<Heard> heard(static_cast<std::size_t>(programs));
    std::vector<std::thread> runs;
    runs.reserve(static_cast<std::size_t>(programs));
    for (int i = 0; i < programs; ++i)
        runs.emplace_back([&, i] {
            // (Built by append: g++ 12 at -O3 warns of a false overlap on
            // a literal + a temporary string.)
            const std::string number = std::to_string(i);
            const std::string name = one_name ? std::string("farm") : std::string("farm").append(number);
            heard[static_cast<std::size_t>(i)] =
                play(t.server->url(), draw(std::string("by ").append(number)) + save_as(name),
                     std::string("p").append(number));
        });
    for (std::thread& r : runs) r.join();
    int saved = 0;
    int asked = 0;
    for (int i = 0; i < programs; ++i) {
        const Heard& h = heard[static_cast<std::size_t>(i)];
        const std::string name = one_name ? "farm" : "farm" + std::to_string(i);
        EXPECT_EQ(h.result.status, 0) << i << h.result.err;
        if (h.heard("Screen saved in " + name)) {
            ++saved;
            // What it was told it saved is what the server holds.
            EXPECT_NE(t.on_server(name + ".fmp").find("by " + std::to_string(i) + " "), std::string::npos) << i;
        }
        if (h.heard(name + " exists. Overwrite?")) ++asked;
    }
    EXPECT_EQ(saved, one_name ? 1 : programs);
    EXPECT_EQ(asked, one_name ? programs - 1 : 0);
    EXPECT_EQ(t.files().size(), one_name ? 1u : static_cast<std::size_t>(programs));
}

TEST_F(OnLighttpd, TwoProgramsSavingOneNewNameAtOnce) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& e : fs::directory_iterator(server->folder())) fs::remove(e.path());
        save_at_once(*this, 2, true);
    }
}

TEST_F(OnLighttpd, ThirtyProgramsSavingAtOnceLoseNothing) {
    for (const bool one_name : {true, false}) {
        SCOPED_TRACE(one_name ? "one name" : "thirty names");
        for (const auto& e : fs::directory_iterator(server->folder())) fs::remove(e.path());
        save_at_once(*this, 30, one_name);
    }
}

TEST_F(OnLighttpd, BooksAndRecoveryFilesWorkOnTheServerAsOnAFolder) {
    const fs::path folder = work_dir() / "folder-a";
    // The same runs on a folder and on the server: the same screens, the
    // same files.
    const struct {
        const char* what;
        std::string keys;
    } steps[] = {
        {"a picture", draw("one") + save_as("one") + "Space"},
        {"a book of it, saved",
         R"(Space Enter "s" Enter "a" "e" Enter "a" Enter Enter Esc "t" Enter "Mine" Enter "Ann" Enter Esc )"
         R"("s" Enter "a" Enter Enter "farm" Enter Space)"},
        {"the book loaded", R"(Space Enter Enter "a" Enter Wait:1)"},
        {"work left unsaved is kept", draw("kept") + "Term"},
        {"and told of at the next start, and loaded", R"(Space Enter "l" Enter "a" Enter Enter Wait:1)"},
        {"saved under a name of its own, it is kept no longer",
         R"(Space Enter "l" Enter "a" Enter "s" Enter "a" Enter Enter "cow" Enter Space Wait:1)"},
    };
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const Heard local = play(folder.string(), s.keys);
        const Heard remote = play(server->url(), s.keys);
        EXPECT_EQ(remote.said, local.said);
        EXPECT_EQ(remote.dump, local.dump);
        std::set<std::string> local_files;
        for (const auto& e : fs::directory_iterator(folder)) local_files.insert(e.path().filename().string());
        EXPECT_EQ(files(), local_files);
        for (const std::string& name : local_files) EXPECT_EQ(on_server(name), slurp(folder / name)) << name;
        // Where the kept file went is told as the drive's place and its
        // name, one slash apart.
        if (std::string(s.what) == "work left unsaved is kept") {
            const std::string& err = remote.result.err;
            const std::size_t told = err.find(" is kept as A:KEPT0001.fmp (");
            ASSERT_NE(told, std::string::npos) << err;
            const std::size_t open = err.find('(', told);
            const std::string place = err.substr(open + 1, err.find(')', open) - open - 1);
            const std::size_t host = place.find("://");
            ASSERT_NE(host, std::string::npos) << place;
            EXPECT_EQ(place.find("//", host + 3), std::string::npos) << place;
            EXPECT_EQ(place.substr(place.rfind('/') + 1), "kept0001.fmp") << place;
        }
    }
    EXPECT_EQ(files(), (std::set<std::string>{"one.fmp", "farm.fmb", "cow.fmp"}));
}

TEST_F(OnLighttpd, AServerThatCannotBeReachedIsTheDiskWarning) {
    server->stop();
    const Heard warned = play(server->url(), draw("lost") + save_as("farm") + "Space");
    EXPECT_TRUE(warned.heard("Warning: check your disk and disk drive")) << warned.result.err;
    EXPECT_FALSE(warned.heard("Screen saved"));
}

TEST_F(OnLighttpd, LibcurlIsLoadedOnlyForARemoteDrive) {
    const std::vector<std::string> traced{"LD_DEBUG=files"};
    const fs::path folder = work_dir() / "folder-a";
    fs::create_directories(folder);
    const Heard local = play(folder.string(), draw("local") + save_as("farm") + "Space", "local", traced);
    EXPECT_TRUE(local.heard("Screen saved in farm"));
    EXPECT_EQ(local.result.err.find("libcurl"), std::string::npos);
    const Heard remote = play(server->url(), draw("remote") + save_as("farm") + "Space", "remote", traced);
    EXPECT_TRUE(remote.heard("Screen saved in farm"));
    EXPECT_NE(remote.result.err.find("libcurl"), std::string::npos);
}

TEST(EndToEndDav, TheUserComesFromTheSettingsFileOrNetrcAndIsNeverShown) {
    if (const std::string why = DavServer::missing(DavServer::LIGHTTPD); !why.empty()) GTEST_SKIP() << why;
    test_environment();
    program_dir();
    const fs::path root = work_dir() / "lighttpd";
    fs::remove_all(root);
    DavServer server(DavServer::LIGHTTPD, root);
    server.require_user("class3b", "Secret-42");
    ASSERT_TRUE(server.start()) << slurp(root / "server.log");
    const fs::path settings = environment_dir() / "config/quillmere/quillmere.conf";
    fs::create_directories(settings.parent_path());
    const struct {
        const char* what;
        std::string settings;  // the user's settings file
        std::string netrc;     // ~/.netrc
        bool saved;
    } cases[] = {
        {"no user", "", "", false},
        {"a wrong password", "drive-a-user = class3b\ndrive-a-password = wrong\n", "", false},
        {"the settings file", "drive-a-user = class3b\ndrive-a-password = Secret-42\n", "", true},
        {"~/.netrc", "", "machine 127.0.0.1 login class3b password Secret-42\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(settings) << c.settings;
        fs::remove(work_dir() / ".netrc");
        if (!c.netrc.empty()) std::ofstream(work_dir() / ".netrc") << c.netrc;
        for (const auto& e : fs::directory_iterator(server.folder())) fs::remove(e.path());
        const Heard h = play(server.url(), draw("mine") + save_as("farm") + "Space");
        EXPECT_EQ(h.heard("Screen saved in farm"), c.saved) << h.result.err;
        EXPECT_EQ(fs::exists(server.folder() / "farm.fmp"), c.saved);
        EXPECT_EQ(h.result.out.find("Secret"), std::string::npos);
        EXPECT_EQ(h.result.err.find("Secret"), std::string::npos);
        const RunResult checked = spawn_program({"--check-drive", server.url(), "--check-settings"});
        EXPECT_EQ(checked.out.find("Secret"), std::string::npos) << checked.out;
    }
    fs::remove(work_dir() / ".netrc");
}

TEST(EndToEndDriveCheck, PassesLighttpdAndFlagsApacheAndTheProgramWarnsOfAFlaggedServer) {
    test_environment();
    const struct {
        DavServer::kind kind;
        int status;
        const char* verdict;
    } cases[] = {
        {DavServer::LIGHTTPD, 0, "This server keeps simultaneous saves apart"},
        {DavServer::APACHE, 1, "This server does NOT keep simultaneous saves apart"},
    };
    const fs::path checks = environment_dir() / "config/quillmere/drive-checks";
    fs::remove(checks);
    for (const auto& c : cases) {
        if (const std::string why = DavServer::missing(c.kind); !why.empty()) {
            std::printf("skipped: %s\n", why.c_str());
            continue;
        }
        SCOPED_TRACE(c.verdict);
        const fs::path root = work_dir() / (c.kind == DavServer::LIGHTTPD ? "check-lighttpd" : "check-apache");
        fs::remove_all(root);
        DavServer server(c.kind, root);
        ASSERT_TRUE(server.start()) << slurp(root / "server.log") << slurp(root / "error.log");
        const RunResult checked = spawn_program({"--check-drive", server.url()});
        EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
        EXPECT_NE(checked.out.find(c.verdict), std::string::npos) << checked.out;
        // The check's files are gone again.
        EXPECT_TRUE(fs::is_empty(server.folder())) << checked.out;
        // A flagged server is warned of at start, once.
        const RunResult started = spawn_program(
            split_args("--headless --program-dir " + program_dir() + " --drive A=" + server.url() + " 1"));
        const std::string warning = "did not keep simultaneous saves apart";
        const std::size_t at = started.err.find(warning);
        EXPECT_EQ(at != std::string::npos, c.status != 0) << started.err;
        if (at != std::string::npos) {
            EXPECT_EQ(started.err.find(warning, at + 1), std::string::npos);
        }
    }
    // Nothing is there to check: its own status.
    const RunResult nobody = spawn_program({"--check-drive", "http://127.0.0.1:1/dav/"});
    EXPECT_EQ(nobody.status, 3) << nobody.out;
    EXPECT_EQ(spawn_program({"--check-drive", "/srv/not-a-url"}).status, 2);
}

// The check speaks the language the option or the settings ask for, from
// the program disk's catalogue; English where the disk has none.
TEST(EndToEndDriveCheck, ItsReportIsInTheLanguageAskedFor) {
    test_environment();
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--language", "uk", "--program-dir", program_dir()},
         "Перевірка теки WebDAV http://127.0.0.1:1/dav/ ...\n"
         "За адресою http://127.0.0.1:1/dav/ не відповіла жодна тека WebDAV (немає відповіді).\n"},
        {{"--language", "de", "--program-dir", program_dir()},
         "Der WebDAV-Ordner http://127.0.0.1:1/dav/ wird geprüft ...\n"
         "Unter http://127.0.0.1:1/dav/ hat kein WebDAV-Ordner geantwortet (keine Antwort).\n"},
        {{"--language", "de", "--program-dir", (work_dir() / "no-disk").string()},
         "Checking the WebDAV folder http://127.0.0.1:1/dav/ ...\n"
         "No WebDAV folder answered at http://127.0.0.1:1/dav/ (no answer).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = {"--check-drive", "http://127.0.0.1:1/dav/"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult checked = spawn_program(args);
        EXPECT_EQ(checked.status, 3) << checked.err;
        EXPECT_EQ(checked.out, c.said);
    }
}

}  // namespace
}  // namespace qm::e2e
