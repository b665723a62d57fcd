// SPDX-License-Identifier: GPL-3.0-or-later
// Reading aloud: the program says its menus, prompts, messages, object names
// and books through the platform's voice.
//
// Words are gathered while a screen is drawn and handed to the voice as one
// utterance when the program next waits for a key (read_key, key_waiting),
// so a prompt and its hint are heard together and a new screen's words
// replace the old one's. The same utterance is never said twice in a row.
#pragma once

#include <string>
#include <string_view>

namespace qm {

struct Program;

// Adds words to what is said when the program next waits for a key.
void say(Program& p, std::string_view words);
// A text shown on the command lines: said as it is shown, or as the words
// say_next_shown_as left for it.
void say_shown(Program& p, std::string_view text);
// The next text shown is said as these words instead.
void say_next_shown_as(Program& p, std::string_view words);
// A character typed into a name or a caption: said when letters are said.
void say_typed(Program& p, int character);
// True when nothing is waiting to be said.
bool nothing_to_say(const Program& p);
// True the first time it is asked for a menu (by its table's address).
bool first_showing(Program& p, const void* menu);
// Hands the gathered words to the voice (done by every key wait).
void speak_pending(Program& p);
// A tap that chooses a row, a name or a page stands for the keys that move
// the highlight there and then Enter. Called where the tap's move is done:
// what the move said is heard now, as the wait for that Enter hears it,
// and not run on into the next screen's words.
void speak_tapped_move(Program& p);
// Stops the voice at once and forgets what was waiting.
void hush(Program& p);
// A word spelled out, letter by letter: "cwo" -> "c w o".
std::string spelled(std::string_view word);

}  // namespace qm
