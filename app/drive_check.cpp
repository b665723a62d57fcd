// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drive_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <sstream>

#include "platform/host_file.h"
#include "platform/safe_write.h"
#include "platform/user_dirs.h"
#include "platform/webdav_drive.h"

namespace qm {

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A sentence of the check, as printf writes it.
[[gnu::format(printf, 1, 2)]] std::string sentence(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    return text;
}

// A hidden name no picture has, different on every run.
std::string hidden_name(const char* what) {
    std::random_device random;
    const unsigned high = random();
    return sentence(".quillmere-check-%s-%x%x", what, high, random());
}

// The ETag the listing gives name; a weak one (some servers give one while
// a file is under a second old, and no If-Match can match it) is asked for
// again after a second.
std::string listed_etag(WebDavDrive& drive, const std::string& name, const drive_check_host& host) {
    for (int tries = 0;; ++tries) {
        const remote_listing listing = drive.list();
        const auto at = std::find_if(listing.files.begin(), listing.files.end(),
                                     [&](const remote_file& f) { return f.name == name; });
        if (at == listing.files.end()) return {};
        if (!at->etag.starts_with("W/") || tries == 2) return at->etag;
        host.pause(1100);
    }
}

// Removes a file of the check, as the listing has it now.
void clean_up(WebDavDrive& drive, const std::string& name, const drive_check_host& host) {
    for (int tries = 0; tries < 3; ++tries) {
        const std::string etag = listed_etag(drive, name, host);
        if (etag.empty() || drive.remove(name, etag) == REMOTE_DONE) return;
    }
}

// One round: the clients save one new name at once. Lost: more than one
// was told it saved, or what is there is none of theirs.
struct round_result {
    int saved = 0;
    bool lost = false;
    bool unreachable = false;
};

round_result race(WebDavDrive& drive, const std::string& name, int round) {
    std::vector<std::vector<std::uint8_t>> contents;
    contents.reserve(DRIVE_CHECK_CLIENTS);
    for (int c = 0; c < DRIVE_CHECK_CLIENTS; ++c)
        contents.push_back(bytes_of(sentence("round %d client %d ", round, c) +
                                    std::string(static_cast<std::size_t>(6000 + 50 * c), 'x')));
    const std::vector<remote_written> results = drive.put_together(name, contents);
    round_result r;
    const std::vector<std::uint8_t>* saved_content = nullptr;
    for (std::size_t c = 0; c < results.size(); ++c) {
        if (results[c].result == REMOTE_DONE) {
            ++r.saved;
            saved_content = &contents[c];
        }
        if (results[c].result == REMOTE_UNREACHABLE) r.unreachable = true;
    }
    const remote_contents there = drive.get(name);
    r.lost = r.saved != 1 || there.result != REMOTE_DONE || there.bytes != *saved_content;
    return r;
}

// The drive borrows the check's transport for the check's length.
struct borrowed : HttpTransport {
    HttpTransport& to;
    explicit borrowed(HttpTransport& t) : to(t) {}
    http_response exchange(const http_request& request) override { return to.exchange(request); }
    std::vector<http_response> exchange_together(std::span<const http_request> requests) override {
        return to.exchange_together(requests);
    }
};

}  // namespace

Catalogue drive_check_words(const std::string& program_dir, std::string_view language) {
    if (language == Catalogue{}.language) return {};
    const HostFile file = read_host_file(program_dir + "/" + CATALOGUE_FILE, CATALOGUE_MAX_BYTES);
    if (file.result != host_read::read) return {};
    catalogue_result read = parse_catalogue(file.text, language);
    return read.result == catalogue_read::READ ? std::move(read.catalogue) : Catalogue{};
}

std::string drive_check_line(const Catalogue& words, const char* english, std::initializer_list<std::string_view> names,
                             std::string_view english_break) {
    if (const std::optional<std::string_view> translated = find_translation(words, english))
        return with_names(*translated, names) + "\n";
    std::string line = with_names(english, names);
    const std::size_t at = english_break.empty() ? std::string::npos : line.find(english_break);
    if (at != std::string::npos && at + english_break.size() < line.size() && line[at + english_break.size()] == ' ')
        line[at + english_break.size()] = '\n';
    return line + "\n";
}

drive_check check_drive(const std::string& url, HttpTransport& transport, const drive_check_host& host) {
    const Catalogue& words = host.words;
    auto tell = [&](const char* english, std::initializer_list<std::string_view> names = {},
                    std::string_view english_break = {}) {
        host.tell(drive_check_line(words, english, names, english_break));
    };
    WebDavDrive drive(std::make_unique<borrowed>(transport), url);
    const remote_listing first = drive.list();
    if (first.result != REMOTE_DONE) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; %s is the folder's URL, as it was given.
        tell(first.result == REMOTE_REFUSED
                 ? to_translate(
                       "No WebDAV folder answered at %s (refused: check the address, the user and the password).")
             : first.result == REMOTE_MISSING ? to_translate("No WebDAV folder answered at %s (no such folder).")
                                              : to_translate("No WebDAV folder answered at %s (no answer)."),
             {url});
        return drive_check::UNREACHABLE;
    }
    bool passed = true;

    // Simultaneous saves of one new name.
    const std::string race_name = hidden_name("race");
    int lost_rounds = 0;
    int unreachable_rounds = 0;
    // Each round under a name of its own, all removed at the end (a server
    // may give a weak ETag for a second after a write).
    for (int round = 0; round < DRIVE_CHECK_ROUNDS; ++round) {
        const round_result r = race(drive, race_name + sentence("-%d", round), round);
        if (r.unreachable) ++unreachable_rounds;
        else if (r.lost) ++lost_rounds;
    }
    for (int round = 0; round < DRIVE_CHECK_ROUNDS; ++round) clean_up(drive, race_name + sentence("-%d", round), host);
    const std::string rounds = std::to_string(DRIVE_CHECK_ROUNDS);
    const std::string machines = std::to_string(DRIVE_CHECK_CLIENTS);
    if (unreachable_rounds > 0) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; the first %s is how many rounds, the second all
        // rounds (20).
        tell(to_translate("Simultaneous saves: the server stopped answering in %s of %s rounds."),
             {std::to_string(unreachable_rounds), rounds});
        passed = false;
    }
    if (lost_rounds > 0) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; %s in turn: how many rounds, all rounds (20), the
        // machines saving at once (4).
        tell(to_translate("Simultaneous saves: FAILED. In %s of %s rounds of %s machines saving one new name at once, "
                          "more than one was told its save was kept, or what the server kept was none of them."),
             {std::to_string(lost_rounds), rounds, machines}, "at once,");
        passed = false;
    } else if (unreachable_rounds == 0) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; %s in turn: the rounds (20), the machines (4).
        tell(to_translate("Simultaneous saves: kept apart (%s rounds of %s machines saving one new name at once)."),
             {rounds, machines});
    }

    // An overwrite held to a version that is no longer there, and the
    // listing's ETags.
    const std::string name = hidden_name("version");
    const remote_written made = drive.put(name, bytes_of("first"), "");
    const std::string etag = made.result == REMOTE_DONE ? listed_etag(drive, name, host) : std::string();
    if (made.result != REMOTE_DONE || drive.list().result != REMOTE_DONE) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen.
        tell(to_translate("A test file could not be saved and listed: the folder may not be writable."));
        clean_up(drive, name, host);
        return drive_check::UNREACHABLE;
    }
    if (etag.empty()) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; ETag is the name of a part of a WebDAV server's
        // answer.
        tell(to_translate("ETags in the listing: MISSING. An overwrite cannot be held to the version a child saw."));
        passed = false;
    } else {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen.
        tell(to_translate("ETags in the listing: given."));
        const remote_written second = drive.put(name, bytes_of("second, longer"), etag);
        const remote_written stale = drive.put(name, bytes_of("third"), etag);
        const remote_written again = drive.put(name, bytes_of("fourth"), "");
        if (second.result != REMOTE_DONE) {
            // TRANSLATORS: a line of the drive check's report for a teacher,
            // not on the screen; 412 is the server's status number.
            tell(second.result == REMOTE_CONFLICT
                     ? to_translate("An overwrite with the listed ETag: refused (status: 412). Overwrites would fail.")
                     : to_translate(
                           "An overwrite with the listed ETag: refused (status: no success). Overwrites would fail."));
            passed = false;
        } else if (stale.result != REMOTE_CONFLICT || again.result != REMOTE_CONFLICT) {
            // TRANSLATORS: a line of the drive check's report for a teacher,
            // not on the screen.
            tell(stale.result != REMOTE_CONFLICT
                     ? to_translate("An overwrite of a changed file: FAILED. The server took a save held to a version "
                                    "no longer there.")
                     : to_translate("An overwrite of a changed file: FAILED. The server took a save to a new name over "
                                    "an existing file."));
            passed = false;
        } else {
            // TRANSLATORS: a line of the drive check's report for a teacher,
            // not on the screen.
            tell(to_translate("An overwrite of a changed file: refused, as it must be."));
        }
    }
    clean_up(drive, name, host);

    if (passed) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen: its verdict.
        tell(to_translate("This server keeps simultaneous saves apart: it is safe for a class's drives."));
        return drive_check::KEEPS_SAVES_APART;
    }
    // TRANSLATORS: a line of the drive check's report for a teacher, not on
    // the screen: its verdict.
    tell(to_translate("This server does NOT keep simultaneous saves apart: two children saving the same name at once "
                      "can lose one picture. Use another server for the class's drives."),
         {}, "at once");
    return drive_check::LOSES_SAVES;
}

std::vector<std::string> failed_drive_checks(const std::string& config_dir) {
    std::vector<std::string> urls;
    if (config_dir.empty()) return urls;
    const HostFile file = read_host_file(config_dir + "/" + DRIVE_CHECKS_FILE, DRIVE_CHECKS_BYTES);
    if (file.result != host_read::read) return urls;
    std::istringstream lines(file.text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) urls.push_back(line);
    return urls;
}

bool note_drive_check(const std::string& config_dir, const std::string& url, drive_check verdict) {
    if (config_dir.empty() || verdict == drive_check::UNREACHABLE) return false;
    std::vector<std::string> urls = failed_drive_checks(config_dir);
    const std::size_t before = urls.size();
    std::erase(urls, url);
    // A pass of a server never noted changes nothing.
    if (verdict == drive_check::KEEPS_SAVES_APART && urls.size() == before) return true;
    if (verdict == drive_check::LOSES_SAVES) urls.push_back(url);
    // The newest lines are kept within the file's bound.
    std::string text;
    for (auto u = urls.rbegin(); u != urls.rend(); ++u) {
        if (text.size() + u->size() + 1 > DRIVE_CHECKS_BYTES) break;
        text.insert(0, *u + "\n");
    }
    if (!make_dirs(config_dir)) return false;
    return write_whole(config_dir + "/" + DRIVE_CHECKS_FILE, bytes_of(text), commit_mode::replace) ==
           commit_result::done;
}

}  // namespace qm
