// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of DOS file names, with no file in sight: how the program's
// names ("a:pointer.dat", "C:CAT     .fmp") split into drive, base and
// extension, which directory entries have a name the program can reach,
// and how a name is spelled in a list. The file layer (files.h) uses them
// to find a name's entry in its drive's directory.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_chars.h"

namespace qm {

// A name split with DOS rules.
struct dos_name_parts {
    int drive = 0;  // 0 none (the default drive), 1-26 A: to Z:
    std::string base;
    std::string ext;
};

// Splits "X:base.ext" into its drive, base and extension: padding blanks
// dropped, base cut to 8 and extension to 3 characters. Nothing for names
// that no DOS file could have: path separators, control characters,
// wildcards, an empty base, more than one dot.
std::optional<dos_name_parts> parse_dos_name(std::string_view name);
// Whether c may stand in a DOS base name or extension (the blank aside).
bool is_dos_name_char(unsigned char c);
// The directory entry a name means, before its spelling on the disk is
// matched: base and extension in lower case, "base.ext" or "base".
std::string entry_name(const dos_name_parts& name);
// A directory entry's name as a DOS name (drive 0) when it has the 8.3
// form with nothing a DOS name may not hold; nothing otherwise (a hidden
// file, a long name, a blank, a second dot).
std::optional<dos_name_parts> entry_as_dos(std::string_view entry);
// A base name as a file list shows it: upper case, blank-padded to 8.
std::string listed_name(std::string_view base);
// A typed or outside name spelled for a DOS name: UTF-8 with its letters
// in ASCII, accents left off (a-acute -> a, sharp s -> ss), by `extra`
// first (a language's transliteration); a letter with no spelling is left
// out. An ASCII name stays byte for byte. Every DOS name made from a text
// goes through this.
std::string dos_spelling(std::string_view name, std::span<const char_spelling> extra = {});
// The DOS name (drive 0) a long name from elsewhere (an uploaded file's),
// spelled by dos_spelling, shortens to: of the base before its last dot, the characters a DOS name
// may hold, blanks and dots dropped, cut to 8; the extension cut to 3;
// both in small letters ("My Farm House.FMP" -> "myfarmho" "fmp").
// Nothing when no character of the base is left.
std::optional<dos_name_parts> shortened_dos_name(std::string_view name);
// The n-th free name for a base (n >= 1): the base cut so that the number
// follows it within 8 characters ("farmhous", 1 -> "farmhou1", 12 ->
// "farmho12").
std::string numbered_base(std::string_view base, int n);

// The text with its letters A-Z made a-z, every other byte as it is: the
// spelling a name's entry is looked for in.
std::string lower_case(std::string_view s);

}  // namespace qm
