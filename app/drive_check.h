// SPDX-License-Identifier: GPL-3.0-or-later
// `quillmere --check-drive URL` and the start page's button: whether a
// WebDAV server keeps two machines' saves apart. The rules are here for
// both; what differs per host is how the transport sends several requests
// at the same moment (HttpTransport::exchange_together), how the check
// waits and where its sentences go.
//
// What it tries, under hidden names of its own that it removes again:
// rounds of four simultaneous create-only PUTs (If-None-Match: *) to one
// name, of which exactly one may be told it saved and its content must be
// what the server then holds; a PUT over a file with an ETag that is no
// longer the file's (If-Match), which must be refused; and the ETags of
// the PROPFIND listing, without which no overwrite can be held to the
// version a child was asked about.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "platform/remote_drive.h"

namespace qm {

enum class drive_check {
    KEEPS_SAVES_APART,  // every part passed
    LOSES_SAVES,        // a part failed: two children can lose a picture
    UNREACHABLE,        // no WebDAV folder answered at the URL
};

// The check's rounds of simultaneous saves.
inline constexpr int DRIVE_CHECK_ROUNDS = 20;
inline constexpr int DRIVE_CHECK_CLIENTS = 4;

// What the check needs of its host besides the transport.
struct drive_check_host {
    // Each sentence of the verdict as it is found (each ends in a newline).
    std::function<void(std::string_view)> tell;
    // Waits ms milliseconds (the browser's event loop keeps running).
    std::function<void(unsigned ms)> pause;
    // The sentences' language (English when it has no entries).
    const Catalogue& words;
};

// The catalogue of the program disk in program_dir for the language, for
// the check's sentences; English where it cannot be read or lacks the
// language.
Catalogue drive_check_words(const std::string& program_dir, std::string_view language);

// A sentence of the check in the catalogue's language with its "%s" filled
// by names, ended by a new line. The English sentence is broken into a
// second line after english_break where it was always broken (scripts read
// these lines); a translation is one line.
std::string drive_check_line(const Catalogue& words, const char* english,
                             std::initializer_list<std::string_view> names = {}, std::string_view english_break = {});

// Runs the check against the folder at url through transport.
drive_check check_drive(const std::string& url, HttpTransport& transport, const drive_check_host& host);

// The servers whose check failed, kept in the user's settings folder
// (drive-checks: one URL a line) so that the program warns at start.
inline constexpr const char* DRIVE_CHECKS_FILE = "drive-checks";
inline constexpr std::size_t DRIVE_CHECKS_BYTES = 64 * 1024;
std::vector<std::string> failed_drive_checks(const std::string& config_dir);
// Notes the check's verdict on url (a pass removes it); false when the
// file could not be written.
bool note_drive_check(const std::string& config_dir, const std::string& url, drive_check verdict);

}  // namespace qm
