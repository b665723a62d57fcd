// SPDX-License-Identifier: GPL-3.0-or-later
// The program's words in another language: the catalogue on the program
// disk (messages.cat, compiled from the PO files by tools/catalogue.py)
// holds the English text of every message once and, for each language,
// its translation. English needs none: a message is looked up by its
// English text and stays as it is where the catalogue has nothing for it.
//
// The file, one text a line, every line ended by "\n":
//   QUILLMERE CATALOGUE 2
//   ENGLISH <count>        the count in decimal ASCII, then the English
//   <english>              texts, sorted by their bytes, each once
//   LANGUAGE <code>        once per language, then one line per English
//   <translated>           text, in their order: its translation, or an
//                          empty line where the language has none
//   END
// (English once and no lengths: a third less to fetch than a file of
// pairs, compressed.)
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_chars.h"

namespace qm {

struct Program;

inline constexpr const char* CATALOGUE_FILE = "messages.cat";
// The bounds of what is read: the whole file, the languages in it, the
// English texts (each language has a line for each) and one text.
inline constexpr std::size_t CATALOGUE_MAX_BYTES = 1 << 20;
inline constexpr int CATALOGUE_MAX_LANGUAGES = 64;
inline constexpr int CATALOGUE_MAX_ENTRIES = 4096;
inline constexpr std::size_t CATALOGUE_MAX_TEXT = 1024;

struct catalogue_entry {
    std::string english;
    std::string translated;
};

// One language's words.
struct Catalogue {
    // The language's code ("fr"); "en", with no entries, for English.
    std::string language = "en";
    // Sorted by english.
    std::vector<catalogue_entry> entries;
    // The language's own spellings in ASCII of its letters, for file names
    // (Ukrainian's transliteration): from the entry LETTER_SPELLINGS, made
    // when the catalogue is in its place (the spellings point into texts).
    std::vector<std::string> spelling_texts;
    std::vector<char_spelling> spellings;
};

enum class catalogue_read {
    READ,
    // The file is not a whole catalogue within the bounds.
    NOT_A_CATALOGUE,
    // It is, but it has no words for the language asked for.
    NO_SUCH_LANGUAGE,
};
struct catalogue_result {
    catalogue_read result = catalogue_read::NOT_A_CATALOGUE;
    Catalogue catalogue;
};

// The words of one language from a catalogue file's bytes. The whole file
// is checked, every language of it. A translation whose "%s" and "%%" do
// not match its English text's, or that is not UTF-8, is left out (the
// English text is shown in its place).
catalogue_result parse_catalogue(std::string_view bytes, std::string_view language);

// Whether a translation may stand for an English text: the same "%s" in
// the same number, no other '%' than "%%", UTF-8 without control
// characters.
bool translation_fits(std::string_view english, std::string_view translated);

// The languages a catalogue file's bytes hold, in the file's order (none
// when it is not a whole catalogue).
std::vector<std::string> catalogue_languages(std::string_view bytes);

// The catalogue's word for an English message, or the message itself.
// The text stays valid while the catalogue is not changed.
const char* tr(const Catalogue& words, const char* english);
// The catalogue's word for an English text, none when it has none. The
// view is of a NUL-terminated text that stays valid while the catalogue is
// not changed.
std::optional<std::string_view> find_translation(const Catalogue& words, std::string_view english);
const char* tr(const Program& p, const char* english);

// A message with its "%s" replaced by name (the first "%s" only; "%%" is
// '%'): how every translated message is filled, never through a printf
// format.
std::string with_name(std::string_view message, std::string_view name);
// The same with each "%s" in turn replaced by the next of names (one pass:
// a name holding "%s" is put in as it is).
std::string with_names(std::string_view message, std::initializer_list<std::string_view> names);

// Reads the program disk's catalogue for language into p.words, and sets
// the platform's voice to the language read; English, a missing or damaged
// catalogue or a language it lacks leaves English.
catalogue_read load_catalogue(Program& p, std::string_view language);

}  // namespace qm

namespace qm {

// Marks an English message kept in a table, to be looked up with tr where
// it is shown: the catalogue's tool finds the messages by these marks.
constexpr const char* to_translate(const char* english) { return english; }

// The entry whose translation lists the language's own spellings in ASCII
// of its letters, for file names, as "letter:spelling" pairs apart by
// spaces ("ж:zh ь:"); "-" where the built-in folding of accents is enough.
// TRANSLATORS: said, not shown: never read aloud either; "-", or your
// letters' spellings in small ASCII letters for file names, as
// letter:spelling pairs apart by spaces (ж:zh).
inline constexpr const char* LETTER_SPELLINGS = to_translate("(the letters' spellings for file names)");

}  // namespace qm
