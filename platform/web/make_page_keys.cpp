// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's script of keys, page-keys.js, on standard output: the PC
// keyboard's scan codes by name, the on-screen keys with their codes, widths
// and rows, the screen's size and the code of a tap, all from the program's
// own tables, so that the page's keys are the desktop window's and its taps
// the ones the front end reads, and each language's layouts
// (platform/onscreen_layouts.h). Run under node when the site is built.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/languages.h"
#include "platform/onscreen_key_table.h"
#include "platform/onscreen_layouts.h"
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

std::string rows(const char* name, std::span<const std::string_view> layout, const char* indent = "    ") {
    std::string out = indent + std::string(name) + ": [\n";
    for (const std::string_view row : layout) {
        out += std::string(indent) + "  [";
        bool any = false;
        for (std::string_view id : qm::onscreen_row_ids(row)) {
            // The ids the window shows a key for, and only those.
            if (!qm::onscreen_layout_key(id)) continue;
            out += (any ? ", " : "") + quoted(id);
            any = true;
        }
        out += "],\n";
    }
    return out + indent + "],\n";
}

// A language's rows as the table spells them, each a text of blank-separated
// key ids (the page takes a letter that is no named key as the key giving
// its own code point).
std::string language_rows(const char* name, std::span<const std::string_view> layout) {
    std::string out = "      " + std::string(name) + ": [";
    for (const std::string_view row : layout) out += quoted(row) + ", ";
    return out + "],\n";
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
        "// the picture panel's tile k, pickCodeBase + k, above every tap; each\n"
        "// other language's layouts (ABC and national rows of key ids, a letter\n"
        "// that is no named key giving its own code point) and its national one's name.\n"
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
    out += rows("abc", qm::ONSCREEN_ABC_ROWS);
    out += rows("qwerty", qm::ONSCREEN_QWERTY_ROWS);
    // Every other language's (English's are the layouts above).
    out += "  }),\n  languages: Object.freeze({\n";
    for (const qm::OnscreenLanguageLayout& l : qm::ONSCREEN_LANGUAGE_LAYOUTS) {
        if (l.abc_rows.data() == std::data(qm::ONSCREEN_ABC_ROWS) &&
            l.national_rows.data() == std::data(qm::ONSCREEN_QWERTY_ROWS))
            continue;
        out += "    " + quoted(l.language) + ": {\n      nationalName: " + quoted(l.national_name) + ",\n";
        out += language_rows("abc", l.abc_rows);
        out += language_rows("national", l.national_rows);
        out += "    },\n";
    }
    // The languages the program speaks: each one's tag for the browser's
    // voices and its own name, for the start page's choice.
    out += "  }),\n  speech: Object.freeze({\n";
    for (const qm::language_row& l : qm::LANGUAGE_TABLE)
        out += "    " + quoted(l.code) + ": { lang: " + quoted(l.speech_lang) + ", name: " + quoted(l.name) + " },\n";
    out += "  }),\n});\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
