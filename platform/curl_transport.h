// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's and the headless front end's way to a WebDAV server:
// libcurl, opened at run time (libcurl.so.4) the first time a remote drive
// exchanges anything, so a run with only local drives loads nothing more.
#pragma once

#include <memory>
#include <string>

#include "platform/remote_drive.h"

namespace qm {

// Who the program is to the server. Empty: libcurl reads ~/.netrc (never
// a command line); a user given here comes from the settings file.
struct curl_credentials {
    std::string user;
    std::string password;
};

// Bounds of one exchange.
inline constexpr long CURL_CONNECT_SECONDS = 5;
inline constexpr long CURL_EXCHANGE_SECONDS = 20;

// One exchange at a time (exchange_together: each on a thread and a
// connection of its own, let go together); a transport that cannot load libcurl answers
// every exchange with status 0 (no answer), so the drive warns and retries
// as for a server that cannot be reached.
std::unique_ptr<HttpTransport> make_curl_transport(curl_credentials credentials,
                                                   long exchange_seconds = CURL_EXCHANGE_SECONDS);

// Whether libcurl is loaded in this process (for the tests of when it is).
bool curl_loaded();

}  // namespace qm
