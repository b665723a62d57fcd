// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of reading aloud: how words are gathered into one
// utterance, what is never said twice and what the voice is handed.
#include <gtest/gtest.h>

#include "core/speech.h"
#include "test_support.h"

namespace qm {
namespace {

struct Speaking : ::testing::Test {
    test::Machine m;
    Program& p = m.program;
    Speaking() { p.speech.on = true; }
    // The log's lines since the last call.
    std::vector<std::string> heard() {
        speak_pending(p);
        std::vector<std::string> out(m.platform.sound_log().begin() + static_cast<long>(seen_),
                                     m.platform.sound_log().end());
        seen_ = m.platform.sound_log().size();
        return out;
    }
    std::size_t seen_ = 0;
};

using Lines = std::vector<std::string>;

TEST(Spelled, SaysEachLetterApart) {
    const struct {
        const char* word;
        const char* spoken;
    } cases[] = {{"cwo", "c w o"}, {"a", "a"}, {"", ""}, {" fire truck ", "f i r e t r u c k"}};
    for (const auto& c : cases) EXPECT_EQ(spelled(c.word), c.spoken) << c.word;
}

TEST_F(Speaking, OneScreensWordsAreOneUtteranceWithPausesBetween) {
    say(p, "Put the data disk in disk drive");
    say(p, "Which drive is it in?");
    say(p, "COW     ");
    say(p, "  two   blanks ");
    EXPECT_EQ(heard(), (Lines{"say Put the data disk in disk drive. Which drive is it in? COW. two blanks"}));
    // Nothing gathered, nothing said.
    say(p, "   ");
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Speaking, NothingIsSaidTwiceInARowButATypedLetterIs) {
    say(p, "draw");
    say(p, "draw");
    EXPECT_EQ(heard(), (Lines{"say draw"}));
    // The menu drawn again with nothing said between: not again.
    say(p, "draw");
    EXPECT_EQ(heard(), Lines{});
    say(p, "move");
    say(p, "draw");
    EXPECT_EQ(heard(), (Lines{"say move. draw"}));
    // Letters are said only when asked for, and then each time.
    say_typed(p, 'o');
    EXPECT_EQ(heard(), Lines{});
    p.speech.letters = true;
    for (int c : {int{'o'}, int{'o'}, int{' '}, 7}) {
        say_typed(p, c);
        speak_pending(p);
    }
    EXPECT_EQ(heard(), (Lines{"say o", "say o"}));
}

TEST_F(Speaking, ShownTextIsSaidAsShownOrOnceAsTheWordsGivenForIt) {
    say_next_shown_as(p, "Sorry, Zibo cannot draw a c w o");
    say_shown(p, "Sorry, Zibo cannot draw a cwo");
    say_shown(p, "Press any key");
    EXPECT_EQ(heard(), (Lines{"say Sorry, Zibo cannot draw a c w o. Press any key"}));
}

TEST_F(Speaking, HushStopsTheVoiceOnlyWhenItHasSomethingToStop) {
    hush(p);
    EXPECT_EQ(heard(), Lines{});
    say(p, "One cow");
    speak_pending(p);
    say(p, "not yet said");
    hush(p);
    hush(p);
    EXPECT_EQ(heard(), (Lines{"say One cow", "hush"}));
    // After a hush the same words may come again.
    say(p, "One cow");
    EXPECT_EQ(heard(), (Lines{"say One cow"}));
}

TEST_F(Speaking, OffSaysNothingAndALongUtteranceIsCut) {
    p.speech.on = false;
    say(p, "draw");
    say_shown(p, "Which object?");
    EXPECT_EQ(heard(), Lines{});
    p.speech.on = true;
    for (int i = 0; i < 100; ++i) say(p, "A caption row of a book, read out " + std::to_string(i));
    const Lines long_one = heard();
    ASSERT_EQ(long_one.size(), 1u);
    EXPECT_EQ(long_one[0].size(), std::string("say ").size() + SPEECH_MAX_CHARS);
}

// Words in any language are said whole; a byte that is no UTF-8, a control
// character and a character cut by the bound are not.
TEST_F(Speaking, WordsBeyondAsciiAreSaidAndBadBytesAreNot) {
    const struct {
        std::string words;
        const char* said;  // nullptr: nothing
    } cases[] = {
        {"Désolé, Zibo ne sait pas dessiner", "say Désolé, Zibo ne sait pas dessiner"},
        {"Яку річ ти хочеш намалювати?", "say Яку річ ти хочеш намалювати?"},
        {"Ağaç \xc3 ılık", "say Ağaç ılık"},   // a cut sequence is left out
        {"caf\xe9 \xc2\x85ok", "say caf ok"},  // a Latin-1 byte, a C1 control
        {"\xff\xfe", nullptr},
    };
    for (const auto& c : cases) {
        say(p, c.words);
        EXPECT_EQ(heard(), c.said ? Lines{c.said} : Lines{}) << c.words;
        hush(p);
        heard();
    }
    // Cut at the bound before a character, never inside it.
    say(p, std::string(SPEECH_MAX_CHARS - 1, 'a') + "é");
    const Lines cut = heard();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], "say " + std::string(SPEECH_MAX_CHARS - 1, 'a'));
    // A letter typed beyond ASCII is said when letters are.
    p.speech.letters = true;
    say_typed(p, 0x0131);  // dotless i
    EXPECT_EQ(heard(), Lines{"say ı"});
}

TEST_F(Speaking, AMenuIsIntroducedOnceAndOnlyWhenNothingElseIsToBeSaid) {
    const int menu_a = 0, menu_b = 0;
    say(p, "Would you like to save this picture?");
    EXPECT_FALSE(nothing_to_say(p));
    speak_pending(p);
    EXPECT_TRUE(nothing_to_say(p));
    EXPECT_TRUE(first_showing(p, &menu_a));
    EXPECT_FALSE(first_showing(p, &menu_a));
    EXPECT_TRUE(first_showing(p, &menu_b));
    // Past the menus it keeps, a menu is read out each time: never silent.
    std::vector<int> many(SPEECH_MENUS_KEPT + 2);
    for (int& menu : many) first_showing(p, &menu);
    EXPECT_TRUE(first_showing(p, &many.back()));
    EXPECT_FALSE(first_showing(p, &menu_a));
}

}  // namespace
}  // namespace qm
