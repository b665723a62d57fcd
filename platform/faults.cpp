// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/faults.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qm {

namespace {

// Turns a fault's text into a DeviceFault and hands it to the device it concerns.
// parse_device_fault splits the text at its colons, picks the kind from the first word and checks
// the numbers, writing the result only when the whole text fits; apply_device_fault then passes it
// to the printer or the file layer.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto colon = text.find(':');
        // Without a colon the count is npos and the whole rest is taken, so even an empty text
        // gives one part and parts[0] exists.
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return parts;
        text.remove_prefix(colon + 1);
    }
}

template <class Int>
bool number(std::string_view text, Int min, Int max, Int& out) {
    Int value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All of the text must be used up, so "12x" fails, as does an empty part.
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

constexpr long MAX_COUNT = 1000000000L;
constexpr int MAX_ATTEMPTS = 1000000;

}  // namespace

bool parse_device_fault(std::string_view text, DeviceFault& out) {
    const std::vector<std::string_view> parts = split(text);
    DeviceFault f;
    // Where N stands: 1 in "printer:N:K", 2 after a drive's letter. "drive:b:3:2" gives drive 2,
    // from 3, attempts 2.
    std::size_t next = 1;
    if (parts[0] == "printer") {
        f.kind = DeviceFault::PRINTER;
    } else if (parts[0] == "program") {
        f.kind = DeviceFault::DRIVE;
        f.drive = 0;
    } else if (parts[0] == "drive") {
        if (parts.size() < 2 || parts[1].size() != 1) return false;
        const int letter = std::toupper(static_cast<unsigned char>(parts[1][0]));
        if (letter < 'A' || letter > 'D') return false;
        f.kind = DeviceFault::DRIVE;
        f.drive = letter - 'A' + 1;
        next = 2;
    } else if (parts[0] == "full") {
        f.kind = DeviceFault::FULL_DISK;
        if (parts.size() != 2 || !number(parts[1], 0L, MAX_COUNT, f.from)) return false;
        out = f;
        return true;
    } else {
        return false;
    }
    // The number of parts is tested first, as that keeps both indexes in range.
    if (parts.size() != next + 2 || !number(parts[next], 1L, MAX_COUNT, f.from) ||
        !number(parts[next + 1], 1, MAX_ATTEMPTS, f.attempts))
        return false;
    out = f;
    return true;
}

void apply_device_fault(Platform& platform, const DeviceFault& fault) {
    switch (fault.kind) {
    case DeviceFault::PRINTER: platform.printer().inject_fault(fault.from, fault.attempts); break;
    case DeviceFault::DRIVE: platform.files_mut().inject_fault(fault.drive, fault.from, fault.attempts); break;
    case DeviceFault::FULL_DISK: platform.files_mut().fill_disk_after(fault.from); break;
    }
}

}  // namespace qm
