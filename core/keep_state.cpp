// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/keep_state.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "core/program.h"
#include "platform/dos_names.h"
#include "platform/files.h"

namespace qm {

namespace {

// Drive, base and extension as one spelling, so that "a:kept0001.FMP" and
// "A:KEPT0001.fmp" are seen to be one file.
std::optional<std::string> same_file_key(std::string_view dos_name) {
    const std::optional<dos_name_parts> parts = parse_dos_name(dos_name);
    if (!parts) return std::nullopt;
    return std::to_string(parts->drive) + ":" + entry_name(*parts);
}

// True when dos_name is a picture of the set that a page of the book on
// hand is named after: the page would lose its picture.
bool a_page_of_the_book(const Program& p, std::string_view dos_name) {
    const std::optional<dos_name_parts> parts = parse_dos_name(dos_name);
    if (!parts || lower_case(parts->ext) != lower_case(scene_set_table[p.shell.scene_set].picture_ext)) return false;
    for (const book_page& page : p.book.current_book.pages) {
        std::string_view name(page.name.data(), strnlen(page.name.data(), PAGE_NAME_LENGTH));
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (lower_case(name) == lower_case(parts->base)) return true;
    }
    return false;
}

// The file's bytes, up to limit of them; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_up_to(Files& files, const std::string& dos_name, std::size_t limit) {
    const int handle = files.open_read(dos_name);
    if (handle < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    std::size_t at = 0;
    bool failed = false;
    while (at < limit) {
        const long got = files.read(handle, bytes.data() + at, limit - at);
        if (got < 0) failed = true;
        if (got <= 0) break;
        at += static_cast<std::size_t>(got);
    }
    if (files.close(handle) != 0 || failed) return std::nullopt;
    bytes.resize(at);
    return bytes;
}

}  // namespace

std::string recovery_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "KEPT%04d", (n % 10000 + 10000) % 10000);
    return name;
}

bool is_recovery_name(std::string_view base) {
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.size() != 8 || lower_case(base.substr(0, 4)) != "kept") return false;
    for (const char c : base.substr(4))
        if (c < '0' || c > '9') return false;
    return true;
}

void note_loaded_file(recovery_source& source, std::string_view dos_name, const std::uint8_t* data,
                      std::size_t length) {
    source = {};
    const std::optional<dos_name_parts> parts = parse_dos_name(dos_name);
    if (!parts || parts->drive == 0 || !is_recovery_name(parts->base)) return;
    source.name = std::string(dos_name);
    source.bytes.assign(data, data + length);
}

recovery_after_save drop_recovery_source(Program& p, recovery_source& source, std::string_view saved_name) {
    const recovery_source loaded = std::move(source);
    source = {};
    if (loaded.name.empty()) return RECOVERY_NONE;
    if (same_file_key(loaded.name) == same_file_key(saved_name)) return RECOVERY_IS_THE_SAVE;
    if (a_page_of_the_book(p, loaded.name)) return RECOVERY_IN_THE_BOOK;
    // Removed only while it holds what was loaded: one byte more than that
    // is read, so a file grown meanwhile is seen too.
    Files& files = p.platform.files();
    const std::optional<std::vector<std::uint8_t>> now = read_up_to(files, loaded.name, loaded.bytes.size() + 1);
    if (!now || *now != loaded.bytes) return RECOVERY_CHANGED;
    return files.remove(loaded.name) == 0 ? RECOVERY_REMOVED : RECOVERY_NOT_REMOVED;
}

}  // namespace qm
