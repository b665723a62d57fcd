// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's script of keys, page-keys.js, on standard output: the PC
// keyboard's scan codes by name, the on-screen keys with their codes, widths
// and rows, the screen's size and the code of a tap, all from the program's
// own tables, so that the page's keys are the desktop window's and its taps
// the ones the front end reads. Run under node when the site is built.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/onscreen_key_table.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/web/web_page.h"

namespace {

using qm::OnscreenKeyKind;

// A JSON string (the tables hold plain text; a quote or a backslash is
// escaped all the same).
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string key_entry(const OnscreenKeyKind& k) {
    std::string out = quoted(k.id) + ": { label: " + quoted(k.page_label) + ", codes: [";
    out += k.scan ? "0, " + std::to_string(k.scan) : std::to_string(static_cast<std::uint32_t>(k.code));
    out += "]";
    if (!k.spoken.empty()) out += ", name: " + quoted(k.spoken);
    if (k.repeats) out += ", repeat: true";
    if (k.units > 1) out += ", wide: " + std::to_string(k.units);
    return out + " },\n";
}

std::string rows(const char* name, const std::string_view* first, const std::string_view* last) {
    std::string out = "    " + std::string(name) + ": [\n";
    for (const std::string_view* row = first; row != last; ++row) {
        out += "      [";
        bool any = false;
        for (std::string_view id : qm::onscreen_row_ids(*row)) {
            // The ids the window shows a key for, and only those.
            if (!qm::onscreen_key_kind(id)) continue;
            out += (any ? ", " : "") + quoted(id);
            any = true;
        }
        out += "],\n";
    }
    return out + "    ],\n";
}

}  // namespace

int main() {
    std::string out =
        "// SPDX-License-Identifier: GPL-3.0-or-later\n"
        "// Written by make_page_keys when the site is built, from the program's\n"
        "// tables: the PC keyboard's scan codes by name, the number pad's cursor\n"
        "// keys by its digits (null: none), the on-screen keys (the\n"
        "// codes each sends, its label, its width in keys) and their layouts;\n"
        "// the screen's size and the code of a tap at (x, y) of it,\n"
        "// tapCodeBase + y * width + x, above every key code, and of a pick of\n"
        "// the picture panel's tile k, pickCodeBase + k, above every tap.\n"
        "'use strict';\n\n"
        "window.quillmereKeyTable = Object.freeze({\n";
    out += "  screen: Object.freeze({ width: " + std::to_string(qm::VIDEO_WIDTH) +
           ", height: " + std::to_string(qm::VIDEO_HEIGHT) + " }),\n";
    out += "  tapCodeBase: " + std::to_string(qm::PAGE_TAP_CODE_BASE) + ",\n";
    out += "  pickCodeBase: " + std::to_string(qm::PAGE_PICK_CODE_BASE) + ",\n";
    out += "  scan: Object.freeze({\n";
    for (const qm::NamedScanCode& s : qm::EXTENDED_KEYS)
        out += "    " + quoted(s.name) + ": " + std::to_string(s.scan) + ",\n";
    out += "  }),\n  numberPad: Object.freeze({\n";
    for (const qm::NumberPadKey& k : qm::NUMBER_PAD)
        out +=
            "    " + quoted(std::string_view(&k.digit, 1)) + ": " + (k.scan ? std::to_string(k.scan) : "null") + ",\n";
    out += "  }),\n  keys: Object.freeze({\n";
    for (const OnscreenKeyKind& k : qm::NAMED_ONSCREEN_KEYS) out += "    " + key_entry(k);
    for (std::size_t i = 0; i < qm::ONSCREEN_SINGLES.size(); ++i) {
        if (const auto k = qm::onscreen_key_kind(qm::ONSCREEN_SINGLES.substr(i, 1))) out += "    " + key_entry(*k);
    }
    out += "  }),\n  layouts: Object.freeze({\n";
    out += rows("abc", std::begin(qm::ONSCREEN_ABC_ROWS), std::end(qm::ONSCREEN_ABC_ROWS));
    out += rows("qwerty", std::begin(qm::ONSCREEN_QWERTY_ROWS), std::end(qm::ONSCREEN_QWERTY_ROWS));
    out += "  }),\n});\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
