// SPDX-License-Identifier: GPL-3.0-or-later
// The text trailer of the data files: the full text of their text fields,
// UTF-8, after the bytes a file has always ended with. The fields
// themselves keep an ASCII form, so a reader that stops at its last field
// (as every reader of these files always has) reads them as before.
//
//   "QMTX", a 16-bit little-endian length B of the body, the body:
//   fields of a tag byte, a 16-bit length L and L bytes of UTF-8.
//
// The trailer is taken only whole: its length must reach exactly to the end
// of the file, every field must end within it, its text must be UTF-8 with
// no NUL and within the field's characters, and folding it to ASCII must
// give the field's ASCII form as the file holds it. Anything else is a
// damaged trailer, ignored: the file is read from its ASCII forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_chars.h"

namespace qm {

inline constexpr char TEXT_TRAILER_TAG[] = "QMTX";
inline constexpr std::size_t TEXT_TRAILER_HEADER = 6;
// The fields' tags.
inline constexpr std::uint8_t TRAILER_CAPTION = 1;
inline constexpr std::uint8_t TRAILER_TITLE = 2;
inline constexpr std::uint8_t TRAILER_AUTHOR = 3;

// One field: its tag and its full text.
struct trailer_field {
    std::uint8_t tag = 0;
    std::string text;
};

// How a file's field spells its text in ASCII.
enum class ascii_rule : std::uint8_t {
    spelled,   // each letter's ASCII spelling (accents left off), cut to the field
    per_cell,  // one byte a character (a grid's cells): ascii_cell
};
// The ASCII form a file keeps of a text of at most max_chars characters.
std::string ascii_form(std::string_view utf8, std::size_t max_chars, ascii_rule rule = ascii_rule::spelled);

// The trailer's bytes for the fields that are not ASCII alone; nothing
// (no trailer) when every field is.
std::vector<std::uint8_t> build_text_trailer(std::span<const trailer_field> fields);

// What a field of the trailer must agree with: its tag, the most
// characters it may hold, and the ASCII form the file's field holds.
struct trailer_expect {
    std::uint8_t tag = 0;
    std::size_t max_chars = 0;
    // How the file's ASCII form is made from the full text.
    ascii_rule rule = ascii_rule::spelled;
    std::string ascii;
};
// The full texts of the trailer in `rest` (the bytes after a file's last
// field), in the order of `expect`: each the trailer's text for its tag,
// or none where the trailer has no such field. Nothing when there is no
// trailer or it is damaged.
std::optional<std::vector<std::optional<std::string>>> parse_text_trailer(std::span<const std::uint8_t> rest,
                                                                          std::span<const trailer_expect> expect);

}  // namespace qm
