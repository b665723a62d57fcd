// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/espeak_voice.h"

#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdint>
#include <cstdio>

namespace qm {

namespace {

// The parts of the library's C interface the voice uses.
template <typename F>
bool find(void* lib, const char* name, F*& out) {
    out = reinterpret_cast<F*>(dlsym(lib, name));
    return out != nullptr;
}

// One utterance being made: where its samples go and how to tell it has
// been replaced.
struct Making {
    SoundMixer* mixer;
    const std::atomic<unsigned>* newest;
    unsigned number;
    int rate;
};

// Called by eSpeak with each block of samples; 1 stops the utterance.
int take_samples(short* samples, int count, espeak_EVENT* events) {
    const Making* making = static_cast<const Making*>(events->user_data);
    if (making->newest->load() != making->number) return 1;
    if (!samples || count <= 0) return 0;
    return making->mixer->add_voice(making->number, samples, count, making->rate) ? 0 : 1;
}

}  // namespace

struct EspeakVoice::Library {
    void* handle = nullptr;
    decltype(espeak_ng_InitializePath)* initialize_path = nullptr;
    decltype(espeak_ng_Initialize)* initialize = nullptr;
    decltype(espeak_ng_ClearErrorContext)* clear_error = nullptr;
    decltype(espeak_ng_InitializeOutput)* initialize_output = nullptr;
    decltype(espeak_ng_GetSampleRate)* sample_rate = nullptr;
    decltype(espeak_SetSynthCallback)* set_callback = nullptr;
    decltype(espeak_SetVoiceByName)* set_voice = nullptr;
    decltype(espeak_SetParameter)* set_parameter = nullptr;
    decltype(espeak_Synth)* synth = nullptr;
    decltype(espeak_Terminate)* terminate = nullptr;

    // Loads the library and starts it, the language's voice set; the sample
    // rate, or 0 with why in problem.
    int open(const language_row& language, std::string& problem) {
        handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return problem = "eSpeak NG is not installed", 0;
        if (!find(handle, "espeak_ng_InitializePath", initialize_path) ||
            !find(handle, "espeak_ng_Initialize", initialize) ||
            !find(handle, "espeak_ng_ClearErrorContext", clear_error) ||
            !find(handle, "espeak_ng_InitializeOutput", initialize_output) ||
            !find(handle, "espeak_ng_GetSampleRate", sample_rate) ||
            !find(handle, "espeak_SetSynthCallback", set_callback) ||
            !find(handle, "espeak_SetVoiceByName", set_voice) || !find(handle, "espeak_SetParameter", set_parameter) ||
            !find(handle, "espeak_Synth", synth) || !find(handle, "espeak_Terminate", terminate)) {
            dlclose(handle);
            return problem = "eSpeak NG lacks what it needs", 0;
        }
        // The library's own start reports its troubles on standard error;
        // this one keeps them to the one line the caller writes.
        initialize_path(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS started = initialize(&context);
        if (context) clear_error(&context);
        if (started != ENS_OK) return problem = "eSpeak NG found no voice data", 0;
        // Synchronous: each utterance is made on this thread, its samples
        // handed over block by block (about 100 ms each).
        const int rate = initialize_output(ENOUTPUT_MODE_SYNCHRONOUS, 100, nullptr) == ENS_OK ? sample_rate() : 0;
        if (rate <= 0) {
            terminate();
            return problem = "eSpeak NG cannot make sound", 0;
        }
        if (!take_voice(language, problem)) {
            terminate();
            return 0;
        }
        return rate;
    }

    // Sets the language's voice at a child's pace and pitch, or says why not
    // in problem.
    bool take_voice(const language_row& language, std::string& problem) {
        if (set_voice(language.espeak_voice) == EE_OK || set_voice(language.espeak_fallback) == EE_OK) {
            set_parameter(espeakRATE, VOICE_RATE_WPM, 0);
            set_parameter(espeakPITCH, VOICE_PITCH, 0);
            return true;
        }
        const std::string code = language.code;
        problem = code == ENGLISH ? "eSpeak NG has no English voice" : "eSpeak NG has no voice for " + code;
        return false;
    }

    // The library stays loaded to the end of the run once it has been
    // started: it keeps allocations of its own past espeak_Terminate, which
    // the leak checker can then put down to it, and there is nothing to gain
    // from unloading it at the end of a run.
};

EspeakVoice::~EspeakVoice() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        utterance_.fetch_add(1);
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void EspeakVoice::say(std::string text) {
    if (failed_.load()) return;
    bool start = false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // The old utterance stops sounding now, and stops being made at its
        // next block of samples.
        mixer_.start_voice(utterance_.fetch_add(1) + 1);
        next_ = std::move(text);
        has_next_ = !next_.empty();
        making_.store(has_next_ || in_synth_);
        start = has_next_ && !thread_.joinable();
    }
    if (start) thread_ = std::thread([this] { run(); });
    else wake_.notify_one();
}

void EspeakVoice::set_language(const language_row& language) {
    const std::lock_guard<std::mutex> hold(lock_);
    language_ = language;
    language_changed_ = true;
}

void EspeakVoice::run() {
    Library library;
    std::string problem;
    language_row language{};
    {
        const std::lock_guard<std::mutex> hold(lock_);
        language = language_;
        language_changed_ = false;
    }
    const int rate = library.open(language, problem);
    if (rate <= 0) {
        std::fprintf(stderr, "quillmere: %s; the program does not read aloud\n", problem.c_str());
        failed_.store(true);
        making_.store(false);
        return;
    }
    library.set_callback(take_samples);
    for (;;) {
        std::string text;
        Making making{&mixer_, &utterance_, 0, rate};
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || has_next_; });
            if (stopping_) break;
            text = std::move(next_);
            has_next_ = false;
            if (language_changed_) {
                language = language_;
                language_changed_ = false;
                if (!library.take_voice(language, problem)) {
                    std::fprintf(stderr, "quillmere: %s; the program does not read aloud\n", problem.c_str());
                    failed_.store(true);
                    making_.store(false);
                    break;
                }
            }
            in_synth_ = true;
            making.number = utterance_.load();
        }
        library.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &making);
        const std::lock_guard<std::mutex> hold(lock_);
        in_synth_ = false;
        making_.store(has_next_);
    }
    library.terminate();
}

}  // namespace qm
