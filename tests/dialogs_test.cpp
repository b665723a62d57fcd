// SPDX-License-Identifier: GPL-3.0-or-later
// The message, the yes/no question, the text entry and the drive question.
#include <gtest/gtest.h>

#include <cstring>

#include "core/keyboard.h"
#include "fixture_disk.h"
#include "platform/text_chars.h"
#include "test_support.h"
#include "ui/dialogs.h"

namespace qm {
namespace {

// Each test, and each case in the loops, builds its own Dialog, so keys left in a script or pixels
// left on screen never reach the next one. The background starts at 1 so that a press of F1 shows
// as a change to 0.
struct Dialog : test::Machine {
    Dialog() {
        test::install_fixture_font(program);
        program.shell.blue_background = 1;
    }
    // Both corners are inside the rectangle.
    bool all(int x1, int y1, int x2, int y2, int colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (pixel(x, y) != colour) return false;
        return true;
    }
    // Cells of line 2 from column 30 that show a glyph.
    int cells_shown() const {
        // Only the top left pixel of each 6-pixel cell is sampled, and the count stops at the
        // first one that is not colour 3. A blank between two letters would therefore end it
        // early: "a b" would count as 1.
        int n = 0;
        while (30 + 6 * n < 256 && pixel(30 + 6 * n, 175) == 3) ++n;
        return n;
    }
};

TEST(ShowMessage, WithoutWaitingWritesLineThreeStrong) {
    Dialog d;
    // Colour 1 goes under the text first: a pixel that is still 1 afterwards was not touched,
    // while a 0 was cleared by the call.
    fill_rect(d.platform.video(), 0, 156, 319, 199, 1);
    EXPECT_EQ(show_message(d.program, "Saved", 0), 0);
    // Glyph 3 and cell 2, and cell 2 alone around the glyph.
    EXPECT_TRUE(d.all(5, 190, 9, 196, 2));
    // The glyph covers x 5 to 9, and x 10 is the empty sixth column of its cell.
    EXPECT_EQ(d.pixel(10, 190), 0);
    // Five characters of 6 pixels end at x 34; from 35 on the rest of the line must have been
    // cleared.
    EXPECT_TRUE(d.all(5 + 30, 190, 255, 199, 0));
    EXPECT_EQ(d.pixel(5, 175), 1);  // line 2 left alone
    // With 0 as the last argument no key is waited for, so the call must work with an empty
    // script.
    EXPECT_EQ(d.platform.script_left(), 0u);
}

TEST(ShowMessage, WaitingReturnsTheKeyAndClearsLinesTwoAndThree) {
    Dialog d;
    fill_rect(d.platform.video(), 0, 156, 319, 199, 1);
    d.script("\"k\"");
    EXPECT_EQ(show_message(d.program, "No such picture", 1), 'k');
    EXPECT_TRUE(d.all(5, 175, 255, 185, 0));
    EXPECT_TRUE(d.all(5, 190, 255, 199, 0));
    EXPECT_EQ(d.pixel(5, 160), 1);
    EXPECT_EQ(d.pixel(4, 175), 1);

    // An extended key: its 0 is the answer, and it is taken whole.
    d.script("Down \"z\"");
    EXPECT_EQ(show_message(d.program, "x", 1), 0);
    // Reading 'z' next proves that the second half of the Down key did not stay behind to be taken
    // for a new key.
    EXPECT_EQ(read_key(d.program), 'z');
}

TEST(ShowMessage, ShowsTheTextAndTheHintWhileWaiting) {
    Dialog d;
    d.script("Wait:1");
    // The script holds no key, so the wait ends in ProgramEnd and the pixels checked below are
    // those shown during the wait.
    EXPECT_THROW(show_message(d.program, "ab", 1), ProgramEnd);
    EXPECT_TRUE(d.all(5, 175, 9, 181, 3));   // plain on line 2
    EXPECT_EQ(d.pixel(17, 175), 0);          // two characters only
    EXPECT_EQ(d.pixel(5, 190), 2);           // "(Press any key to continue)" strong
    EXPECT_EQ(d.pixel(5 + 6 * 26, 190), 2);  // its 27th character
    EXPECT_EQ(d.pixel(5 + 6 * 27, 190), 0);
}

TEST(AskYesNo, AnswersByRow) {
    struct Case {
        const char* keys;
        int result;
    };
    // The answer starts at yes (1). Space moves to the other row and wraps, so two of them give 1
    // again. A letter only moves to its row; Enter gives the answer.
    for (const Case& c : {Case{"Enter", 1}, Case{"Space Enter", 0}, Case{"\"n\" Enter", 0},
                          Case{"\"N\" \"y\" Enter", 1}, Case{"Esc", LEAVE_MENU}, Case{"Space Space Enter", 1}}) {
        Dialog d;
        d.script(c.keys);
        EXPECT_EQ(ask_yes_no(d.program), c.result) << c.keys;
    }
}

TEST(AskText, LimitsFoldingBackspaceAndBlanks) {
    struct Case {
        const char* keys;
        int n;
        int fold;
        // The count of characters typed, which can exceed the length of the text: trailing blanks
        // are cut from the buffer but still counted. "abc" and two blanks give 5, and three blanks
        // give 3 with an empty text.
        int result;
        const char* text;
    };
    // Keys beyond the limit are dropped, not kept for later: with n = 8, "abcdefghij" holds
    // "abcdefgh", Backspace takes the h, and z follows the g. Backspace on an empty entry does
    // nothing.
    const Case cases[] = {
        {"\"abcdefghij\" Enter", 8, 1, 8, "abcdefgh"},
        {"Enter", 8, 1, 0, ""},
        {"Backspace Backspace \"ab\" Enter", 8, 1, 2, "ab"},
        {"\"abc\" Backspace \"d\" Enter", 8, 1, 3, "abd"},
        {"\"Cow\" Enter", 11, 1, 3, "cow"},
        {"\"Cow\" Enter", 11, 0, 3, "Cow"},
        {"\"abc  \" Enter", 8, 1, 5, "abc"},
        {"\"   \" Enter", 8, 1, 3, ""},
        {"\"a b\" Enter", 8, 1, 3, "a b"},
        {"\"a#*@b\" Enter", 8, 1, 2, "ab"},
        {"\"x\" Tab #1 #127 #200 Up F2 \"y\" Enter", 8, 1, 2, "xy"},
        {"\"it's-ok!\" Enter", 8, 1, 8, "it's-ok!"},
        {"PgDn F1 \"a\" Enter", 8, 1, 1, "a"},
        {"\"abcdefghij\" Backspace \"z\" Enter", 8, 1, 8, "abcdefgz"},
    };
    for (const Case& c : cases) {
        Dialog d;
        d.program.ui.fold_to_lower = c.fold;
        char buffer[32];
        // The filler makes any stray write visible. Eight characters and their end mark use bytes
        // 0 to 8, so byte 9 must still be '?'.
        std::memset(buffer, '?', sizeof buffer);
        d.script(c.keys);
        EXPECT_EQ(ask_text(d.program, buffer, c.n), c.result) << c.keys;
        EXPECT_STREQ(buffer, c.text) << c.keys;
        EXPECT_EQ(buffer[c.n + 1], '?') << c.keys << ": nothing past n + 1 bytes";
    }
}

TEST(AskText, ShowsWhatWasTypedFromColumnThirty) {
    Dialog d;
    d.script("\"Cow\" Wait:1");
    char buffer[12];
    EXPECT_THROW(ask_text(d.program, buffer, 11), ProgramEnd);
    EXPECT_EQ(d.cells_shown(), 3);
    EXPECT_TRUE(d.all(5, 175, 29, 185, 0));

    Dialog e;
    e.script("\"abcdefghij\" Backspace Backspace Backspace Wait:1");
    EXPECT_THROW(ask_text(e.program, buffer, 8), ProgramEnd);
    // Ten keys against a limit of 8 leave eight characters, and three Backspaces leave five, in x
    // 30 to 59.
    EXPECT_EQ(e.cells_shown(), 5);
    // The three removed cells, x 60 to 77, must be erased from the screen as well as from the
    // text.
    EXPECT_TRUE(e.all(60, 175, 90, 185, 0));
}

TEST(AskText, TakesEveryLetterTheFontHasAndLowersItByTheLanguagesRule) {
    // The extra letters of the fixture: Turkish dotless i and dotted I,
    // a-acute and its capital, Ukrainian i and its capital.
    const std::vector<char32_t> letters = {0xC1, 0xE1, 0x130, 0x131, 0x406, 0x456};
    const struct {
        const char* keys;
        case_rule rule;
        int fold;
        int n;
        const char* text;
    } cases[] = {
        {"\"INEK\" Enter", case_rule::turkish, 1, 8, "\xc4\xb1nek"},
        {"\"INEK\" Enter", case_rule::common, 1, 8, "inek"},
        {"\"\xc4\xb0stanbul\" Enter", case_rule::turkish, 1, 10, "istanbul"},
        {"\"\xc3\x81rbol\" Enter", case_rule::common, 1, 8, "\xc3\xa1rbol"},
        {"\"\xc3\x81rbol\" Enter", case_rule::common, 0, 8, "\xc3\x81rbol"},
        {"\"\xd0\x86\" Enter", case_rule::common, 1, 8, "\xd1\x96"},
        // A letter the font lacks is not taken; nor are bad bytes.
        {"\"a\xc3\xa0"
         "b\xff"
         "c\" Enter",
         case_rule::common, 1, 8, "abc"},
        // n counts characters, not bytes.
        {"\"\xc3\xa1\xc3\xa1\xc3\xa1\xc3\xa1\" Enter", case_rule::common, 1, 3, "\xc3\xa1\xc3\xa1\xc3\xa1"},
        {"\"\xc3\xa1\xc3\xa1\" Backspace \"x\" Enter", case_rule::common, 1, 8, "\xc3\xa1x"},
    };
    for (const auto& c : cases) {
        Dialog d;
        // The a-grave typed in one case is left out of these letters on purpose; adding it here
        // would break that case.
        for (const char32_t code : letters)
            d.program.resources.extra_glyphs.push_back({code, test::block_image(6, 10, 3)});
        d.program.ui.text_case = c.rule;
        d.program.ui.fold_to_lower = c.fold;
        // Sized for the largest n in the table, 10 characters; a case with a larger n needs a
        // larger buffer.
        char buffer[utf8_capacity(10)];
        d.script(c.keys);
        ask_text(d.program, buffer, c.n);
        EXPECT_STREQ(buffer, c.text) << c.keys;
    }
}

TEST(AskText, EscapeLeavesTheBufferAsItWas) {
    Dialog d;
    char buffer[9] = "previous";
    d.script("\"abc\" Esc");
    EXPECT_EQ(ask_text(d.program, buffer, 8), LEAVE_MENU);
    // What was typed before Esc must not reach the caller's buffer, which already holds a full
    // eight characters.
    EXPECT_STREQ(buffer, "previous");
}

TEST(AskText, PagesAndF1WorkWhileTyping) {
    Dialog d;
    char buffer[9];
    d.script("PgDn PgDn F1 \"a\" Enter");
    // Only the "a" counts as typed; the paging keys and F1 act at once and add nothing to the
    // text.
    EXPECT_EQ(ask_text(d.program, buffer, 8), 1);
    EXPECT_EQ(d.program.screen.name_list_top, 8);
    EXPECT_EQ(d.program.shell.blue_background & 1, 0);
    EXPECT_TRUE(d.platform.sound_log().empty());
}

TEST(AskDrive, LettersEscapeAndWrongKeys) {
    struct Case {
        const char* keys;
        // 1 to 4 for drives A to D in either case, 5 for Esc and 6 for another key.
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"\"a\"", 1, "A:"}, {"\"b\"", 2, "B:"}, {"\"B\"", 2, "B:"},       {"\"C\"", 3, "C:"},
        {"\"d\"", 4, "D:"}, {"Esc", 5, "--"},   {"\"E\" Enter", 6, "--"}, {"Up Enter", 6, "--"},
    };
    for (const Case& c : cases) {
        Dialog d;
        // The dashes show whether the text was written: it is filled in only when a drive was
        // chosen.
        char text[3] = {'-', '-', '\0'};
        d.script(c.keys);
        EXPECT_EQ(ask_drive(d.program, text), c.result) << c.keys;
        EXPECT_STREQ(text, c.text) << c.keys;
        if (c.result <= 4) {
            EXPECT_TRUE(d.all(18, 175, 22, 181, 3)) << c.keys;  // the drive, plain, on line 2
            EXPECT_TRUE(d.all(5, 160, 255, 170, 0)) << c.keys;  // line 1 cleared again
            EXPECT_TRUE(d.all(5, 190, 255, 199, 0)) << c.keys;
        }
    }
}

TEST(AskDrive, AsksOnLinesOneAndThree) {
    Dialog d;
    d.script("Wait:1");
    char text[3];
    EXPECT_THROW(ask_drive(d.program, text), ProgramEnd);
    EXPECT_EQ(d.pixel(5, 160), 1);  // normal style prompt
    EXPECT_EQ(d.pixel(5, 190), 2);  // the question, strong
}

}  // namespace
}  // namespace qm
