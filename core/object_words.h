// SPDX-License-Identifier: GPL-3.0-or-later
// The object kinds' words in the catalogue's language: the word the name
// list and the messages show, the word the voice says, and the kind a typed
// name stands for. A kind the catalogue has no words for keeps its English
// name; in English everything is the kinds' names as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue.h"
#include "platform/text_chars.h"

namespace qm {

// The kind's word as it is shown (at most 10 cells). The text stays valid
// while the catalogue is not changed.
const char* object_shown(const Catalogue& words, int set, int kind);
// The kind's word as the voice says it.
const char* object_spoken(const Catalogue& words, int set, int kind);

// The form two typed names are compared in: small letters and case folded
// by the language's rule, each letter with accents spelled in ASCII
// (a-acute -> a, sharp s -> ss, dotless i -> i); a letter with no ASCII
// spelling (Cyrillic) stays as it is.
std::u32string object_name_key(std::string_view text, case_rule rule);

// The kind of the set a typed name stands for. In English the name exactly
// as the kinds' names are spelled; in another language any of the
// language's spellings of a kind or its shown word, or its English name,
// each compared by object_name_key.
std::optional<int> find_object_kind(const Catalogue& words, int set, std::string_view typed);

// Whether typing on from the letters typed so far can give a name
// find_object_kind takes for the kind: some spelling of it that stands for
// it begins with them, compared by object_name_key (or they are such a name
// already, blanks after it and all). In English the kind's name in small
// letters begins with them in small letters. Nothing typed begins nothing.
bool object_name_begins(const Catalogue& words, int set, int kind, std::string_view typed);

}  // namespace qm
