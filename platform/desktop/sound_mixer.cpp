// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace qm {

// Queues square waves and speech, and adds them together one output sample at a time when the
// device asks. Squares wait in line while the voice runs beside them from its own queue, already
// converted to the output rate. An utterance number ties speech to the latest start_voice, and one
// lock guards the queues and the conversion state.
void SoundMixer::add_square(int hz, int ms) {
    if (hz <= 0 || ms <= 0) return;
    const std::lock_guard<std::mutex> hold(lock_);
    squares_.push_back({hz, static_cast<long>(rate_) * ms / 1000, 0});
}

void SoundMixer::start_voice(unsigned utterance) {
    const std::lock_guard<std::mutex> hold(lock_);
    utterance_ = utterance;
    voice_.clear();
    // Conversion starts again from silence, so the new speech does not slide in from the old
    // utterance's last sample.
    phase_ = 0;
    previous_ = 0;
}

bool SoundMixer::add_voice(unsigned utterance, const std::int16_t* samples, int count, int samples_rate) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (utterance != utterance_) return false;
    if (samples_rate <= 0) return true;
    const std::size_t most = static_cast<std::size_t>(rate_) * 60;
    const double step = static_cast<double>(samples_rate) / rate_;
    // Straight lines between the source samples, one output sample every
    // step of the source.
    for (int i = 0; i < count; ++i) {
        const std::int16_t next = samples[i];
        for (; phase_ < 1.0; phase_ += step) {
            if (voice_.size() >= most) return true;
            voice_.push_back(static_cast<std::int16_t>(previous_ + (next - previous_) * phase_));
        }
        // The remainder carries over, also into the next call, so chunks join without a seam. At a
        // step of 2.0 the phase runs from 0 to 2, becomes 1 here, and the next source sample
        // yields no output.
        phase_ -= 1.0;
        previous_ = next;
    }
    return true;
}

void SoundMixer::mix(std::int16_t* out, int count) {
    const std::lock_guard<std::mutex> hold(lock_);
    for (int i = 0; i < count; ++i) {
        int sum = 0;
        while (!squares_.empty() && squares_.front().left <= 0) squares_.pop_front();
        if (!squares_.empty()) {
            Square& s = squares_.front();
            const double period = static_cast<double>(rate_) / s.hz;
            sum += std::fmod(static_cast<double>(s.done), period) < period / 2 ? SQUARE_LEVEL : -SQUARE_LEVEL;
            ++s.done;
            --s.left;
        }
        if (!voice_.empty()) {
            sum += voice_.front();
            voice_.pop_front();
        }
        // Voice and square together can pass 16 bits: 32000 + 6000 is held at 32767 instead of
        // wrapping.
        out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
    }
}

bool SoundMixer::busy() const {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!voice_.empty()) return true;
    return std::any_of(squares_.begin(), squares_.end(), [](const Square& s) { return s.left > 0; });
}

}  // namespace qm
