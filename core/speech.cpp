// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech.h"

#include "core/program.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

// Phrases are tidied and joined into one pending utterance in p.speech, which speak_pending hands
// to the platform's voice. say does the gathering; say_shown and say_typed feed it, the first
// swapping in words left beforehand, the second marking the utterance so that a repeat is still
// spoken. last_phrase blocks a phrase repeated in a row while gathering, last_said an utterance
// repeated in a row. Both speak_pending and hush empty what was gathered, but hush forgets
// last_said too.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether a character is read out: printable ASCII and every character
// beyond Latin-1's controls, never a byte that is no UTF-8.
bool sayable(char32_t c) { return (c >= 32 && c < 127) || (c >= 0xA0 && c != REPLACEMENT_CHARACTER); }

// The words with their runs of blanks made one (file names come padded),
// and only the characters that are read out.
std::string tidy(std::string_view words) {
    std::string out;
    for (std::size_t at = 0; at < words.size();) {
        const utf8_char c = utf8_decode(words, at);
        // The range test must come before the narrowing cast: U+0120 cut to a char is 0x20 and
        // would pass for a blank.
        if (c.code < 128 && is_space(static_cast<char>(c.code))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (sayable(c.code)) {
            out.append(words.substr(at, c.length));
        }
        at += c.length;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool ends_sentence(char c) { return c == '.' || c == '?' || c == '!' || c == ':' || c == ','; }

}  // namespace

void say(Program& p, std::string_view words) {
    SpeechState& s = p.speech;
    if (!s.on) return;
    std::string phrase = tidy(words);
    if (phrase.empty() || phrase == s.last_phrase) return;
    // Phrases run on as sentences, so the voice pauses between them.
    if (!s.pending.empty()) s.pending += ends_sentence(s.pending.back()) ? " " : ". ";
    s.pending += phrase;
    // pending[600] exists here because the size is greater. A three-byte character over bytes 599
    // to 601 moves the cut back to 599 and is dropped whole.
    if (s.pending.size() > SPEECH_MAX_CHARS) {
        // Cut before a character, never inside one.
        std::size_t cut = SPEECH_MAX_CHARS;
        while (cut > 0 && (static_cast<unsigned char>(s.pending[cut]) & 0xC0u) == 0x80u) --cut;
        s.pending.resize(cut);
    }
    s.last_phrase = std::move(phrase);
}

void say_next_shown_as(Program& p, std::string_view words) { p.speech.next_shown_as = std::string(words); }

void say_shown(Program& p, std::string_view text) {
    std::optional<std::string> words = std::move(p.speech.next_shown_as);
    // A moved-from optional still holds a value, so without the reset the next text would be said
    // as the leftover string.
    p.speech.next_shown_as.reset();
    say(p, words ? std::string_view(*words) : text);
}

void say_typed(Program& p, int character) {
    SpeechState& s = p.speech;
    if (!s.letters || character <= 32 || character == 127 || !sayable(static_cast<char32_t>(character))) return;
    std::string letter;
    utf8_append(letter, static_cast<char32_t>(character));
    say(p, letter);
    // Once the first "l" of "ll" is spoken, the second equals last_said and speak_pending would
    // skip it.
    s.pending_always = true;
}

bool nothing_to_say(const Program& p) { return p.speech.pending.empty(); }

bool first_showing(Program& p, const void* menu) {
    SpeechState& s = p.speech;
    for (int i = 0; i < s.menus_introduced_count; ++i)
        if (s.menus_introduced[static_cast<std::size_t>(i)] == menu) return false;
    // With 16 menus kept, a further one is not recorded and counts as new on each call.
    if (s.menus_introduced_count < SPEECH_MENUS_KEPT)
        s.menus_introduced[static_cast<std::size_t>(s.menus_introduced_count++)] = menu;
    return true;
}

void speak_pending(Program& p) {
    SpeechState& s = p.speech;
    if (s.pending.empty()) return;
    if (s.pending != s.last_said || s.pending_always) {
        s.last_said = s.pending;
        p.platform.say(s.last_said);
    }
    s.pending.clear();
    s.last_phrase.clear();
    s.pending_always = false;
}

void speak_tapped_move(Program& p) { speak_pending(p); }

void hush(Program& p) {
    SpeechState& s = p.speech;
    s.pending.clear();
    s.last_phrase.clear();
    s.pending_always = false;
    // With last_said empty the platform is not called. Clearing it lets the same words be spoken
    // again after a hush.
    if (s.last_said.empty()) return;
    s.last_said.clear();
    p.platform.say("");
}

std::string spelled(std::string_view word) {
    std::string out;
    for (char c : tidy(word)) {
        if (c == ' ') continue;
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

}  // namespace qm
