// SPDX-License-Identifier: GPL-3.0-or-later
// A WebDAV folder in memory for the file layer's tests: it answers PROPFIND,
// GET, PUT and DELETE as a careful server does (the conditions checked and
// the write made in one step, a fresh strong ETag on every write), can be
// made unreachable, and lets a test act as another machine just before a
// request arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/remote_drive.h"

namespace qm::test {

struct FakeDav {
    static constexpr const char* URL = "http://dav.test/class/3b/";
    struct file {
        std::vector<std::uint8_t> bytes;
        std::string etag;
    };
    std::map<std::string, file> files;  // by name as spelled on the server
    int next_etag = 1;
    // Answers every request with this status while it is not 0 (0 here:
    // none; -1 for no answer at all).
    int fail_with = 0;
    // Called before a request is answered (another machine's turn).
    std::function<void(const http_request&)> before;
    std::vector<std::string> log;  // "METHOD name"

    // Another machine's write.
    void put(const std::string& name, const std::string& content) {
        files[name] = {std::vector<std::uint8_t>(content.begin(), content.end()), fresh_etag()};
    }
    std::string content(const std::string& name) const {
        const auto at = files.find(name);
        return at == files.end() ? "<none>" : std::string(at->second.bytes.begin(), at->second.bytes.end());
    }
    std::string fresh_etag() { return "\"e" + std::to_string(next_etag++) + "\""; }

    http_response answer(const http_request& r) {
        // A copy: the turn may end itself.
        if (const auto turn = before) turn(r);
        const std::string name = r.url.substr(std::string(URL).size());
        log.push_back(r.method + " " + name);
        http_response out;
        if (fail_with != 0) {
            out.status = fail_with < 0 ? 0 : fail_with;
            return out;
        }
        std::string if_match;
        std::string if_none_match;
        for (const auto& [k, v] : r.headers) {
            if (k == "If-Match") if_match = v;
            if (k == "If-None-Match") if_none_match = v;
        }
        const auto at = files.find(name);
        const bool there = at != files.end();
        const bool condition_holds =
            (if_none_match != "*" || !there) && (if_match.empty() || (there && at->second.etag == if_match));
        if (r.method == "PROPFIND") {
            std::string xml =
                "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/class/"
                "3b/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype>"
                "</D:prop></D:propstat></D:response>";
            for (const auto& [n, f] : files)
                xml += "<D:response><D:href>/class/3b/" + n + "</D:href><D:propstat><D:prop><D:getetag>" + f.etag +
                       "</D:getetag><D:getcontentlength>" + std::to_string(f.bytes.size()) +
                       "</D:getcontentlength></D:prop></D:propstat></D:response>";
            xml += "</D:multistatus>";
            out.status = 207;
            out.body.assign(xml.begin(), xml.end());
        } else if (r.method == "GET") {
            out.status = there ? 200 : 404;
            if (there) {
                out.body = at->second.bytes;
                out.etag = at->second.etag;
            }
        } else if (r.method == "PUT") {
            if (!condition_holds) {
                out.status = 412;
            } else {
                out.status = there ? 204 : 201;
                files[name] = {r.body, fresh_etag()};
                out.etag = files[name].etag;
            }
        } else if (r.method == "DELETE") {
            out.status = !there ? 404 : !condition_holds ? 412 : 204;
            if (out.status == 204) files.erase(name);
        } else {
            out.status = 405;
        }
        return out;
    }

    // Makes drive `drive` of files this folder.
    void serve(Files& on, int drive) {
        on.set_transport_factory([this](const std::string& url) -> std::unique_ptr<HttpTransport> {
            struct Transport : HttpTransport {
                FakeDav* dav;
                explicit Transport(FakeDav* d) : dav(d) {}
                http_response exchange(const http_request& r) override { return dav->answer(r); }
            };
            if (url != URL) return nullptr;
            return std::make_unique<Transport>(this);
        });
        on.set_drive(drive, URL);
    }
};

}  // namespace qm::test
