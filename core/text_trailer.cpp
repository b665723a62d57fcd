// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_trailer.h"

#include <cstring>

namespace qm {

namespace {

// Texts that are not plain ASCII are packed into tagged fields behind a header, and read back
// under strict checks. build_text_trailer gathers the body first, because its length goes in front
// of it. parse_text_trailer walks the fields and recomputes each known one's ASCII form with
// ascii_form; one mismatch rejects the whole trailer. Words are stored low byte first by put_word
// and read the same way by word_at.
void put_word(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

std::size_t word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::size_t>(bytes[at] | bytes[at + 1] << 8);
}

// sizeof counts the closing NUL; less 1 leaves 4 bytes, and the 16-bit length makes up the 6 of
// TEXT_TRAILER_HEADER.
constexpr std::size_t TAG_BYTES = sizeof TEXT_TRAILER_TAG - 1;
constexpr std::size_t FIELD_HEADER = 3;
constexpr std::size_t LARGEST_BODY = 0xFFFF;

}  // namespace

std::string ascii_form(std::string_view utf8, std::size_t max_chars, ascii_rule rule) {
    std::string ascii;
    if (rule == ascii_rule::per_cell) {
        for (const char32_t c : utf8_to_chars(utf8, max_chars)) ascii.push_back(ascii_cell(c));
        return ascii;
    }
    ascii = fold_utf8_to_ascii(utf8);
    if (ascii.size() > max_chars) ascii.resize(max_chars);
    return ascii;
}

std::vector<std::uint8_t> build_text_trailer(std::span<const trailer_field> fields) {
    std::vector<std::uint8_t> body;
    for (const trailer_field& f : fields) {
        if (all_ascii(f.text)) continue;
        // The body's length must fit 16 bits. Too long a body yields no trailer at all, not a
        // shortened one.
        if (body.size() + FIELD_HEADER + f.text.size() > LARGEST_BODY) return {};
        body.push_back(f.tag);
        put_word(body, f.text.size());
        body.insert(body.end(), f.text.begin(), f.text.end());
    }
    if (body.empty()) return {};
    std::vector<std::uint8_t> out(TEXT_TRAILER_TAG, TEXT_TRAILER_TAG + TAG_BYTES);
    put_word(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::vector<std::optional<std::string>>> parse_text_trailer(std::span<const std::uint8_t> rest,
                                                                          std::span<const trailer_expect> expect) {
    if (rest.size() < TEXT_TRAILER_HEADER || std::memcmp(rest.data(), TEXT_TRAILER_TAG, TAG_BYTES) != 0)
        return std::nullopt;
    if (word_at(rest, TAG_BYTES) != rest.size() - TEXT_TRAILER_HEADER) return std::nullopt;
    std::vector<std::optional<std::string>> texts(expect.size());
    for (std::size_t at = TEXT_TRAILER_HEADER; at < rest.size();) {
        if (rest.size() - at < FIELD_HEADER) return std::nullopt;
        const std::uint8_t tag = rest[at];
        const std::size_t length = word_at(rest, at + 1);
        at += FIELD_HEADER;
        // The header check above keeps at within rest, so this subtraction cannot wrap below zero.
        if (length > rest.size() - at) return std::nullopt;
        const std::string text(reinterpret_cast<const char*>(rest.data() + at), length);
        at += length;
        std::size_t i = 0;
        while (i < expect.size() && expect[i].tag != tag) ++i;
        // A field of a tag this reader does not know is passed over.
        if (i == expect.size()) continue;
        const trailer_expect& e = expect[i];
        // A second field with the same tag finds texts[i] filled and is refused. The UTF-8 check
        // runs ahead of the calls that count and fold characters.
        if (texts[i] || !utf8_well_formed(text) || text.find('\0') != std::string::npos ||
            utf8_length(text) > e.max_chars || ascii_form(text, e.max_chars, e.rule) != e.ascii)
            return std::nullopt;
        texts[i] = text;
    }
    return texts;
}

}  // namespace qm
