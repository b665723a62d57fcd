// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/webdav_drive.h"

#include <charconv>

namespace qm {

// Turns drive operations into HTTP requests on one folder URL and sorts the answers into a few
// outcomes. A listing is a PROPFIND whose XML goes through a small forward scanner, which picks
// out each response's href, ETag and length and makes file entries of them. Reads, saves and
// removals address one file by appending its encoded name to the folder URL, and saves and
// removals carry a precondition header so that the server itself detects a clash. The status code
// is judged first in each case, and a body or ETag is used only once that says done. Status 0 or
// below counts as unreachable, like a time-out.
remote_result remote_result_of(int status) {
    if (status >= 200 && status < 300) return REMOTE_DONE;
    if (status == 412) return REMOTE_CONFLICT;
    if (status == 404 || status == 410) return REMOTE_MISSING;
    if (status <= 0 || status == 408 || status == 423 || status == 429 || status >= 500) return REMOTE_UNREACHABLE;
    return REMOTE_REFUSED;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Gives a view into the same characters, so the result lives no longer than the text passed in;
// text of nothing but white space comes back empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The -1 for a character that is no hex digit lets percent_decoded tell a real escape from a stray
// percent sign.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the code point as one to four bytes: a lead byte that tells the length, then six bits in
// each following byte. For example 0xE9 falls in the two-byte range and gives 0xC3 (0xE9 >> 6 is
// 3) and 0xA9 (the low six bits, 0x29, with 0x80 set). The caller has already ruled out 0 and
// anything above 0x10FFFF.
void append_utf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Character data with its entities and CDATA sections resolved; an entity
// that cannot be read stays as it is written.
std::string xml_text(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.substr(i, 9) == "<![CDATA[") {
            // CDATA is copied raw, so an ampersand inside it is not read as an entity. A section
            // that is never closed runs to the end of the text.
            const std::size_t end = s.find("]]>", i + 9);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            out.append(s.substr(i + 9, stop - i - 9));
            i = end == std::string_view::npos ? s.size() : end + 3;
            continue;
        }
        if (s[i] != '&') {
            out += s[i++];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        // The longest references accepted, such as &#x10FFFF; and &#1114111;, have their semicolon
        // nine places after the ampersand. A semicolon further off than ten belongs to later text,
        // so the ampersand is kept as a plain character.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += s[i++];
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - i - 1);
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // The x must be dropped along with the #, because from_chars takes no base prefix:
            // "#x41" leaves "41", read in base 16 as 65, the letter A.
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The number has to use up all its digits; a reference such as &#12z; stops early and
            // is copied through unchanged.
            if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() || code == 0 ||
                code > 0x10ffff) {
                out.append(s.substr(i, semi - i + 1));
            } else {
                append_utf8(out, code);
            }
        } else {
            out.append(s.substr(i, semi - i + 1));
        }
        i = semi + 1;
    }
    return out;
}

std::string percent_decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text. A percent sign without two hex digits after it is
        // kept literally, and the scan goes on with the next character, so "%4" stays "%4" while
        // "%41" becomes "A".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_value(s[i + 1]);
            const int lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The name a response's href stands for: its last path segment; empty for
// a collection's (ending in a slash) or a name no drive file may have.
std::string href_name(std::string_view href) {
    // The query and fragment are cut before decoding, so an encoded question mark (%3F) in a file
    // name survives as part of the name.
    const std::size_t query = href.find_first_of("?#");
    if (query != std::string_view::npos) href = href.substr(0, query);
    if (href.empty() || href.back() == '/') return {};
    const std::size_t slash = href.rfind('/');
    // The split at the last slash comes before decoding, and the check below after it. A name with
    // %2F in it therefore decodes to one holding a slash and is turned down, instead of being
    // shortened to its last part.
    std::string name = percent_decoded(slash == std::string_view::npos ? href : href.substr(slash + 1));
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    if (name == "." || name == "..") return {};
    return name;
}

// One element's tag as the scanner meets it.
struct xml_tag {
    std::string_view local;  // the name after any namespace prefix
    bool closing = false;
    bool empty = false;  // <x/>
};

// Strips the slash of a closing or an empty tag, then takes the name up to the first white space,
// so attributes are ignored. "D:href" and "href" both give "href": prefixes are the server's
// choice and are not checked. The returned name is a view into the scanned text. Nothing is
// returned when no name is left.
std::optional<xml_tag> read_tag(std::string_view body) {
    // body: what is between < and >.
    xml_tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    if (!body.empty() && body.back() == '/') {
        tag.empty = true;
        body.remove_suffix(1);
    }
    std::size_t end = 0;
    while (end < body.size() && !is_space(body[end])) ++end;
    std::string_view name = body.substr(0, end);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name.empty()) return std::nullopt;
    tag.local = name;
    return tag;
}

// The fields of one response element, as they are gathered.
struct response_fields {
    std::string href;
    std::string etag;
    std::string length;
    bool collection = false;
};

}  // namespace

// A single pass over the tags, with three pieces of state: whether a multistatus was opened,
// whether a response is open, and which field is being captured. Text between tags is looked at
// only when a capture ends. Markup that is cut off makes the whole answer fail, so a caller does
// not take a damaged listing for a short one.
std::optional<std::vector<remote_file>> parse_multistatus(std::string_view xml, std::size_t max_files) {
    std::vector<remote_file> files;
    bool multistatus = false;
    bool in_response = false;
    response_fields fields;
    // Where the text of the field being read begins, and which it is.
    std::string* capture = nullptr;
    std::string_view capture_tag;
    std::size_t text_from = 0;
    std::size_t i = 0;
    while (i < xml.size()) {
        const std::size_t open = xml.find('<', i);
        if (open == std::string_view::npos) break;
        if (xml.substr(open, 4) == "<!--") {
            const std::size_t end = xml.find("-->", open + 4);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 3;
            continue;
        }
        // Skipped as a unit so that angle brackets inside it are not taken for tags. If it lies
        // within a field being captured its text is not lost, since the field is cut from the
        // source later and xml_text resolves it.
        if (xml.substr(open, 9) == "<![CDATA[") {
            const std::size_t end = xml.find("]]>", open + 9);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 3;
            continue;
        }
        if (xml.substr(open, 2) == "<?" || xml.substr(open, 2) == "<!") {
            const std::size_t end = xml.find('>', open);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 1;
            continue;
        }
        const std::size_t close = xml.find('>', open);
        if (close == std::string_view::npos) return std::nullopt;
        i = close + 1;
        const std::optional<xml_tag> tag = read_tag(xml.substr(open + 1, close - open - 1));
        if (!tag) return std::nullopt;
        if (capture) {
            // Only the closing tag of the field ends its text; anything
            // inside a field is taken as its text.
            if (tag->closing && tag->local == capture_tag) {
                *capture = std::string(trimmed(xml_text(xml.substr(text_from, open - text_from))));
                capture = nullptr;
            }
            continue;
        }
        if (tag->local == "multistatus") {
            if (!tag->closing) multistatus = true;
            continue;
        }
        if (!multistatus) continue;
        if (tag->local == "response") {
            if (tag->closing && in_response) {
                std::string name = href_name(fields.href);
                if (!fields.collection && !name.empty()) {
                    // Too many files fail the whole listing instead of shortening it, as a cut
                    // list would make the remaining files look absent.
                    if (files.size() >= max_files) return std::nullopt;
                    remote_file file;
                    file.name = std::move(name);
                    file.etag = fields.etag;
                    std::int64_t size = 0;
                    const auto [end, ec] =
                        std::from_chars(fields.length.data(), fields.length.data() + fields.length.size(), size);
                    // A length that is missing, negative or not wholly a number becomes 0; the
                    // file is still listed.
                    file.size =
                        ec == std::errc{} && end == fields.length.data() + fields.length.size() && size >= 0 ? size : 0;
                    files.push_back(std::move(file));
                }
                in_response = false;
            } else if (!tag->closing && !tag->empty) {
                in_response = true;
                // Each response starts from blank fields, so an ETag or length absent here is not
                // inherited from the one before.
                fields = {};
            }
            continue;
        }
        if (!in_response || tag->closing) continue;
        // Tested before empty tags are passed over, because the marker usually comes as an empty
        // element, <D:collection/>.
        if (tag->local == "collection") {
            fields.collection = true;
            continue;
        }
        if (tag->empty) continue;
        std::string* field = tag->local == "href"               ? &fields.href
                             : tag->local == "getetag"          ? &fields.etag
                             : tag->local == "getcontentlength" ? &fields.length
                                                                : nullptr;
        if (field) {
            // Points into fields, which stays in place for the whole scan. The text begins at i,
            // already just past this tag's closing bracket.
            capture = field;
            capture_tag = tag->local;
            text_from = i;
        }
    }
    // A field or response still open here means the text ended early.
    if (!multistatus || capture || in_response) return std::nullopt;
    return files;
}

// A slash is encoded too, so a name remains one path segment under the folder. Bytes are encoded
// one by one: a space gives %20, and a UTF-8 é gives %C3%A9. The unsigned copy keeps the shift
// from yielding a negative index for bytes above 0x7F.
std::string url_encoded(std::string_view name) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

namespace {

constexpr std::string_view PROPFIND_BODY =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/><D:getcontentlength/></D:prop>"
    "</D:propfind>\n";

}  // namespace

WebDavDrive::WebDavDrive(std::unique_ptr<HttpTransport> transport, std::string url)
    : transport_(std::move(transport)), url_(std::move(url)) {
    // The final slash is what lets the other methods form a file's URL by plain appending.
    if (url_.empty() || url_.back() != '/') url_ += '/';
}

remote_listing WebDavDrive::list() {
    http_request request;
    request.method = "PROPFIND";
    request.url = url_;
    // Depth 1 asks for the folder and its direct members, not the whole tree below it.
    request.headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
    request.body.assign(PROPFIND_BODY.begin(), PROPFIND_BODY.end());
    request.answer_limit = REMOTE_LISTING_BYTES;
    const http_response response = transport_->exchange(request);
    remote_listing out;
    out.result = remote_result_of(response.status);
    if (out.result != REMOTE_DONE) return out;
    // Only a multistatus is a listing: a server that answers PROPFIND with
    // a plain 200 page is no WebDAV server.
    if (response.status != 207 || response.body.size() > REMOTE_LISTING_BYTES) {
        out.result = REMOTE_REFUSED;
        return out;
    }
    const std::string_view text(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    std::optional<std::vector<remote_file>> files = parse_multistatus(text);
    if (!files) {
        out.result = REMOTE_REFUSED;
        return out;
    }
    out.files = std::move(*files);
    return out;
}

remote_contents WebDavDrive::get(std::string_view name) {
    http_request request;
    request.method = "GET";
    request.url = url_ + url_encoded(name);
    request.answer_limit = REMOTE_FILE_BYTES;
    http_response response = transport_->exchange(request);
    remote_contents out;
    out.result = remote_result_of(response.status);
    if (out.result != REMOTE_DONE) return out;
    // The size is checked again here, so the bound holds whatever the transport does with
    // answer_limit.
    if (response.body.size() > REMOTE_FILE_BYTES) {
        out.result = REMOTE_REFUSED;
        return out;
    }
    out.bytes = std::move(response.body);
    out.etag = std::move(response.etag);
    return out;
}

namespace {

// A save's request: only under a new name, or only over one version.
http_request put_request(const std::string& url, std::string_view name, std::span<const std::uint8_t> bytes,
                         std::string_view if_match) {
    http_request request;
    request.method = "PUT";
    request.url = url + url_encoded(name);
    // With "*" the server refuses the save if the name already exists. Either condition failing is
    // answered with 412, which remote_result_of reports as REMOTE_CONFLICT.
    if (if_match.empty()) request.headers.emplace_back("If-None-Match", "*");
    else request.headers.emplace_back("If-Match", std::string(if_match));
    request.headers.emplace_back("Content-Type", "application/octet-stream");
    request.body.assign(bytes.begin(), bytes.end());
    request.answer_limit = 4096;
    return request;
}

remote_written written_of(const http_response& response) {
    remote_written out;
    out.result = remote_result_of(response.status);
    if (out.result == REMOTE_DONE) out.etag = response.etag;
    return out;
}

}  // namespace

remote_written WebDavDrive::put(std::string_view name, std::span<const std::uint8_t> bytes, std::string_view if_match) {
    return written_of(transport_->exchange(put_request(url_, name, bytes, if_match)));
}

std::vector<remote_written> WebDavDrive::put_together(std::string_view name,
                                                      std::span<const std::vector<std::uint8_t>> bodies) {
    std::vector<http_request> requests;
    requests.reserve(bodies.size());
    // The empty if_match makes each request a create-only save, so they compete for the same name.
    for (const std::vector<std::uint8_t>& body : bodies) requests.push_back(put_request(url_, name, body, ""));
    std::vector<remote_written> out;
    out.reserve(bodies.size());
    for (const http_response& response : transport_->exchange_together(requests)) out.push_back(written_of(response));
    // A transport that gave fewer answers gave no answer to the rest.
    out.resize(bodies.size());
    return out;
}

remote_result WebDavDrive::remove(std::string_view name, std::string_view if_match) {
    http_request request;
    request.method = "DELETE";
    request.url = url_ + url_encoded(name);
    // Without an ETag to hold it to, a file is not removed at all.
    if (if_match.empty()) return REMOTE_CONFLICT;
    request.headers.emplace_back("If-Match", std::string(if_match));
    request.answer_limit = 4096;
    return remote_result_of(transport_->exchange(request).status);
}

}  // namespace qm
