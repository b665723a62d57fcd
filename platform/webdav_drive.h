// SPDX-License-Identifier: GPL-3.0-or-later
// The WebDAV drive: a RemoteDrive over any HttpTransport. It holds the rules
// of the protocol (which request, which condition, what an answer means) and
// nothing of the host, so the desktop's libcurl and the browser's fetch both
// sit under the same drive.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/remote_drive.h"

namespace qm {

// Bounds on what the server may send back.
inline constexpr std::size_t REMOTE_LISTING_BYTES = std::size_t{4} << 20;  // one PROPFIND answer
inline constexpr std::size_t REMOTE_LISTING_FILES = 8192;                  // entries of one listing
inline constexpr std::size_t REMOTE_FILE_BYTES = std::size_t{1} << 20;     // one file (GET)

// What a status code means for the drive: 2xx done, 412 the condition
// failed, 404/410 no such file, no answer, a time-out, 408, 423, 429 and
// 5xx a fault to warn about and retry, anything else refused for good.
remote_result remote_result_of(int status);

// The files of a PROPFIND multistatus answer: each response's last path
// segment (percent-decoded) with its getetag and getcontentlength. The
// collections (the folder itself and any folder in it) are left out, and
// so is any name holding a slash or a control character. Nothing when the
// text is no multistatus or it lists more than max_files files.
std::optional<std::vector<remote_file>> parse_multistatus(std::string_view xml,
                                                          std::size_t max_files = REMOTE_LISTING_FILES);

// A name as it goes into a URL: every byte but letters, digits and -._~
// percent-encoded.
std::string url_encoded(std::string_view name);

class WebDavDrive : public RemoteDrive {
public:
    // url: the drive's folder; a missing final slash is added.
    WebDavDrive(std::unique_ptr<HttpTransport> transport, std::string url);
    remote_listing list() override;
    remote_contents get(std::string_view name) override;
    remote_written put(std::string_view name, std::span<const std::uint8_t> bytes, std::string_view if_match) override;
    remote_result remove(std::string_view name, std::string_view if_match) override;
    // Saves of one new name (If-None-Match: *) sent at the same moment, one
    // for each body, as several machines would: their outcomes in order.
    std::vector<remote_written> put_together(std::string_view name, std::span<const std::vector<std::uint8_t>> bodies);
    const std::string& url() const { return url_; }

private:
    std::unique_ptr<HttpTransport> transport_;
    std::string url_;
};

}  // namespace qm
