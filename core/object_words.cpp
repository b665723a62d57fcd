// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/object_words.h"

#include <algorithm>
#include <cstring>

#include "core/scene_state.h"
#include "platform/dos_names.h"

namespace qm {

namespace {

const char* english_name(int set, int kind) {
    return object_names[std::clamp(set, 0, 2)][std::clamp(kind, 0, OBJECTS_PER_SET - 1)];
}

// The catalogue's entry of one field of a kind: its key is the English
// name with the field's context, "object:cow:shown" EOT "cow".
std::optional<std::string_view> object_field(const Catalogue& words, int set, int kind, std::string_view field) {
    if (words.entries.empty()) return std::nullopt;
    const std::string name = english_name(set, kind);
    std::string key = "object:" + name + ":";
    key += field;
    key += '\x04';
    key += name;
    return find_translation(words, key);
}

const char* field_or_english(const Catalogue& words, int set, int kind, std::string_view field) {
    const std::optional<std::string_view> found = object_field(words, set, kind, field);
    return found && !found->empty() ? found->data() : english_name(set, kind);
}

}  // namespace

const char* object_shown(const Catalogue& words, int set, int kind) {
    return field_or_english(words, set, kind, "shown");
}

const char* object_spoken(const Catalogue& words, int set, int kind) {
    return field_or_english(words, set, kind, "spoken");
}

std::u32string object_name_key(std::string_view text, case_rule rule) {
    std::u32string out;
    for (const char32_t c : fold_case(utf8_to_chars(text), rule)) {
        if (c < 128) {
            out += c;
            continue;
        }
        const std::optional<std::string_view> spelled = ascii_spelling(c);
        if (!spelled) {
            out += c;
            continue;
        }
        for (const char a : *spelled) out += static_cast<char32_t>(static_cast<unsigned char>(a));
    }
    return out;
}

namespace {

// Calls each(spelling) for the language's own spellings of a kind, its
// shown word first, then its typed ones, until each gives true; whether
// one did.
template <typename Each>
bool any_own_spelling(const Catalogue& words, int set, int kind, Each each) {
    if (each(std::string_view(object_shown(words, set, kind)))) return true;
    std::string_view spellings = object_field(words, set, kind, "typed").value_or(std::string_view());
    while (!spellings.empty()) {
        const std::size_t bar = spellings.find('|');
        if (each(spellings.substr(0, bar))) return true;
        spellings = bar == std::string_view::npos ? std::string_view() : spellings.substr(bar + 1);
    }
    return false;
}

}  // namespace

std::optional<int> find_object_kind(const Catalogue& words, int set, std::string_view typed) {
    const char* const* names = object_names[std::clamp(set, 0, 2)];
    if (words.entries.empty()) {
        // English: the name exactly as typed, the kinds' names being in
        // ascending byte order.
        const std::string text(typed);
        const auto found =
            std::lower_bound(names, names + OBJECTS_PER_SET, text,
                             [](const char* name, const std::string& t) { return std::strcmp(name, t.c_str()) < 0; });
        if (found == names + OBJECTS_PER_SET || text != *found) return std::nullopt;
        return static_cast<int>(found - names);
    }
    const case_rule rule = case_rule_for(words.language);
    const std::u32string key = object_name_key(typed, rule);
    if (key.empty()) return std::nullopt;
    // The language's own words first: an English name that is another
    // kind's word in the language means that kind.
    for (int kind = 0; kind < OBJECTS_PER_SET; ++kind)
        if (any_own_spelling(words, set, kind,
                             [&](std::string_view spelling) { return object_name_key(spelling, rule) == key; }))
            return kind;
    for (int kind = 0; kind < OBJECTS_PER_SET; ++kind)
        if (object_name_key(names[kind], rule) == key) return kind;
    return std::nullopt;
}

bool object_name_begins(const Catalogue& words, int set, int kind, std::string_view typed) {
    if (typed.empty()) return false;
    if (words.entries.empty()) return lower_case(english_name(set, kind)).starts_with(lower_case(typed));
    // A name typed whole is taken with the blanks after it.
    const std::size_t end = typed.find_last_not_of(" \t\r\n\v\f");
    if (end != std::string_view::npos && find_object_kind(words, set, typed.substr(0, end + 1)) == kind) return true;
    const case_rule rule = case_rule_for(words.language);
    const std::u32string key = object_name_key(typed, rule);
    // A spelling counts only where typing it whole gives this kind (an
    // English name that is another kind's word gives that kind).
    auto leads_here = [&](std::string_view spelling) {
        return object_name_key(spelling, rule).starts_with(key) && find_object_kind(words, set, spelling) == kind;
    };
    return any_own_spelling(words, set, kind, leads_here) || leads_here(english_name(set, kind));
}

}  // namespace qm
