// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_names.h"

#include <cctype>

namespace qm {

namespace {

// Converts between typed names, directory entries and the 8.3 form, working on text alone.
// parse_dos_name reads a name the program uses and entry_as_dos a name found on disk; both test
// characters with is_dos_name_char, but the first trims and cuts while the second refuses what
// does not fit. shortened_dos_name instead drops what a DOS name cannot hold, after dos_spelling
// has made the text ASCII.
std::string upper_case(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trim_blanks(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    std::size_t start = 0;
    while (start < end && s[start] == ' ') ++start;
    return std::string(s.substr(start, end - start));
}

// Whether every character may stand in a name; a blank too when blanks is set.
bool all_name_chars(std::string_view s, bool blanks) {
    // is_dos_name_char accepts the blank, so it has to be ruled out here when blanks is false.
    for (char c : s)
        if (!is_dos_name_char(static_cast<unsigned char>(c)) || (c == ' ' && !blanks)) return false;
    return true;
}

}  // namespace

std::string lower_case(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_dos_name_char(unsigned char c) {
    // Bytes from 127 up are refused, so no UTF-8 letter beyond ASCII passes.
    if (c < 32 || c >= 127) return false;
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    case '.': return false;
    default: return true;
    }
}

std::optional<dos_name_parts> parse_dos_name(std::string_view name) {
    dos_name_parts out;
    // The drive is taken off first because ':' is not a name character: "a:pointer.dat" gives
    // drive 1 and leaves "pointer.dat".
    if (name.size() >= 2 && name[1] == ':') {
        unsigned char letter = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        out.drive = letter - 'A' + 1;
        name.remove_prefix(2);
    }
    std::string_view base_part = name, ext_part;
    auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        base_part = name.substr(0, dot);
        ext_part = name.substr(dot + 1);
        if (ext_part.find('.') != std::string_view::npos) return std::nullopt;
    }
    out.base = trim_blanks(base_part);
    out.ext = trim_blanks(ext_part);
    // Checked before the cut, so a wildcard beyond the eighth character still refuses the name.
    if (!all_name_chars(out.base, true) || !all_name_chars(out.ext, false)) return std::nullopt;
    if (out.base.size() > 8) out.base.resize(8);
    if (out.ext.size() > 3) out.ext.resize(3);
    // The cut can leave a blank at the end: "ABCDEFG HI" becomes "ABCDEFG " and then "ABCDEFG".
    // Without this second trim the test below would refuse it.
    out.base = trim_blanks(out.base);
    // A blank inside a base name would not survive the blank-padded form.
    if (out.base.empty() || out.base.find(' ') != std::string::npos) return std::nullopt;
    return out;
}

std::string entry_name(const dos_name_parts& name) {
    return name.ext.empty() ? lower_case(name.base) : lower_case(name.base) + "." + lower_case(name.ext);
}

std::optional<dos_name_parts> entry_as_dos(std::string_view entry) {
    if (entry.empty() || entry[0] == '.') return std::nullopt;
    dos_name_parts out;
    const auto dot = entry.find('.');
    if (dot == std::string_view::npos) {
        out.base = entry;
    } else {
        if (entry.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
        out.base = entry.substr(0, dot);
        out.ext = entry.substr(dot + 1);
    }
    // Too long is refused, not cut; otherwise several long entries could pass for the same DOS
    // name.
    if (out.base.empty() || out.base.size() > 8 || out.ext.size() > 3) return std::nullopt;
    if (!all_name_chars(out.base, false) || !all_name_chars(out.ext, false)) return std::nullopt;
    return out;
}

std::string listed_name(std::string_view base) {
    std::string padded = upper_case(base);
    // Also cuts a base longer than 8, so the result is 8 characters whatever comes in.
    padded.resize(8, ' ');
    return padded;
}

std::string dos_spelling(std::string_view name, std::span<const char_spelling> extra) {
    return all_ascii(name) ? std::string(name) : fold_utf8_to_ascii(name, extra);
}

std::optional<dos_name_parts> shortened_dos_name(std::string_view typed) {
    const std::string spelled = dos_spelling(typed);
    // A view into spelled, which must live as long as name is used.
    const std::string_view name = spelled;
    // The last dot splits the name here, and earlier ones are dropped as characters:
    // "my.old.house.fmp" gives "myoldhou" and "fmp". Without a dot the whole name is the base.
    const auto dot = name.rfind('.');
    const std::string_view base_part = name.substr(0, dot);
    dos_name_parts out;
    for (const char c : base_part) {
        if (out.base.size() == 8) break;
        if (c != ' ' && is_dos_name_char(static_cast<unsigned char>(c))) out.base += c;
    }
    if (out.base.empty()) return std::nullopt;
    if (dot != std::string_view::npos)
        for (const char c : name.substr(dot + 1))
            if (out.ext.size() < 3 && c != ' ' && is_dos_name_char(static_cast<unsigned char>(c))) out.ext += c;
    out.base = lower_case(out.base);
    out.ext = lower_case(out.ext);
    return out;
}

std::string numbered_base(std::string_view base, int n) {
    const std::string number = std::to_string(n);
    // The number is never cut: "farmhous" with 100 keeps 5 letters and gives "farmh100". A number
    // of 8 digits or more leaves nothing of the base.
    const std::size_t keep = number.size() >= 8 ? 0 : 8 - number.size();
    return std::string(base.substr(0, keep)) + number;
}

}  // namespace qm
