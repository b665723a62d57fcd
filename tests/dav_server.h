// SPDX-License-Identifier: GPL-3.0-or-later
// A real WebDAV server for a test, in the test's own folder: lighttpd with
// mod_webdav (the server that keeps simultaneous saves apart) or Apache's
// mod_dav (the one that does not), on a free port of 127.0.0.1, started in
// the foreground and ended by its process id, or with the test's process. A machine without the server
// skips the test that asks for it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace qm::test {

class DavServer {
public:
    enum kind { LIGHTTPD, APACHE };
    // root: the test's folder for the server (its configuration, its log
    // and the shared folder, dav/ under www/).
    DavServer(kind k, std::filesystem::path root) : kind_(k), root_(std::move(root)) {}
    ~DavServer() { stop(); }
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    // Empty when the server can run here; else why not.
    static std::string missing(kind k) {
        if (k == LIGHTTPD)
            return std::filesystem::exists("/usr/sbin/lighttpd") &&
                           std::filesystem::exists("/usr/lib/lighttpd/mod_webdav.so")
                       ? ""
                       : "lighttpd with mod_webdav is not installed (apt-get install lighttpd lighttpd-mod-webdav)";
        return std::filesystem::exists("/usr/sbin/apache2") &&
                       std::filesystem::exists("/usr/lib/apache2/modules/mod_dav_fs.so")
                   ? ""
                   : "Apache with mod_dav is not installed (apt-get install apache2)";
    }

    // lighttpd only: the folder needs this user and password (Basic), as a
    // school's does. Before start.
    void require_user(const std::string& user, const std::string& password) {
        user_ = user;
        password_ = password;
    }

    // Starts the server (again, on the same port, after stop); true once it
    // answers PROPFIND (207, or 401 when it asks for a user).
    bool start() {
        namespace fs = std::filesystem;
        if (pid_ > 0) return true;
        if (port_ == 0) port_ = free_port();
        fs::create_directories(folder());
        fs::create_directories(root_ / "upload");
        fs::create_directories(root_ / "lock");
        const fs::path conf = root_ / "server.conf";
        std::vector<std::string> args;
        if (kind_ == LIGHTTPD) {
            std::ofstream(conf) << "server.bind = \"127.0.0.1\"\nserver.port = " << port_
                                << "\nserver.document-root = \"" << (root_ / "www").string()
                                << "\"\nserver.upload-dirs = (\"" << (root_ / "upload").string()
                                << "\")\nserver.errorlog = \"" << (root_ / "error.log").string()
                                << "\"\nserver.modules = (\"mod_webdav\")\nwebdav.activate = \"enable\"\n"
                                   "webdav.is-readonly = \"disable\"\n";
            if (!user_.empty()) {
                std::ofstream(root_ / "users") << user_ << ":" << password_ << "\n";
                std::ofstream(conf, std::ios::app)
                    << "server.modules += (\"mod_auth\", \"mod_authn_file\")\nauth.backend = \"plain\"\n"
                       "auth.backend.plain.userfile = \""
                    << (root_ / "users").string()
                    << "\"\nauth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"test\", "
                       "\"require\" => \"valid-user\"))\n";
            }
            args = {"/usr/sbin/lighttpd", "-D", "-f", conf.string()};
        } else {
            // As root the workers run as nobody: the folders on the way
            // must let them through, and the share and lock folder be theirs.
            const bool root_user = ::geteuid() == 0;
            if (root_user) {
                for (fs::path p = root_; !p.empty() && p != p.root_path(); p = p.parent_path())
                    fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
                for (const fs::path& p : {folder(), root_ / "lock"})
                    if (::chown(p.c_str(), 65534, 65534) != 0) return false;
            }
            std::ofstream(conf) << "ServerRoot \"/etc/apache2\"\nServerName localhost\nListen 127.0.0.1:" << port_
                                << "\nPidFile " << (root_ / "httpd.pid").string() << "\nErrorLog "
                                << (root_ / "error.log").string()
                                << "\nLoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so\n"
                                   "LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so\n"
                                   "LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so\n"
                                   "LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so\n"
                                << (root_user ? "User nobody\nGroup nogroup\n" : "") << "DavLockDB "
                                << (root_ / "lock/DavLock").string() << "\nDocumentRoot " << (root_ / "www").string()
                                << "\n<Directory " << (root_ / "www").string()
                                << ">\n  Dav On\n  Require all granted\n</Directory>\n";
            args = {"/usr/sbin/apache2", "-D", "FOREGROUND", "-f", conf.string()};
        }
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The server ends with the test's process, stopped or not: a test
        // that aborts leaves no server behind (the parent's death sends it
        // SIGTERM). Everything the child does between fork and exec is a
        // plain system call.
        const std::string log = (root_ / "server.log").string();
        const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const pid_t parent = ::getpid();
        const pid_t pid = null_fd < 0 || log_fd < 0 ? -1 : ::fork();
        if (pid == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
            if (::dup2(null_fd, 0) < 0 || ::dup2(log_fd, 1) < 0 || ::dup2(log_fd, 2) < 0) ::_exit(127);
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        if (null_fd >= 0) ::close(null_fd);
        if (log_fd >= 0) ::close(log_fd);
        if (pid < 0) return false;
        pid_ = pid;
        for (int i = 0; i < 200; ++i) {
            if (propfind_status() == (user_.empty() ? 207 : 401)) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        stop();
        return false;
    }

    // Ends the server by its process id and waits for it.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        // Apache's workers leave after the parent; the port is free once
        // nothing answers.
        for (int i = 0; i < 200 && propfind_status() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav/"; }
    std::filesystem::path folder() const { return root_ / "www" / "dav"; }
    int port() const { return port_; }
    // The server's process (-1 when it is not running).
    pid_t pid() const { return pid_; }

    // The status of a PROPFIND of the shared folder; 0 without an answer.
    int propfind_status() const {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return 0;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{2, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int status = 0;
        if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const std::string request =
                "PROPFIND /dav/ HTTP/1.1\r\nHost: 127.0.0.1\r\nDepth: 0\r\nContent-Length: 0\r\nConnection: "
                "close\r\n\r\n";
            if (::write(s, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
                char buf[64] = {};
                if (::read(s, buf, sizeof buf - 1) > 12 && std::string(buf).starts_with("HTTP/1."))
                    status = std::atoi(buf + 9);
            }
        }
        ::close(s);
        return status;
    }

private:
    static int free_port() {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            port = ntohs(addr.sin_port);
        ::close(s);
        return port;
    }

    kind kind_;
    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string user_, password_;
};

}  // namespace qm::test
