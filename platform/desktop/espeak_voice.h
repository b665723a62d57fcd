// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end's voice: eSpeak NG, in the program's language (its
// row of platform/languages.h names the voice), at a child's pace and a
// bright pitch, synthesising on a thread of its own into the sound mixer.
//
// The library is loaded when the program first speaks (dlopen), on that
// thread, so a program that never speaks never loads it and starting never
// waits for it; where it or its English voice cannot be had, one line on
// standard error says so and the program stays silent (never reading one
// language with another's voice). A new utterance
// replaces the one being made or played; the key loop only hands over
// text and never waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop/sound_mixer.h"
#include "platform/languages.h"

namespace qm {

// Words a minute and pitch (0-100, 50 is the voice's own) of the voice.
inline constexpr int VOICE_RATE_WPM = 140;
inline constexpr int VOICE_PITCH = 65;

class EspeakVoice {
public:
    explicit EspeakVoice(SoundMixer& mixer, const language_row& language = LANGUAGE_TABLE[0])
        : mixer_(mixer), language_(language) {}
    ~EspeakVoice();
    EspeakVoice(const EspeakVoice&) = delete;
    EspeakVoice& operator=(const EspeakVoice&) = delete;

    // Starts saying text in place of whatever is being said; an empty text
    // only stops the voice. Returns at once.
    void say(std::string text);
    // The utterances from the next on are in this language. Where eSpeak NG
    // has no voice for it, the voice says so once and stays silent.
    void set_language(const language_row& language);
    // Speech is being made (the mixer may still be playing what was made).
    bool making() const { return making_.load(); }
    // The voice could not be had: nothing will be said.
    bool failed() const { return failed_.load(); }

private:
    struct Library;
    void run();

    SoundMixer& mixer_;
    language_row language_;  // guarded by lock_
    bool language_changed_ = false;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::string next_;  // the text to say next
    bool has_next_ = false;
    bool in_synth_ = false;  // the thread is making an utterance
    bool stopping_ = false;
    std::atomic<unsigned> utterance_{0};  // the number of the newest utterance
    std::atomic<bool> making_{false};
    std::atomic<bool> failed_{false};
};

}  // namespace qm
