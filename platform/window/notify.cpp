// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/notify.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/settings.h"

#if QUILLMERE_DBUS
#include <dbus/dbus.h>
#include <dlfcn.h>
#endif

extern char** environ;

namespace qm {

namespace {
// Notifications kept waiting to be reaped at most; more are not started.
constexpr std::size_t MAX_RUNNING = 16;
}  // namespace

#if QUILLMERE_DBUS

namespace {

// The calls of libdbus-1 this file makes, taken from the library when the
// first notification is sent; the types are the library's own.
struct DbusCalls {
    // clang-format off
#define QM_DBUS_CALLS(X) \
    X(dbus_error_init) \
    X(dbus_error_free) \
    X(dbus_address_escape_value) \
    X(dbus_free) \
    X(dbus_validate_utf8) \
    X(dbus_connection_open_private) \
    X(dbus_connection_set_exit_on_disconnect) \
    X(dbus_connection_close) \
    X(dbus_connection_unref) \
    X(dbus_connection_send_with_reply_and_block) \
    X(dbus_connection_send) \
    X(dbus_connection_flush) \
    X(dbus_connection_read_write) \
    X(dbus_connection_pop_message) \
    X(dbus_connection_get_is_connected) \
    X(dbus_message_new_method_call) \
    X(dbus_message_set_no_reply) \
    X(dbus_message_unref) \
    X(dbus_message_iter_init_append) \
    X(dbus_message_iter_append_basic) \
    X(dbus_message_iter_open_container) \
    X(dbus_message_iter_close_container)
// clang-format on
// A field named after the call it holds (a declarator takes no brackets).
#define QM_DBUS_FIELD(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    QM_DBUS_CALLS(QM_DBUS_FIELD)
#undef QM_DBUS_FIELD
};

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the bus of the
// user's session in $XDG_RUNTIME_DIR. Empty when there is none.
std::string session_bus_address(const DbusCalls& d) {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    char* escaped = d.dbus_address_escape_value(socket.c_str());
    if (!escaped) return {};
    std::string address = std::string("unix:path=") + escaped;
    d.dbus_free(escaped);
    return address;
}

}  // namespace

struct DesktopNotifier::SessionBus {
    void* library = nullptr;
    DbusCalls d;
    DBusConnection* connection = nullptr;

    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus() {
        if (connection) {
            d.dbus_connection_close(connection);
            d.dbus_connection_unref(connection);
        }
        // The library stays loaded: it keeps state of its own for the
        // process (and SDL2 may use it as well).
    }

    // Loads the library and joins the bus; false when either cannot be done.
    bool open() {
        library = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
#define QM_DBUS_TAKE(name)                                                \
    d.name = reinterpret_cast<decltype(d.name)>(::dlsym(library, #name)); \
    if (!d.name) return false;
        QM_DBUS_CALLS(QM_DBUS_TAKE)
#undef QM_DBUS_TAKE
        const std::string address = session_bus_address(d);
        if (address.empty()) return false;
        DBusError error;
        d.dbus_error_init(&error);
        connection = d.dbus_connection_open_private(address.c_str(), &error);
        d.dbus_error_free(&error);
        if (!connection) return false;
        // A bus that goes away ends the notifications, not the program.
        d.dbus_connection_set_exit_on_disconnect(connection, FALSE);
        // The bus takes a connection on after its Hello, answered within
        // the bound.
        DBusMessage* hello = d.dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "Hello");
        if (!hello) return false;
        d.dbus_error_init(&error);
        DBusMessage* reply = d.dbus_connection_send_with_reply_and_block(connection, hello, BUS_WAIT_MS, &error);
        d.dbus_message_unref(hello);
        d.dbus_error_free(&error);
        if (!reply) return false;
        d.dbus_message_unref(reply);
        return true;
    }

    // Text the bus takes: UTF-8 as it is, anything else escaped to ASCII
    // (the library refuses, and by default aborts on, a string that is not).
    std::string bus_text(const std::string& text) const {
        DBusError error;
        d.dbus_error_init(&error);
        const bool valid = text.find('\0') == std::string::npos && d.dbus_validate_utf8(text.c_str(), &error);
        d.dbus_error_free(&error);
        return valid ? text : escaped_for_terminal(text, text.size());
    }

    // The Notify call, sent without waiting for its answer.
    bool notify(const std::string& summary, const std::string& body, const std::string& icon) {
        if (!d.dbus_connection_get_is_connected(connection)) return false;
        DBusMessage* call =
            d.dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", "Notify");
        if (!call) return false;
        d.dbus_message_set_no_reply(call, TRUE);
        const std::string app_name = "Quillmere", s = bus_text(summary), b = bus_text(body), i = bus_text(icon);
        const char* app = app_name.c_str();
        const char* icon_text = i.c_str();
        const char* summary_text = s.c_str();
        const char* body_text = b.c_str();
        const dbus_uint32_t replaces = 0;
        // -1: the notification server's own time.
        const dbus_int32_t expires = -1;
        DBusMessageIter args, actions, hints;
        d.dbus_message_iter_init_append(call, &args);
        bool built = d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon_text) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary_text) &&
                     d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body_text);
        built = built && d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                d.dbus_message_iter_close_container(&args, &actions);
        built = built && d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                d.dbus_message_iter_close_container(&args, &hints);
        built = built && d.dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);
        const bool sent = built && d.dbus_connection_send(connection, call, nullptr);
        d.dbus_message_unref(call);
        if (!sent) return false;
        d.dbus_connection_flush(connection);
        // What the bus sent meanwhile (an error when no server is there) is
        // read and dropped, so that nothing piles up over a long run.
        d.dbus_connection_read_write(connection, 0);
        while (DBusMessage* incoming = d.dbus_connection_pop_message(connection)) d.dbus_message_unref(incoming);
        return true;
    }
};

#else

// Built without libdbus-1's headers: notify-send only.
struct DesktopNotifier::SessionBus {
    static bool open() { return false; }
    static bool notify(const std::string&, const std::string&, const std::string&) { return false; }
};

#endif

DesktopNotifier::DesktopNotifier() = default;

DesktopNotifier::~DesktopNotifier() { reap(); }

void DesktopNotifier::reap() {
    std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

notice_sent DesktopNotifier::notify(const std::string& summary, const std::string& body, const std::string& icon) {
    if (!bus_failed_ && !bus_) {
        bus_ = std::make_unique<SessionBus>();
        if (!bus_->open()) {
            bus_.reset();
            bus_failed_ = true;
        }
    }
    if (bus_) {
        if (bus_->notify(summary, body, icon)) return notice_sent::ON_THE_BUS;
        // A bus that went away is not tried again.
        bus_.reset();
        bus_failed_ = true;
    }
    return by_notify_send(summary, body, icon) ? notice_sent::BY_NOTIFY_SEND : notice_sent::NOT_SENT;
}

bool DesktopNotifier::by_notify_send(const std::string& summary, const std::string& body, const std::string& icon) {
    reap();
    if (running_.size() >= MAX_RUNNING) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its output is no part of the program's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string app = "--app-name=Quillmere", icon_arg = "--icon=" + icon;
    std::string program = "notify-send", s = summary, b = body;
    char* argv[] = {program.data(), app.data(), icon_arg.data(), s.data(), b.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, "notify-send", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    running_.push_back(pid);
    return true;
}

}  // namespace qm
