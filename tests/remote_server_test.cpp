// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on a real WebDAV server (lighttpd, started in the test's
// own folder) through the libcurl transport: every call, two machines on
// one drive, a server stopped in the middle of a save; and libcurl loaded
// only once a remote drive is used.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "dav_server.h"
#include "platform/curl_transport.h"
#include "platform/files.h"
#include "shell/errors.h"
#include "test_support.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Whether libcurl is mapped into this process.
bool curl_mapped() { return test::slurp("/proc/self/maps").find("libcurl") != std::string::npos; }

// Lets a test act just before a request goes out (another machine's turn,
// the server stopped).
struct HookedTransport : HttpTransport {
    std::unique_ptr<HttpTransport> inner = make_curl_transport({}, 5);
    std::function<void(const http_request&)>* before;
    explicit HookedTransport(std::function<void(const http_request&)>* hook) : before(hook) {}
    http_response exchange(const http_request& r) override {
        if (const auto turn = *before) turn(r);
        return inner->exchange(r);
    }
};

struct RealServer : ::testing::Test {
    test::TempDir dir{"dav"};
    std::unique_ptr<test::DavServer> server;
    std::function<void(const http_request&)> before;
    void SetUp() override {
        if (const std::string why = test::DavServer::missing(test::DavServer::LIGHTTPD); !why.empty())
            GTEST_SKIP() << why;
        server = std::make_unique<test::DavServer>(test::DavServer::LIGHTTPD, dir.path / "server");
        ASSERT_TRUE(server->start()) << test::slurp(dir.path / "server/server.log");
    }
    // Drive B: of files is the server's folder.
    void serve(Files& files) {
        files.set_transport_factory([this](const std::string&) -> std::unique_ptr<HttpTransport> {
            return std::make_unique<HookedTransport>(&before);
        });
        files.set_drive(2, server->url());
    }
    std::string on_server(const std::string& name) const {
        return fs::exists(server->folder() / name) ? test::slurp(server->folder() / name) : "<none>";
    }
};

replace_result save(Files& files, const std::string& name, const std::string& content) {
    return write_replacing(files, name, content.data(), content.size());
}

std::string read(Files& files, const std::string& name) {
    const int h = files.open_read(name);
    if (h < 0) return "<none>";
    std::string out;
    char buf[4096];
    long n = 0;
    while ((n = files.read(h, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    files.close(h);
    return out;
}

TEST_F(RealServer, EveryCallOfTheFileLayerWorksOnIt) {
    Files files("/nonexistent-program-disk");
    serve(files);
    EXPECT_EQ(save(files, "B:Cow.fmp", "a cow"), REPLACE_DONE);
    EXPECT_EQ(on_server("cow.fmp"), "a cow");
    EXPECT_EQ(read(files, "B:COW.fmp"), "a cow");
    EXPECT_TRUE(files.exists("B:cow.fmp"));
    EXPECT_EQ(save(files, "B:cow.fmp", "a bigger cow"), REPLACE_DONE);
    EXPECT_EQ(on_server("cow.fmp"), "a bigger cow");
    // A file put there by hand keeps its spelling.
    std::ofstream(server->folder() / "FARM.FMP") << "by hand";
    EXPECT_EQ(files.find_files(2, "fmp"), (std::vector<std::string>{"COW     ", "FARM    "}));
    EXPECT_EQ(save(files, "B:farm.fmp", "replaced"), REPLACE_DONE);
    EXPECT_EQ(on_server("FARM.FMP"), "replaced");
    EXPECT_FALSE(fs::exists(server->folder() / "farm.fmp"));
    EXPECT_EQ(files.remove("B:cow.fmp"), 0);
    EXPECT_EQ(on_server("cow.fmp"), "<none>");
}

TEST_F(RealServer, AnotherMachinesSaveIsNeverReplacedUnseen) {
    Files one("/nonexistent-program-disk");
    Files two("/nonexistent-program-disk");
    serve(one);
    serve(two);
    // A new name taken by the other machine after this one looked.
    EXPECT_FALSE(one.exists("B:farm.fmp"));
    EXPECT_EQ(save(two, "B:farm.fmp", "two's"), REPLACE_DONE);
    EXPECT_EQ(save(one, "B:farm.fmp", "one's"), REPLACE_TAKEN);
    EXPECT_EQ(on_server("farm.fmp"), "two's");
    // A file changed after this one looked: its ETag is stale.
    EXPECT_TRUE(one.exists("B:farm.fmp"));
    EXPECT_TRUE(two.exists("B:farm.fmp"));
    EXPECT_EQ(save(two, "B:farm.fmp", "two's again"), REPLACE_DONE);
    EXPECT_EQ(save(one, "B:farm.fmp", "one's"), REPLACE_TAKEN);
    EXPECT_EQ(on_server("farm.fmp"), "two's again");
    EXPECT_EQ(one.remove("B:farm.fmp"), -1);
    // Looked at again, the version now there is replaced.
    EXPECT_TRUE(one.exists("B:farm.fmp"));
    EXPECT_EQ(save(one, "B:farm.fmp", "one's"), REPLACE_DONE);
    EXPECT_EQ(on_server("farm.fmp"), "one's");
}

TEST_F(RealServer, AServerStoppedInTheMiddleOfASaveIsWarnedAboutAndAKeyRetries) {
    test::Machine m;
    m.platform.set_video_mode(3);  // warnings to standard output, easy to count
    install_error_handler(m.program);
    Files& files = m.platform.files();
    serve(files);
    EXPECT_FALSE(files.exists("B:farm.fmp"));
    int puts = 0;
    before = [&](const http_request& r) {
        if (r.method != "PUT") return;
        // Gone as the picture is sent; back by the key after the warning.
        if (++puts == 1) server->stop();
        else ASSERT_TRUE(server->start());
    };
    m.script("Space");
    EXPECT_EQ(save(files, "B:farm.fmp", "farm"), REPLACE_DONE);
    EXPECT_EQ(puts, 2);
    EXPECT_EQ(m.platform.script_left(), 0u);
    const std::string out = m.platform.stdout_text();
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = out.find("disk drive", at)) != std::string::npos; ++at) ++warnings;
    EXPECT_EQ(warnings, 1u) << out;
    EXPECT_EQ(on_server("farm.fmp"), "farm");
}

// Whether a process is gone (a zombie no one reaps counts as gone).
bool process_gone(pid_t pid) {
    const std::string stat = test::slurp("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(')');
    return stat.empty() || state == std::string::npos || stat.substr(state + 2, 1) == "Z";
}

// A test process that ends without stopping its server (it aborts, it is
// killed at its time-out) leaves no server behind.
TEST(DavServerProcess, EndsWithTheTestsProcess) {
    if (const std::string why = test::DavServer::missing(test::DavServer::LIGHTTPD); !why.empty()) GTEST_SKIP() << why;
    const test::TempDir dir("dav-orphan");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t test_process = ::fork();
    ASSERT_GE(test_process, 0);
    if (test_process == 0) {
        // The "test": starts a server, tells its pid, and ends at once.
        ::close(pipe_fds[0]);
        auto* server = new test::DavServer(test::DavServer::LIGHTTPD, dir.path / "server");
        const pid_t pid = server->start() ? server->pid() : -1;
        const bool told = ::write(pipe_fds[1], &pid, sizeof pid) == static_cast<ssize_t>(sizeof pid);
        ::_exit(told ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    pid_t server_pid = -1;
    const bool read_it = ::read(pipe_fds[0], &server_pid, sizeof server_pid) == static_cast<ssize_t>(sizeof server_pid);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(test_process, &status, 0);
    ASSERT_TRUE(read_it && server_pid > 0) << test::slurp(dir.path / "server/server.log");
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = process_gone(server_pid);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (!gone) ::kill(server_pid, SIGKILL);
    EXPECT_TRUE(gone) << "the server " << server_pid << " outlived its test";
}

TEST(CurlTransport, IsLoadedOnlyWhenARemoteDriveIsUsed) {
    if (curl_mapped()) GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";
    const test::TempDir dir("local");
    Files files("/nonexistent-program-disk");
    files.set_transport_factory([](const std::string&) { return make_curl_transport({}, 2); });
    files.set_drive(1, dir.path.string());
    EXPECT_EQ(save(files, "A:cow.fmp", "cow"), REPLACE_DONE);
    EXPECT_EQ(files.find_files(1, "fmp").size(), 1u);
    EXPECT_EQ(read(files, "A:cow.fmp"), "cow");
    // A remote drive set but not used loads nothing either.
    files.set_drive(2, "http://127.0.0.1:1/dav/");
    EXPECT_FALSE(curl_mapped());
    EXPECT_FALSE(curl_loaded());
    // Its first use does; nothing answers there.
    EXPECT_TRUE(files.find_files(2, "fmp").empty());
    EXPECT_TRUE(curl_mapped());
    EXPECT_TRUE(curl_loaded());
}

}  // namespace
}  // namespace qm
