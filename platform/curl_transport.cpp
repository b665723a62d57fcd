// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/curl_transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace qm {

namespace {

// The few calls of libcurl, found once per process. The library stays
// loaded until the process ends; what is found never changes, so this one
// record is no state of a program.
struct curl_calls {
    void* lib = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_global_init) global_init = nullptr;
    // True only once every pointer above is found and global_init has succeeded, so a caller
    // checks it before using any of them.
    bool ready = false;
};

// F is deduced from the field passed as out, so the header's own declaration decides the type of
// the cast. A missing symbol leaves out null.
template <typename F>
bool find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// call_once makes the first caller load the library while other threads wait for it. A failed load
// is not tried again: ready stays false for the rest of the process.
const curl_calls& calls() {
    static curl_calls c;
    static std::once_flag once;
    std::call_once(once, [] {
        c.lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!c.lib) return;
        c.ready = find(c.lib, "curl_easy_init", c.easy_init) && find(c.lib, "curl_easy_cleanup", c.easy_cleanup) &&
                  find(c.lib, "curl_easy_setopt", c.easy_setopt) && find(c.lib, "curl_easy_perform", c.easy_perform) &&
                  find(c.lib, "curl_easy_getinfo", c.easy_getinfo) && find(c.lib, "curl_easy_reset", c.easy_reset) &&
                  find(c.lib, "curl_slist_append", c.slist_append) &&
                  find(c.lib, "curl_slist_free_all", c.slist_free_all) &&
                  find(c.lib, "curl_global_init", c.global_init);
        // Runs inside call_once, so the global setup is done once and before any handle is made.
        if (c.ready) c.ready = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return c;
}

// What an exchange gathers from libcurl's callbacks.
struct gathered {
    // Borrowed from the caller of exchange, which keeps it alive until easy_perform has returned.
    const http_request* request = nullptr;
    // Bytes of the request's body already handed over; stays between 0 and the body's size.
    std::size_t sent = 0;
    http_response response;
    // Tells a transfer stopped on purpose at the bound from one that failed.
    bool cut = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& g = *static_cast<gathered*>(user);
    const std::size_t n = size * count;
    const std::size_t limit = g.request->answer_limit;
    // With a limit of 100 and 90 bytes held, a block of 20 would make 110, over 101, so 11 are
    // taken and the body ends at 101. A limit of 0 means no bound.
    if (limit > 0 && g.response.body.size() + n > limit + 1) {
        // Kept to one byte beyond the bound, so the drive sees it was long.
        const std::size_t room = limit + 1 - std::min(limit + 1, g.response.body.size());
        g.response.body.insert(g.response.body.end(), data, data + room);
        g.cut = true;
        // Any count other than n makes libcurl stop the transfer with CURLE_WRITE_ERROR, which
        // exchange recognises by the cut flag.
        return 0;
    }
    g.response.body.insert(g.response.body.end(), data, data + n);
    return n;
}

// libcurl passes one header line at a time without a closing zero, so the line is read by its
// length.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& g = *static_cast<gathered*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // A new answer (after 100 Continue) starts its headers afresh.
    if (line.starts_with("HTTP/")) g.response.etag.clear();
    const std::size_t colon = line.find(':');
    // Lines that are passed over still return n, because a smaller count would end the transfer.
    if (colon == std::string_view::npos || line.size() > 8192) return n;
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "etag") return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    g.response.etag = std::string(value);
    return n;
}

// A body of 40000 bytes read through a 16384-byte buffer goes out as 16384, 16384 and 7232; a
// further call gives 0, the end of the body.
std::size_t on_read(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& g = *static_cast<gathered*>(user);
    const std::vector<std::uint8_t>& body = g.request->body;
    const std::size_t n = std::min(size * count, body.size() - g.sent);
    std::memcpy(buffer, body.data() + g.sent, n);
    g.sent += n;
    return n;
}

// Back to the start of the body, when libcurl sends it again (after a 401
// that asked for the user and password).
int on_seek(void* user, curl_off_t offset, int origin) {
    auto& g = *static_cast<gathered*>(user);
    // An offset equal to the body's size is accepted and leaves nothing to send. A larger one
    // would make the subtraction in on_read wrap around.
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > g.request->body.size())
        return CURL_SEEKFUNC_CANTSEEK;
    g.sent = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

class CurlTransport : public HttpTransport {
public:
    CurlTransport(curl_credentials credentials, long seconds)
        : credentials_(std::move(credentials)), seconds_(seconds) {}
    ~CurlTransport() override {
        if (handle_) calls().easy_cleanup(handle_);
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    http_response exchange(const http_request& request) override {
        const curl_calls& c = calls();
        if (!c.ready) return {};
        // Made at the first exchange and kept for later ones, so an open connection to the server
        // can be used again.
        if (!handle_) handle_ = c.easy_init();
        if (!handle_) return {};
        CURL* h = handle_;
        // Clears the options of the previous request, such as the upload settings of a PUT, but
        // keeps the handle's live connections.
        c.easy_reset(h);
        gathered g;
        g.request = &request;
        c.easy_setopt(h, CURLOPT_URL, request.url.c_str());
        c.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // Exchanges may run on several threads, where libcurl's use of signals for timeouts would
        // not do.
        c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Connecting never gets longer than the whole exchange: 20 seconds allow 5 for it, 3
        // seconds allow 3.
        c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT, std::min(CURL_CONNECT_SECONDS, seconds_));
        c.easy_setopt(h, CURLOPT_TIMEOUT, seconds_);
        c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed; its own status goes back to the caller.
        c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        c.easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
        c.easy_setopt(h, CURLOPT_WRITEDATA, &g);
        c.easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
        c.easy_setopt(h, CURLOPT_HEADERDATA, &g);
        // CURLOPT_CUSTOMREQUEST changes only the verb sent; this choice decides whether a body
        // goes out. A PUT uploads even when its body is empty, with a stated size of 0.
        if (request.method == "GET") {
            c.easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (!request.body.empty() || request.method == "PUT") {
            c.easy_setopt(h, CURLOPT_UPLOAD, 1L);
            c.easy_setopt(h, CURLOPT_READFUNCTION, on_read);
            c.easy_setopt(h, CURLOPT_READDATA, &g);
            c.easy_setopt(h, CURLOPT_SEEKFUNCTION, on_seek);
            c.easy_setopt(h, CURLOPT_SEEKDATA, &g);
            c.easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        if (!credentials_.user.empty()) {
            c.easy_setopt(h, CURLOPT_USERNAME, credentials_.user.c_str());
            c.easy_setopt(h, CURLOPT_PASSWORD, credentials_.password.c_str());
        } else {
            c.easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        }
        c.easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        curl_slist* headers = nullptr;
        // No "Expect: 100-continue" wait before a body.
        headers = c.slist_append(headers, "Expect:");
        for (const auto& [name, value] : request.headers) {
            std::string line = name;
            line.append(": ").append(value);
            // The list keeps its own copy of the text, so line may go at the end of each turn.
            headers = c.slist_append(headers, line.c_str());
        }
        // libcurl keeps only the pointer, so the list is freed after easy_perform and the option
        // then cleared, leaving the handle no freed list.
        c.easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        const CURLcode done = c.easy_perform(h);
        long status = 0;
        c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        c.slist_free_all(headers);
        c.easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        // An answer cut at its bound keeps the server's status. Other failures give 0, even if a
        // status line had arrived.
        if (done != CURLE_OK && !(g.cut && done == CURLE_WRITE_ERROR)) status = 0;
        g.response.status = static_cast<int>(status);
        return std::move(g.response);
    }

    // Each on a thread and a connection of its own, all let go at once.
    std::vector<http_response> exchange_together(std::span<const http_request> requests) override {
        // Sized before the threads start, so each writes its own element without a lock.
        std::vector<http_response> answers(requests.size());
        std::atomic<std::size_t> ready{0};
        std::vector<std::thread> threads;
        threads.reserve(requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            threads.emplace_back([&, i] {
                // A libcurl handle must not be used by two threads at once, so handle_ is left
                // alone here.
                CurlTransport own(credentials_, seconds_);
                ready.fetch_add(1);
                while (ready.load() < requests.size()) std::this_thread::yield();
                answers[i] = own.exchange(requests[i]);
            });
        // The threads refer to the locals above, so all must end before the answers are returned.
        for (std::thread& t : threads) t.join();
        return answers;
    }

private:
    curl_credentials credentials_;
    long seconds_;
    CURL* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpTransport> make_curl_transport(curl_credentials credentials, long exchange_seconds) {
    return std::make_unique<CurlTransport>(std::move(credentials), exchange_seconds);
}

bool curl_loaded() {
    // RTLD_NOLOAD finds the library only if it is already loaded. Success adds a reference, which
    // dlclose gives back.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    dlclose(lib);
    return true;
}

}  // namespace qm
