// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech.h"

#include "core/program.h"
#include "platform/text_chars.h"

namespace qm {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words with their runs of blanks made one (file names come padded).
std::string tidy(std::string_view words) {
    std::string out;
    for (char c : words) {
        if (is_space(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127) {
            out += c;
        }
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
    if (s.pending.size() > SPEECH_MAX_CHARS) s.pending.resize(SPEECH_MAX_CHARS);
    s.last_phrase = std::move(phrase);
}

void say_next_shown_as(Program& p, std::string_view words) { p.speech.next_shown_as = std::string(words); }

void say_shown(Program& p, std::string_view text) {
    std::optional<std::string> words = std::move(p.speech.next_shown_as);
    p.speech.next_shown_as.reset();
    say(p, words ? std::string_view(*words) : text);
}

void say_typed(Program& p, int character) {
    SpeechState& s = p.speech;
    // A letter beyond ASCII is said as the letter it is; control codes and
    // the blank are not said.
    const bool control = character <= 32 || (character >= 127 && character < 160);
    if (!s.letters || control || character > static_cast<int>(LAST_CODE_POINT)) return;
    std::string letter;
    utf8_append(letter, static_cast<char32_t>(character));
    say(p, letter);
    s.pending_always = true;
}

bool nothing_to_say(const Program& p) { return p.speech.pending.empty(); }

bool first_showing(Program& p, const void* menu) {
    SpeechState& s = p.speech;
    for (int i = 0; i < s.menus_introduced_count; ++i)
        if (s.menus_introduced[static_cast<std::size_t>(i)] == menu) return false;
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
