// SPDX-License-Identifier: GPL-3.0-or-later
// A drive on a WebDAV server: the few exchanges the file layer needs, each
// with the condition that keeps two machines' saves apart.
//
// The front ends supply the way to the server (libcurl on the desktop,
// fetch in the browser) as an HttpTransport; the rules of the protocol (the
// requests, their conditions, what an answer means) are one WebDAV drive
// built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// One exchange with the server.
struct http_request {
    std::string method;  // GET, PUT, PROPFIND, DELETE
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
    // The most bytes of an answer's body wanted: a transport stops reading
    // a longer one after answer_limit + 1 bytes (0: no bound).
    std::size_t answer_limit = 0;
};
struct http_response {
    int status = 0;  // 0: no answer (a network fault or a time-out)
    std::string etag;
    std::vector<std::uint8_t> body;
};
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual http_response exchange(const http_request& request) = 0;
    // Several exchanges sent at the same moment, as several machines would
    // send them, their answers in the requests' order. A transport that
    // cannot send them together sends them one after another.
    virtual std::vector<http_response> exchange_together(std::span<const http_request> requests) {
        std::vector<http_response> answers;
        answers.reserve(requests.size());
        for (const http_request& request : requests) answers.push_back(exchange(request));
        return answers;
    }
};

// What an exchange with the drive's server gave.
enum remote_result : int {
    REMOTE_DONE = 0,
    REMOTE_CONFLICT = 1,     // the condition failed: the name is taken, or the file changed
    REMOTE_MISSING = 2,      // no such file
    REMOTE_UNREACHABLE = 3,  // no answer, a time-out, a locked file or a server fault: warn and retry
    REMOTE_REFUSED = 4,      // refused for good (no permission, a bad request)
};

struct remote_file {
    std::string name;  // as the server spells it
    std::string etag;
    std::int64_t size = 0;
};
struct remote_listing {
    remote_result result = REMOTE_UNREACHABLE;
    std::vector<remote_file> files;
};
struct remote_contents {
    remote_result result = REMOTE_UNREACHABLE;
    std::vector<std::uint8_t> bytes;
    std::string etag;
};
struct remote_written {
    remote_result result = REMOTE_UNREACHABLE;
    std::string etag;  // the new version's, when the server gave it
};

class RemoteDrive {
public:
    virtual ~RemoteDrive() = default;
    // The drive's files (PROPFIND, depth 1).
    virtual remote_listing list() = 0;
    virtual remote_contents get(std::string_view name) = 0;
    // With if_match empty only under a name no file has (If-None-Match: *),
    // else only over the version with that ETag (If-Match).
    virtual remote_written put(std::string_view name, std::span<const std::uint8_t> bytes,
                               std::string_view if_match) = 0;
    // Only the version with that ETag.
    virtual remote_result remove(std::string_view name, std::string_view if_match) = 0;
};

}  // namespace qm
