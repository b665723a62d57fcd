// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/keyboard.h"
#include "core/program.h"
#include "core/speech.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/text_chars.h"
#include "screen/areas.h"
#include "screen/text.h"
#include "ui/menu_bar.h"

namespace qm {

namespace {

// The handlers stay empty because ask_yes_no only needs the index. "No" has to be the last row:
// menu_bar answers LEAVE_MENU for it, and ask_yes_no relies on that.
const menu_row yes_no_table[] = {
    {nullptr, "Yes", 60, 175},
    {nullptr, "No", 63, 190},
};

constexpr const char* PRESS_ANY_KEY = to_translate("(Press any key to continue)");

// TRANSLATORS: the drive letters A, B, C and D stay as they are, each a
// word of its own: a tap on one chooses that drive.
constexpr const char* WHICH_DRIVE = to_translate("Which drive is it in - A, B, C, or D?");

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (static_cast<unsigned char>(c) & 0x80u) != 0;
}

// Where in a message a word stands on its own (not inside a longer word),
// in pixels from its start; nothing when it does not.
std::optional<int> word_offset(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !is_letter(text[at - 1]);
        const bool ends = at + word.size() >= text.size() || !is_letter(text[at + word.size()]);
        if (starts && ends) return text_width(std::string(text.substr(0, at)).c_str());
    }
    return std::nullopt;
}

// A tap on a word of a message shown at (5, y).
bool word_tapped(std::string_view text, const char* word, int y, screen_point at) {
    const std::optional<int> offset = word_offset(text, word);
    return offset && text_tapped(word, 5 + *offset, y, at);
}

constexpr const char* DRIVE_LETTERS[] = {"A", "B", "C", "D"};

panel_state drive_panel(const Program& p) {
    panel_state panel{panel_question::drive, {}};
    for (const char* letter : DRIVE_LETTERS)
        panel.tiles.push_back(word_tile(p, letter, std::string("drive_") + static_cast<char>(letter[0] - 'A' + 'a')));
    return panel;
}

// The key of the drive question: a tap on one of the drive letters in the
// question, or a pick of its tile, is that letter.
int read_drive_key(Program& p) {
    const char* question = tr(p, WHICH_DRIVE);
    panel_asked asked{drive_panel(p)};
    for (;;) {
        screen_point at;
        const int key = read_key_or_pick(p, at, asked);
        if (key != KEY_TAP) return key;
        if (at.tile >= 0) return DRIVE_LETTERS[at.tile][0];
        for (const char* letter : DRIVE_LETTERS)
            if (word_tapped(question, letter, 190, at)) return letter[0];
    }
}

bool is_blank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

int show_message(Program& p, const char* text, int wait) {
    clear_line3(p);
    if (wait == 0) {
        draw_text(p, text, 5, 190, STYLE_STRONG);
        say_shown(p, text);
        return 0;
    }
    clear_line2(p);
    const char* press = tr(p, PRESS_ANY_KEY);
    draw_text(p, text, 5, 175, STYLE_PLAIN);
    draw_text(p, press, 5, 190, STYLE_STRONG);
    say_shown(p, text);
    // TRANSLATORS: said, not shown.
    say(p, tr(p, "Press any key to continue"));
    const int key = read_whole_key_or_tap_on(p, press, 5, 190);
    clear_line3(p);
    clear_line2(p);
    return key;
}

int show_with_name(Program& p, const char* message, const char* name, int wait) {
    return show_message(p, with_name(message, name).c_str(), wait);
}

int ask_yes_no(Program& p) {
    clear_line2(p);
    clear_line3(p);
    const int choice = menu_bar(p, yes_no_table, 2);
    // Escape is told apart first, since menu_bar's own LEAVE_MENU means "No" here and must not be
    // passed on as it is.
    if (choice == MENU_ESCAPED) return LEAVE_MENU;
    return choice == 0 ? ANSWER_YES : ANSWER_NO;
}

int read_whole_key_or_tap_on(Program& p, const char* text, int x, int y) {
    for (;;) {
        screen_point at;
        const int key = read_key_or_tap(p, at);
        if (key == KEY_TAP) {
            if (text_tapped(text, x, y, at)) return KEY_ENTER;
            continue;
        }
        // An extended key is taken whole: its scan code left waiting would
        // reach the next menu as a letter (Down as "P").
        if (key == KEY_EXTENDED && p.platform.key_waiting(false)) read_key(p);
        return key;
    }
}

// The object tiles that typing on from the letters typed can give (none
// while nothing is typed) are outlined.
void outline_typed(const Program& p, const text_panel& asked, panel_state& panel, const char32_t* typed, int count) {
    if (panel.question != panel_question::object_name) return;
    const std::string start = chars_to_utf8(std::u32string_view(typed, static_cast<std::size_t>(count)));
    for (std::size_t t = 0; t < panel.tiles.size(); ++t)
        panel.tiles[t].outlined = count > 0 && asked.begins && asked.begins(p, static_cast<int>(t), start);
}

int ask_text(Program& p, char* buffer, int n, tapped_text tap_text, const text_panel* panel) {
    if (n < 0) n = 0;
    clear_line2(p);
    // What is typed goes to a copy, so that Escape leaves the caller's
    // buffer as it was.
    char32_t typed[256];
    if (n > static_cast<int>(std::size(typed)) - 1) n = static_cast<int>(std::size(typed)) - 1;
    int pen = 30;
    const int row = 175;
    int count = 0;
    // Any character the font draws is taken, as it is shown.
    auto type = [&](int key) {
        if (count >= n) return;
        const int next = draw_char(p, key, pen, row);
        if (next != pen) {
            pen = next;
            auto c = static_cast<char32_t>(key);
            if (p.ui.fold_to_lower == 1) c = lower_char(c, p.ui.text_case);
            typed[count++] = c;
        }
    };
    panel_asked asked{panel ? panel->panel : panel_state{}};
    int outlined_for = 0;
    for (;;) {
        screen_point at;
        int key = 0;
        if (panel) {
            if (count != outlined_for) {
                outline_typed(p, *panel, asked.panel, typed, count);
                outlined_for = count;
                asked.changed();
            }
            key = read_key_or_pick(p, at, asked);
        } else {
            key = tap_text ? read_key_or_tap(p, at) : read_key(p);
        }
        if (key == KEY_TAP) {
            std::string picked;
            if (at.tile >= 0 && panel->pick) picked = panel->pick(p, at.tile);
            const char* text = at.tile >= 0 ? (picked.empty() ? nullptr : picked.c_str())
                               : tap_text   ? tap_text(p, at)
                                            : nullptr;
            if (!text) continue;
            // The tapped text in place of what was typed, and Enter: a tap
            // after a stray letter still gives the name tapped.
            for (; count > 0; --count) pen = erase_char(p, pen, row);
            for (const char32_t c : utf8_to_chars(text)) type(static_cast<int>(c));
            key = KEY_ENTER;
        }
        if (key == KEY_ENTER) {
            int end = count;
            while (end > 0 && is_blank(typed[end - 1])) --end;
            const std::string text = chars_to_utf8(std::u32string_view(typed, static_cast<std::size_t>(end)));
            std::memcpy(buffer, text.c_str(), text.size() + 1);
            return count;
        }
        if (key == KEY_ESCAPE) return LEAVE_MENU;
        if (key == KEY_BACKSPACE) {
            if (count > 0) {
                --count;
                pen = erase_char(p, pen, row);
            }
        } else if (key == KEY_EXTENDED) {
            shared_extended_key(p, read_key(p));
        } else if (key >= 32 && key < FIRST_NON_KEY) {
            const int before = count;
            type(key);
            if (count != before) say_typed(p, key);
        }
    }
}

int ask_drive(Program& p, char* text) {
    clear_line1(p);
    clear_line3(p);
    clear_line2(p);
    show_line1(p, tr(p, "Put the data disk in disk drive"));
    show_message(p, tr(p, WHICH_DRIVE), 0);
    int key = read_drive_key(p);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key >= 'A' && key <= 'D') {
        clear_line1(p);
        clear_line3(p);
        std::snprintf(text, 3, "%c:", key);
        draw_text(p, text, 18, 175, STYLE_PLAIN);
        return key - 'A' + 1;
    }
    if (key == KEY_ESCAPE) return DRIVE_ESCAPED;
    show_message(p, tr(p, "Sorry, that is not a drive name"), 1);
    return DRIVE_NOT_A_DRIVE;
}

std::string free_name(Program& p, const save_question& q) {
    // Bounded: a drive with this many of the names taken gets none.
    constexpr int MOST_NUMBERS = 999;
    // Spelled in ASCII as every DOS name is (accents left off), then letters
    // and digits only, in small letters: every one a DOS name may hold and
    // the font draws as it is typed.
    auto letters_of = [&p](std::string_view text) {
        std::string out;
        for (const char c : dos_spelling(text, p.ui.name_spellings))
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
            else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        return out;
    };
    std::string base = letters_of(q.name_base ? q.name_base(p) : std::string());
    if (base.empty()) base = letters_of(q.what);
    base = base.substr(0, static_cast<std::size_t>(std::clamp(q.name_max, 1, 8)));
    for (int n = 1; n <= MOST_NUMBERS; ++n) {
        std::string name = n == 1 ? base : numbered_base(base, n);
        if (name.empty() || static_cast<int>(name.size()) > q.name_max) continue;
        if (!p.platform.files().name_taken(q.path_of(p, name.c_str()))) return name;
    }
    return {};
}

namespace {
// The name's questions: typed (or, name_given, the one in name), then
// "exists. Overwrite?" while it names a file, until one is chosen.
int ask_name(Program& p, const save_question& q, char* name, std::string& path, bool name_given);
}  // namespace

int ask_save_name(Program& p, const save_question& q, char* name, std::string& path) {
    int drive = DRIVE_NOT_A_DRIVE;
    while ((drive = ask_drive(p, p.ui.drive_text.data())) == DRIVE_NOT_A_DRIVE) {}
    if (drive < 1 || drive > 4) return LEAVE_MENU;

    q.clear(p);
    show_line1(p, tr(p, "Put the disk in the disk drive"));
    // TRANSLATORS: RETURN and ESC are the keys' names and stay as they are:
    // a tap on either word is that key.
    const char* ready_text = tr(p, "Press RETURN when ready, ESC to exit");
    show_message(p, ready_text, 0);
    panel_asked ready{{panel_question::ready, {word_tile(p, tr(p, "ready"), "ready")}}};
    for (;;) {
        // Tapped, RETURN and ESC are their keys; the ready tile is RETURN.
        screen_point at;
        int key = read_key_or_pick(p, at, ready);
        if (key == KEY_TAP && at.tile >= 0) {
            key = KEY_ENTER;
        } else if (key == KEY_TAP) {
            if (word_tapped(ready_text, "RETURN", 190, at)) key = KEY_ENTER;
            if (word_tapped(ready_text, "ESC", 190, at)) key = KEY_ESCAPE;
        } else if (key == KEY_EXTENDED) {
            read_key(p);
        }
        if (key == KEY_ENTER) break;
        if (key == KEY_ESCAPE) return LEAVE_MENU;
    }

    q.clear(p);
    show_line1(p, tr(p, q.ask_name));
    return ask_name(p, q, name, path, false);
}

int ask_save_name_again(Program& p, const save_question& q, char* name, std::string& path) {
    return ask_name(p, q, name, path, true);
}

namespace {

int ask_name(Program& p, const save_question& q, char* name, std::string& path, bool name_given) {
    // "Name it for me": a free name typed, said aloud, and Enter.
    const text_panel naming{{panel_question::name, {word_tile(p, tr(p, "name it for me"), "name_it")}},
                            [&q](Program& program, int) {
                                std::string free = free_name(program, q);
                                if (!free.empty()) say(program, free);
                                return free;
                            },
                            {}};
    for (;;) {
        if (!name_given) {
            std::memset(name, 0, static_cast<std::size_t>(q.name_max) + 1);
            if (ask_text(p, name, q.name_max, nullptr, &naming) == LEAVE_MENU) return LEAVE_MENU;
        }
        name_given = false;
        // An empty name names no file: ask again.
        if (name[0] != '\0') {
            path = q.path_of(p, name);
            if (!p.platform.files().writable(path)) return SAVE_NAME_CHOSEN;
            q.clear(p);
            // TRANSLATORS: %s is a file's name, at most 14 cells.
            show_line1(p, with_name(tr(p, "%s exists. Overwrite?"), name).c_str());
            const int answer = ask_yes_no(p);
            if (answer == LEAVE_MENU) return LEAVE_MENU;
            if (answer == ANSWER_YES) return SAVE_NAME_CHOSEN;
        }
        q.clear(p);
        show_line1(p, tr(p, q.ask_new_name));
    }
}

}  // namespace

}  // namespace qm
