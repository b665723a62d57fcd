// SPDX-License-Identifier: GPL-3.0-or-later
// The WebDAV drive over a transport that answers from a script: which
// request each call makes, with which condition, and what each answer means.
#include "platform/webdav_drive.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using qm::http_request;
using qm::http_response;

// Answers each exchange with the next scripted response and keeps the
// requests it was given.
struct ScriptedTransport : qm::HttpTransport {
    std::deque<http_response> answers;
    // Points at the vector in Rig, so the requests stay readable after the drive takes ownership
    // of the transport. The vector must outlive the transport.
    std::vector<http_request>* seen;
    explicit ScriptedTransport(std::vector<http_request>* requests) : seen(requests) {}
    http_response exchange(const http_request& request) override {
        // Recorded before the script is looked at, so a request with no answer prepared still
        // counts in the size checks.
        seen->push_back(request);
        // front() on an empty deque is undefined, so a spent script gives a default response
        // instead.
        if (answers.empty()) return {};
        http_response r = answers.front();
        answers.pop_front();
        return r;
    }
};

// Members are destroyed in reverse order, so the drive and the transport it owns go before the
// requests they write to. Don't move a Rig: the transport would keep the address of the old
// vector.
struct Rig {
    std::vector<http_request> requests;
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<qm::WebDavDrive> drive;
    explicit Rig(std::string url = "http://127.0.0.1:1/class/3b") {
        auto t = std::make_unique<ScriptedTransport>(&requests);
        // Taken before the move, which leaves t null. The pointer is good for as long as the drive
        // keeps its transport.
        transport = t.get();
        drive = std::make_unique<qm::WebDavDrive>(std::move(t), std::move(url));
    }
    // Answers are taken in the order queued, one per exchange, so each must be queued before the
    // call that is to receive it.
    void answer(int status, std::string body = {}, std::string etag = {}) {
        http_response r;
        r.status = status;
        r.body.assign(body.begin(), body.end());
        r.etag = std::move(etag);
        transport->answers.push_back(std::move(r));
    }
};

std::string header(const http_request& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
        if (k == name) return v;
    return "<none>";
}

TEST(WebDavDrive, StatusesMeanWhatTheDriveMustDo) {
    // 408, 423 and 429 go with the 5xx codes as unreachable, unlike the other 4xx codes here.
    // Redirects and 1xx count as refused, and 299 shows that success is not limited to the
    // familiar 2xx codes.
    const struct {
        int status;
        qm::remote_result result;
    } cases[] = {
        {200, qm::REMOTE_DONE},        {201, qm::REMOTE_DONE},        {204, qm::REMOTE_DONE},
        {207, qm::REMOTE_DONE},        {299, qm::REMOTE_DONE},        {412, qm::REMOTE_CONFLICT},
        {404, qm::REMOTE_MISSING},     {410, qm::REMOTE_MISSING},     {0, qm::REMOTE_UNREACHABLE},
        {-1, qm::REMOTE_UNREACHABLE},  {408, qm::REMOTE_UNREACHABLE}, {423, qm::REMOTE_UNREACHABLE},
        {429, qm::REMOTE_UNREACHABLE}, {500, qm::REMOTE_UNREACHABLE}, {503, qm::REMOTE_UNREACHABLE},
        {507, qm::REMOTE_UNREACHABLE}, {401, qm::REMOTE_REFUSED},     {403, qm::REMOTE_REFUSED},
        {400, qm::REMOTE_REFUSED},     {405, qm::REMOTE_REFUSED},     {409, qm::REMOTE_REFUSED},
        {413, qm::REMOTE_REFUSED},     {301, qm::REMOTE_REFUSED},     {100, qm::REMOTE_REFUSED},
    };
    for (const auto& c : cases) {
        // The mapping is checked alone first, then through put, remove and get. list() is left out
        // because its body must also parse, so a 207 carrying "x" would not be REMOTE_DONE.
        EXPECT_EQ(qm::remote_result_of(c.status), c.result) << c.status;
        // Every call of the drive reads an answer the same way.
        Rig rig;
        rig.answer(c.status, "x");
        const qm::remote_result put = rig.drive->put("farm.fmp", {}, "").result;
        EXPECT_EQ(put, c.result) << "PUT " << c.status;
        rig.answer(c.status, "x");
        // The etag must not be empty here: remove would then answer by itself, and the queued
        // response would be left for the GET below.
        EXPECT_EQ(rig.drive->remove("farm.fmp", "\"e\""), c.result) << "DELETE " << c.status;
        rig.answer(c.status, "x");
        EXPECT_EQ(rig.drive->get("farm.fmp").result, c.result) << "GET " << c.status;
    }
}

TEST(WebDavDrive, EachCallMakesItsRequestWithItsCondition) {
    Rig rig("https://school.example/q/3b");
    rig.answer(201, "", "\"v1\"");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    // An empty etag means the file is expected to be new. The request carries If-None-Match: *,
    // which makes a server answer 412 if the name already exists.
    const qm::remote_written made = rig.drive->put("farm.fmp", bytes, "");
    EXPECT_EQ(made.result, qm::REMOTE_DONE);
    EXPECT_EQ(made.etag, "\"v1\"");
    rig.answer(204);
    // With an etag, the PUT replaces just the version it names, through If-Match.
    rig.drive->put("farm.fmp", bytes, "\"v1\"");
    rig.answer(204);
    rig.drive->remove("farm.fmp", "\"v2\"");
    rig.answer(200, "abc", "\"v3\"");
    // The space (0x20) and the dollar sign (0x24) must reach the URL as %20 and %24.
    const qm::remote_contents got = rig.drive->get("my farm$.fmp");
    rig.answer(207, "<D:multistatus xmlns:D='DAV:'></D:multistatus>");
    rig.drive->list();

    // ASSERT rather than EXPECT, since the lines below index up to requests[4].
    ASSERT_EQ(rig.requests.size(), 5U);
    const http_request& create = rig.requests[0];
    EXPECT_EQ(create.method, "PUT");
    EXPECT_EQ(create.url, "https://school.example/q/3b/farm.fmp");
    EXPECT_EQ(header(create, "If-None-Match"), "*");
    EXPECT_EQ(header(create, "If-Match"), "<none>");
    EXPECT_EQ(create.body, bytes);
    EXPECT_EQ(header(rig.requests[1], "If-Match"), "\"v1\"");
    EXPECT_EQ(header(rig.requests[1], "If-None-Match"), "<none>");
    EXPECT_EQ(rig.requests[2].method, "DELETE");
    EXPECT_EQ(header(rig.requests[2], "If-Match"), "\"v2\"");
    EXPECT_EQ(rig.requests[3].method, "GET");
    EXPECT_EQ(rig.requests[3].url, "https://school.example/q/3b/my%20farm%24.fmp");
    EXPECT_EQ(got.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(got.etag, "\"v3\"");
    EXPECT_EQ(rig.requests[4].method, "PROPFIND");
    // The listing asks for the folder itself, with a closing slash that the URL given to the drive
    // lacks.
    EXPECT_EQ(rig.requests[4].url, "https://school.example/q/3b/");
    // Depth 1 covers the folder and its direct members, not the contents of its subfolders.
    EXPECT_EQ(header(rig.requests[4], "Depth"), "1");
    // Every answer is bounded.
    for (const http_request& r : rig.requests) EXPECT_GT(r.answer_limit, 0U) << r.method;
}

TEST(WebDavDrive, ARemovalWithoutAnETagIsNeverSent) {
    Rig rig;
    // With no etag there is no version to make the deletion conditional on, so the conflict is
    // reported without asking the server.
    EXPECT_EQ(rig.drive->remove("farm.fmp", ""), qm::REMOTE_CONFLICT);
    EXPECT_TRUE(rig.requests.empty());
}

TEST(WebDavDrive, AnswersBeyondTheirBoundsAreRefused) {
    Rig rig;
    rig.answer(200, std::string(qm::REMOTE_FILE_BYTES + 1, 'x'));
    EXPECT_EQ(rig.drive->get("big.fmp").result, qm::REMOTE_REFUSED);
    // The limit is inclusive: exactly REMOTE_FILE_BYTES passes, one byte more is refused.
    rig.answer(200, std::string(qm::REMOTE_FILE_BYTES, 'x'));
    EXPECT_EQ(rig.drive->get("big.fmp").result, qm::REMOTE_DONE);
    // Well formed, so its size is what gets it refused: the two tags add 27 bytes to a filling
    // already at the limit.
    rig.answer(207, "<multistatus>" + std::string(qm::REMOTE_LISTING_BYTES, ' ') + "</multistatus>");
    EXPECT_EQ(rig.drive->list().result, qm::REMOTE_REFUSED);
    // A folder that is no WebDAV folder answers PROPFIND with a page.
    rig.answer(200, "<html></html>");
    // Status 200 alone would mean REMOTE_DONE; the body that is no multistatus turns it into a
    // refusal.
    EXPECT_EQ(rig.drive->list().result, qm::REMOTE_REFUSED);
    rig.answer(207, "not xml at all");
    EXPECT_EQ(rig.drive->list().result, qm::REMOTE_REFUSED);
    // A failed exchange has no body to parse either, yet must stay unreachable rather than become
    // refused.
    rig.answer(0);
    EXPECT_EQ(rig.drive->list().result, qm::REMOTE_UNREACHABLE);
}

// A listing as two servers write it: one with a prefix on every element,
// one with a default namespace, entities, a comment and a folder inside.
constexpr const char* PREFIXED = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns1="urn:x">
<D:response><D:href>/class/3b/</D:href><D:propstat><D:prop>
<D:resourcetype><D:collection/></D:resourcetype><D:getetag>"dir"</D:getetag>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>/class/3b/farm.fmp</D:href><D:propstat><D:prop>
<D:resourcetype/><D:getetag>"1234-21"</D:getetag><D:getcontentlength>21</D:getcontentlength>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response><D:href>http://host/class/3b/My%20Farm%21.FMP</D:href><D:propstat><D:prop>
<D:getcontentlength> 7 </D:getcontentlength><D:getetag>W/&quot;w&amp;1&quot;</D:getetag>
</D:prop></D:propstat></D:response>
</D:multistatus>)";
// Of these, two entries survive. The commented-out ghost, both collections (with and without a
// closing slash) and a%2Fb.fmp, whose decoded name would contain a slash, are dropped. The CDATA
// etag keeps its "<", the length -5 becomes 0, and %41&#66; becomes "AB" once both the entity and
// the percent code are decoded.
constexpr const char* DEFAULT_NS = R"(<multistatus xmlns="DAV:"><!-- <response><href>/x/ghost</href></response> -->
<response><href>/x/sub/</href><propstat><prop><resourcetype><collection/></resourcetype></prop></propstat></response>
<response><href>/x/sub2</href><propstat><prop><resourcetype><collection></collection></resourcetype></prop></propstat></response>
<response><href>/x/a%2Fb.fmp</href></response>
<response><href>/x/book.fmb</href><propstat><prop><getetag><![CDATA["c<d"]]></getetag>
<getcontentlength>-5</getcontentlength></prop></propstat></response>
<response><href>/x/%41&#66;.fmp</href></response>
</multistatus>)";

// In PREFIXED the folder's own entry is dropped, a full URL gives just its last part,
// My%20Farm%21.FMP is decoded to "My Farm!.FMP", and the length " 7 " is read as 7 despite its
// blanks.
TEST(WebDavDrive, ListingsGiveTheirFilesOnly) {
    const struct {
        const char* xml;
        std::vector<qm::remote_file> files;
    } cases[] = {
        {PREFIXED, {{"farm.fmp", "\"1234-21\"", 21}, {"My Farm!.FMP", "W/\"w&1\"", 7}}},
        {DEFAULT_NS, {{"book.fmb", "\"c<d\"", 0}, {"AB.fmp", "", 0}}},
        {"<d:multistatus xmlns:d='DAV:'/>", {}},
    };
    for (const auto& c : cases) {
        const auto files = qm::parse_multistatus(c.xml);
        // An empty folder is still a listing: the self-closed root must give a result holding no
        // files, not a missing result.
        ASSERT_TRUE(files) << c.xml;
        ASSERT_EQ(files->size(), c.files.size()) << c.xml;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ((*files)[i].name, c.files[i].name);
            EXPECT_EQ((*files)[i].etag, c.files[i].etag);
            EXPECT_EQ((*files)[i].size, c.files[i].size);
        }
    }
}

TEST(WebDavDrive, BrokenOrOverlongListingsAreNoListing) {
    std::string many = "<multistatus>";
    for (int i = 0; i < 3; ++i) many += "<response><href>/f" + std::to_string(i) + "</href></response>";
    many += "</multistatus>";
    EXPECT_TRUE(qm::parse_multistatus(many, 3));
    // One entry too many fails the whole listing instead of cutting it to the first two, so a
    // caller can't take a partial list for the full one.
    EXPECT_FALSE(qm::parse_multistatus(many, 2));
    // Covers empty text, a wrong root, input cut inside a tag, an href, an element or a comment,
    // and a tag with no name. Where a complete entry precedes the cut, as with /a, it must not be
    // returned as a shorter listing.
    for (const char* broken : {"", "<html><body>hello</body></html>", "<multistatus><response><href>/a",
                               "<multistatus><response><href>/a</href>", "<multistatus><!-- open",
                               "<multistatus><response>< ></response></multistatus>", "<multistatus"})
        EXPECT_FALSE(qm::parse_multistatus(broken)) << broken;
}

}  // namespace
