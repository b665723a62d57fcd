// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue.h"

#include <algorithm>
#include <optional>

#include "core/program.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

constexpr std::string_view MAGIC = "QUILLMERE CATALOGUE 2\n";
constexpr std::string_view END = "END\n";

// Reading through a file's bytes; every step checks the bytes are there.
struct reader {
    std::string_view rest;

    // A line's text, without its "\n".
    std::optional<std::string_view> line() {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return text;
    }
    std::optional<std::string_view> take(std::size_t count) {
        if (count > rest.size()) return std::nullopt;
        const std::string_view text = rest.substr(0, count);
        rest.remove_prefix(count);
        return text;
    }
};

// A decimal number of at most 7 digits, nothing else.
std::optional<std::size_t> number(std::string_view text) {
    if (text.empty() || text.size() > 7) return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

bool language_code(std::string_view code) {
    if (code.size() < 2 || code.size() > 8) return false;
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; });
}

// Whether text is UTF-8 with no control character (C0, DEL or C1).
bool clean_utf8(std::string_view text) {
    if (!utf8_well_formed(text)) return false;
    for (std::size_t at = 0; at < text.size();) {
        const utf8_char c = utf8_decode(text, at);
        if (c.code < 0x20 || (c.code >= 0x7f && c.code < 0xa0)) return false;
        at += c.length;
    }
    return true;
}

// The message's '%' marks: how many "%s", or nothing when one is another.
std::optional<int> name_marks(std::string_view text) {
    int names = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) return std::nullopt;
        if (text[i + 1] == 's') ++names;
        else if (text[i + 1] != '%') return std::nullopt;
        ++i;
    }
    return names;
}

// A line of at most CATALOGUE_MAX_TEXT bytes.
std::optional<std::string_view> text_line(reader& in) {
    const auto text = in.line();
    if (!text || text->size() > CATALOGUE_MAX_TEXT) return std::nullopt;
    return text;
}

// What a walk through a whole catalogue file found: its languages' codes
// and the entries of the one asked for.
struct catalogue_walk {
    std::vector<std::string> codes;
    std::optional<std::vector<catalogue_entry>> wanted;
};

// Reads the whole file, or nothing when any of it is not whole or out of
// its bounds. Of the language asked for, the translations that fit their
// English texts are kept.
std::optional<catalogue_walk> walk_catalogue(std::string_view bytes, std::string_view language) {
    if (bytes.size() > CATALOGUE_MAX_BYTES || bytes.substr(0, MAGIC.size()) != MAGIC) return std::nullopt;
    reader in{bytes.substr(MAGIC.size())};
    const auto head = in.line();
    if (!head || head->substr(0, 8) != "ENGLISH ") return std::nullopt;
    const auto count = number(head->substr(8));
    if (!count || *count > static_cast<std::size_t>(CATALOGUE_MAX_ENTRIES)) return std::nullopt;
    std::vector<std::string_view> english;
    english.reserve(*count);
    for (std::size_t n = 0; n < *count; ++n) {
        const auto text = text_line(in);
        if (!text || text->empty() || (n > 0 && !(english.back() < *text))) return std::nullopt;
        english.push_back(*text);
    }
    catalogue_walk out;
    while (in.rest != END) {
        const auto language_head = in.line();
        if (!language_head || language_head->substr(0, 9) != "LANGUAGE ") return std::nullopt;
        const std::string_view code = language_head->substr(9);
        if (!language_code(code) || std::find(out.codes.begin(), out.codes.end(), code) != out.codes.end() ||
            out.codes.size() >= static_cast<std::size_t>(CATALOGUE_MAX_LANGUAGES))
            return std::nullopt;
        out.codes.emplace_back(code);
        const bool keep = code == language;
        std::vector<catalogue_entry> entries;
        for (const std::string_view text : english) {
            const auto translated = text_line(in);
            if (!translated) return std::nullopt;
            // (The program looks its messages up as C strings.)
            if (keep && text.find('\0') == std::string_view::npos && translation_fits(text, *translated))
                entries.push_back({std::string(text), std::string(*translated)});
        }
        if (keep) out.wanted = std::move(entries);
    }
    return out;
}

// The catalogue's LETTER_SPELLINGS pairs: each "letter:spelling", one
// letter and at most 4 small ASCII letters (none: the letter is left out of
// a name); a pair that is not so is skipped.
void read_letter_spellings(Catalogue& words) {
    constexpr std::size_t MOST_PAIRS = 128;
    const std::string_view text = tr(words, LETTER_SPELLINGS);
    if (text == LETTER_SPELLINGS) return;
    std::vector<std::pair<char32_t, std::string>> pairs;
    for (std::size_t at = 0; at < text.size() && pairs.size() < MOST_PAIRS;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view pair = text.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = pair.find(':');
        if (equals == std::string_view::npos || equals == 0) continue;
        const utf8_char letter = utf8_decode(pair, 0);
        const std::string_view ascii = pair.substr(equals + 1);
        if (letter.length != equals || letter.code < 0x80 || ascii.size() > 4 ||
            !std::all_of(ascii.begin(), ascii.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        pairs.emplace_back(letter.code, std::string(ascii));
    }
    words.spelling_texts.reserve(pairs.size());
    for (auto& [letter, ascii] : pairs) words.spelling_texts.push_back(std::move(ascii));
    for (std::size_t i = 0; i < pairs.size(); ++i)
        words.spellings.push_back({pairs[i].first, words.spelling_texts[i].c_str()});
}

}  // namespace

bool translation_fits(std::string_view english, std::string_view translated) {
    if (translated.empty() || !clean_utf8(translated)) return false;
    const auto wanted = name_marks(english);
    const auto given = name_marks(translated);
    return wanted && given && *wanted == *given;
}

catalogue_result parse_catalogue(std::string_view bytes, std::string_view language) {
    catalogue_result out;
    std::optional<catalogue_walk> walk = walk_catalogue(bytes, language);
    if (!walk) return out;
    if (!walk->wanted) {
        out.result = catalogue_read::NO_SUCH_LANGUAGE;
        return out;
    }
    out.result = catalogue_read::READ;
    out.catalogue.language = std::string(language);
    out.catalogue.entries = std::move(*walk->wanted);
    return out;
}

std::vector<std::string> catalogue_languages(std::string_view bytes) {
    // Asking for a language no catalogue can name checks the whole file.
    std::optional<catalogue_walk> walk = walk_catalogue(bytes, "-");
    return walk ? std::move(walk->codes) : std::vector<std::string>{};
}

std::optional<std::string_view> find_translation(const Catalogue& words, std::string_view english) {
    const auto found = std::lower_bound(words.entries.begin(), words.entries.end(), english,
                                        [](const catalogue_entry& e, std::string_view k) { return e.english < k; });
    if (found == words.entries.end() || found->english != english) return std::nullopt;
    return std::string_view(found->translated);
}

const char* tr(const Catalogue& words, const char* english) {
    const std::optional<std::string_view> found = find_translation(words, english);
    return found ? found->data() : english;
}

const char* tr(const Program& p, const char* english) { return tr(p.words, english); }

std::string with_names(std::string_view message, std::initializer_list<std::string_view> names) {
    std::string out;
    out.reserve(message.size() + 32);
    const std::string_view* next = names.begin();
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '%' && i + 1 < message.size()) {
            if (message[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (message[i + 1] == 's' && next != names.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += message[i];
    }
    return out;
}

std::string with_name(std::string_view message, std::string_view name) { return with_names(message, {name}); }

namespace {

catalogue_read read_catalogue(Program& p, std::string_view language) {
    p.ui.name_spellings = {};
    p.words = Catalogue{};
    // Typed letters are made small by the language's own rule (Turkish
    // INEK is ınek), whether or not it has a catalogue.
    p.ui.text_case = case_rule_for(language);
    if (language == p.words.language) return catalogue_read::READ;
    Files& files = p.platform.files();
    const int handle = files.open_read(CATALOGUE_FILE);
    if (handle < 0) return catalogue_read::NOT_A_CATALOGUE;
    // One byte past the bound tells a file that is too long.
    std::string bytes(CATALOGUE_MAX_BYTES + 1, '\0');
    const long got = files.read(handle, bytes.data(), bytes.size());
    const int closed = files.close(handle);
    if (got < 0 || closed != 0) return catalogue_read::NOT_A_CATALOGUE;
    bytes.resize(static_cast<std::size_t>(got));
    catalogue_result read = parse_catalogue(bytes, language);
    if (read.result == catalogue_read::READ) {
        p.words = std::move(read.catalogue);
        read_letter_spellings(p.words);
        p.ui.name_spellings = p.words.spellings;
    }
    return read.result;
}

}  // namespace

catalogue_read load_catalogue(Program& p, std::string_view language) {
    const catalogue_read read = read_catalogue(p, language);
    // The voice speaks the language the words are in (English where the
    // catalogue has none for the one asked).
    p.platform.set_voice_language(p.words.language);
    return read;
}

}  // namespace qm
