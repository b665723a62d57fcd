// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end's one sound output: the speaker's square waves
// (tones and the bell, one after another) and the voice, mixed into the
// samples the sound device asks for. The voice and the speaker so never
// take the device from each other.
//
// The device's own thread calls mix(); the key loop adds squares and the
// voice's thread adds speech, so every call takes the mixer's lock, each
// for a short copy only.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace qm {

// Square waves' level: loud enough for a bell, quiet beside the voice.
inline constexpr std::int16_t SQUARE_LEVEL = 6000;

class SoundMixer {
public:
    explicit SoundMixer(int rate) : rate_(rate) {}

    // A square wave of hz for ms milliseconds, after those queued before.
    void add_square(int hz, int ms);
    // A new utterance: what is left of the old one is dropped at once, and
    // only speech of this utterance (by its number) is taken from now on.
    void start_voice(unsigned utterance);
    // The voice's samples at their own rate, converted to the mixer's; false
    // when they belong to an utterance that has been replaced (the voice
    // should stop making it). At most a minute of speech is held.
    bool add_voice(unsigned utterance, const std::int16_t* samples, int count, int samples_rate);
    // Fills out with the next count samples: the square waves and the voice
    // summed, silence where neither sounds.
    void mix(std::int16_t* out, int count);
    // Something is still to be played.
    bool busy() const;
    int rate() const { return rate_; }

private:
    struct Square {
        int hz;
        long left;  // samples still to play
        long done;  // samples played, for the wave's phase
    };
    const int rate_;
    mutable std::mutex lock_;
    std::deque<Square> squares_;
    std::deque<std::int16_t> voice_;
    unsigned utterance_ = 0;
    // Conversion of the voice's rate: where between the previous source
    // sample and the next the next output sample falls.
    double phase_ = 0;
    std::int16_t previous_ = 0;
};

}  // namespace qm
