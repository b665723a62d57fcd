// SPDX-License-Identifier: GPL-3.0-or-later
// What the program reads aloud: whether it speaks at all, what is waiting
// to be said and what was said last.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace qm {

// The longest utterance handed to the voice; longer ones are cut (a book's
// title page and a whole caption fit).
inline constexpr std::size_t SPEECH_MAX_CHARS = 600;
// How many menus remember having read out their rows.
inline constexpr int SPEECH_MENUS_KEPT = 16;

struct SpeechState {
    // Read aloud at all: off until the front end's choice says otherwise.
    bool on = false;
    // Each letter typed into a name or a caption is said too.
    bool letters = false;
    // The words gathered since the program last waited for a key: all that
    // one screen shows is said as one utterance when the program waits.
    std::string pending;
    // The last phrase added to pending, so a phrase is not added twice.
    std::string last_phrase;
    // The last utterance handed to the voice ("" after a hush): the same
    // words are not said twice in a row.
    std::string last_said;
    // Said even when it equals last_said (a letter typed twice).
    bool pending_always = false;
    // Words to say instead of the next text shown (a refused name spelled).
    std::optional<std::string> next_shown_as;
    // Menus whose rows have been read out once, by their table's address.
    std::array<const void*, SPEECH_MENUS_KEPT> menus_introduced{};
    int menus_introduced_count = 0;
};

}  // namespace qm
