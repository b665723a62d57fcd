// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end's sound: the mixer of the speaker's square waves
// and the voice, and the eSpeak NG voice feeding it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/espeak_voice.h"
#include "platform/desktop/sound_mixer.h"
#include "platform/languages.h"

namespace qm {
namespace {

std::vector<std::int16_t> take(SoundMixer& mixer, int count) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(count), 1);
    mixer.mix(out.data(), count);
    return out;
}

TEST(SoundMixer, SquaresPlayOneAfterAnotherAndSilenceFollows) {
    SoundMixer mixer(1000);
    mixer.add_square(100, 20);  // 20 samples, a period of 10
    mixer.add_square(250, 8);   // 8 samples, a period of 4
    mixer.add_square(0, 50);    // nothing
    EXPECT_TRUE(mixer.busy());
    const std::vector<std::int16_t> out = take(mixer, 32);
    const std::int16_t H = SQUARE_LEVEL, L = -SQUARE_LEVEL;
    const std::vector<std::int16_t> expected{H, H, H, H, H, L, L, L, L, L, H, H, H, H, H, L,
                                             L, L, L, L, H, H, L, L, H, H, L, L, 0, 0, 0, 0};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(mixer.busy());
}

TEST(SoundMixer, TheVoiceIsConvertedToTheOutputRateAndAddedToTheSquare) {
    SoundMixer mixer(1000);
    mixer.start_voice(1);
    const std::int16_t half_rate[] = {100, 300, 500};
    EXPECT_TRUE(mixer.add_voice(1, half_rate, 3, 500));
    // Twice as many samples, on straight lines between the source's.
    EXPECT_EQ(take(mixer, 7), (std::vector<std::int16_t>{0, 50, 100, 200, 300, 400, 0}));
    // Loud voice and square together are held at the sample's limits.
    const std::int16_t loud[] = {32000, 32000, 32000, -32000, -32000};
    mixer.start_voice(2);
    mixer.add_voice(2, loud, 5, 1000);
    mixer.add_square(100, 10);
    const std::vector<std::int16_t> out = take(mixer, 5);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[4], -32000 + SQUARE_LEVEL);
}

TEST(SoundMixer, ANewUtteranceDropsTheOldOneAndRefusesItsLateSamples) {
    SoundMixer mixer(1000);
    const std::vector<std::int16_t> block(100, 1000);
    mixer.start_voice(1);
    mixer.add_voice(1, block.data(), 100, 1000);
    mixer.start_voice(2);
    EXPECT_FALSE(mixer.busy());
    EXPECT_FALSE(mixer.add_voice(1, block.data(), 100, 1000));
    EXPECT_EQ(take(mixer, 3), (std::vector<std::int16_t>{0, 0, 0}));
    // However much comes, a minute of speech at most is held.
    const std::vector<std::int16_t> long_block(100000, 7);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(mixer.add_voice(2, long_block.data(), 100000, 1000));
    std::vector<std::int16_t> all(200000, 1);
    mixer.mix(all.data(), 200000);
    EXPECT_EQ(all[59999], 7);
    EXPECT_EQ(all[60000], 0);
}

// Waits (at most 20 s) until f holds.
template <typename F>
bool within_seconds(F f) {
    for (int i = 0; i < 2000; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
}

// The samples the mixer holds for the voice, taken out.
long voice_samples(SoundMixer& mixer, long& loud) {
    long count = 0;
    std::int16_t block[4096];
    while (mixer.busy()) {
        mixer.mix(block, 4096);
        for (std::int16_t s : block) loud += (s > 1000 || s < -1000) ? 1 : 0;
        count += 4096;
    }
    return count;
}

// The voice's tests give the sound stack under eSpeak NG a home of their
// own: its sound server client keeps a runtime folder and a cookie in the
// home's configuration, which is never the developer's.
class Voice : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() / ("qm-voice-home-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home_);
        for (const auto& [name, sub] : OWN) {
            const std::filesystem::path dir = home_ / sub;
            std::filesystem::create_directories(dir);
            if (const char* was = std::getenv(name)) kept_.emplace_back(name, was);
            ::setenv(name, dir.c_str(), 1);
        }
        std::filesystem::permissions(home_ / "run", std::filesystem::perms::owner_all);
        ::setenv("PULSE_COOKIE", (home_ / "config" / "cookie").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, sub] : OWN) ::unsetenv(name);
        ::unsetenv("PULSE_COOKIE");
        for (const auto& [name, value] : kept_) ::setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(home_);
    }
    // Each variable and its folder in the test's home.
    static constexpr std::pair<const char*, const char*> OWN[] = {
        {"HOME", "."},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_RUNTIME_DIR", "run"},
        {"PULSE_RUNTIME_PATH", "run/pulse"},
        {"PULSE_STATE_PATH", "state/pulse"},
    };
    std::filesystem::path home_;
    std::vector<std::pair<std::string, std::string>> kept_;
};

TEST_F(Voice, SaysWordsIntoTheMixerAndANewUtteranceReplacesTheOld) {
    SoundMixer mixer(44100);
    EspeakVoice voice(mixer);
    voice.say("cow");
    ASSERT_TRUE(within_seconds([&] { return !voice.making(); }));
    if (voice.failed()) GTEST_SKIP() << "no eSpeak NG voice here";
    long loud = 0;
    const long cow = voice_samples(mixer, loud);
    // A short word: some tenths of a second, and not silence.
    EXPECT_GT(cow, 44100 / 10);
    EXPECT_LT(cow, 44100 * 3);
    EXPECT_GT(loud, 1000);

    // A long text replaced at once by a short one: only the short one is
    // heard, and the voice is done soon.
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "Put Zibo at the place for the cow. ";
    voice.say(long_text);
    voice.say("cow");
    ASSERT_TRUE(within_seconds([&] { return !voice.making(); }));
    loud = 0;
    EXPECT_NEAR(static_cast<double>(voice_samples(mixer, loud)), static_cast<double>(cow), 44100 / 4.0);

    // Stopping leaves nothing to play.
    voice.say(long_text);
    voice.say("");
    ASSERT_TRUE(within_seconds([&] { return !voice.making(); }));
    EXPECT_FALSE(mixer.busy());
}

TEST_F(Voice, WithoutVoiceDataItSaysSoAndStaysSilent) {
    // eSpeak NG looks for its data in the folder this names: an empty one.
    const std::filesystem::path empty = home_ / "no-voice";
    std::filesystem::create_directories(empty);
    ::setenv("ESPEAK_DATA_PATH", empty.c_str(), 1);
    SoundMixer mixer(44100);
    {
        EspeakVoice voice(mixer);
        testing::internal::CaptureStderr();
        voice.say("cow");
        ASSERT_TRUE(within_seconds([&] { return voice.failed(); }));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        voice.say("cow");
        EXPECT_FALSE(voice.making());
        EXPECT_FALSE(mixer.busy());
    }
    ::unsetenv("ESPEAK_DATA_PATH");
}

// The spoken names of a language's objects, from its PO file: every msgstr
// of an "object:KIND:spoken" entry.
std::vector<std::string> spoken_names(const std::filesystem::path& po) {
    std::vector<std::string> names;
    std::ifstream in(po);
    bool spoken = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("msgctxt ", 0) == 0) spoken = line.find(":spoken\"") != std::string::npos;
        if (spoken && line.rfind("msgstr \"", 0) == 0 && line.size() > 9) {
            names.push_back(line.substr(8, line.size() - 9));
            spoken = false;
        }
    }
    return names;
}

// Says every object name of every language with one voice whose language
// is changed (the library is started once): what went wrong, one line each;
// nothing when all was said.
std::string say_every_object_name() {
    SoundMixer mixer(44100);
    EspeakVoice voice(mixer);
    voice.say("cow");
    if (!within_seconds([&] { return !voice.making(); })) return "the English voice never ended\n";
    if (voice.failed()) return "";  // no eSpeak NG here: the test above skips
    long loud = 0;
    voice_samples(mixer, loud);
    std::string wrong;
    int languages = 0;
    for (const language_row& row : LANGUAGE_TABLE) {
        const std::filesystem::path po =
            std::filesystem::path(QUILLMERE_SOURCE_DIR) / "po" / ("objects-" + std::string(row.code) + ".po");
        if (!std::filesystem::exists(po)) continue;
        ++languages;
        const std::vector<std::string> names = spoken_names(po);
        if (names.size() < 60)
            wrong.append(row.code).append(": only ").append(std::to_string(names.size())).append(" names\n");
        voice.set_language(row);
        for (const std::string& name : names) {
            voice.say(name);
            if (!within_seconds([&] { return !voice.making(); }))
                return wrong.append(row.code).append(": ").append(name).append(" never ended\n");
            if (voice.failed()) return wrong.append("eSpeak NG has no voice for ").append(row.code).append("\n");
            loud = 0;
            const long samples = voice_samples(mixer, loud);
            // A word: more than a tenth of a second, and not silence.
            if (samples <= 44100 / 10 || loud <= 100)
                wrong.append(row.code)
                    .append(": ")
                    .append(name)
                    .append(" gave ")
                    .append(std::to_string(samples))
                    .append(" samples\n");
        }
    }
    if (languages != static_cast<int>(std::size(LANGUAGE_TABLE)) - 1)
        wrong += "objects' PO files for " + std::to_string(languages) + " languages\n";
    return wrong;
}

TEST_F(Voice, EveryObjectNameOfEveryLanguageIsSaidInItsVoice) {
    // In a process of its own: eSpeak NG is started once a process, and a
    // test before this one may have started and ended it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = say_every_object_name();
            std::fputs(wrong.c_str(), stderr);
            // (The child's own home: its TearDown does not run.)
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm
