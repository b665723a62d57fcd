// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <utility>

#include "core/classroom.h"
#include "platform/languages.h"
#include "platform/window/onscreen_keys.h"
#include "printer/nine_pin.h"

namespace qm {

namespace {

using set_fn = std::string (*)(Options&, bool, const std::string&);

// A string field taken as it is given.
template <std::string Options::*field>
std::string take(Options& o, bool, const std::string& value) {
    // The value goes into the field unexamined, so an empty or odd word is accepted here. The
    // empty string returned is how a set function says the value was taken.
    o.*field = value;
    return {};
}

// A string field that must be one of the words check accepts.
template <std::string Options::*field, bool (*check)(const std::string&)>
std::string take_checked(Options& o, bool, const std::string& value, const char* words) {
    // A refused value leaves the field as it was. The non-empty text returned is both the sign of
    // failure and the hint that parse_words puts after the quoted option.
    if (!check(value)) return words;
    o.*field = value;
    return {};
}

// Serves both SWITCH and FLAG rows. For a FLAG row on is true, since find_option matches the
// "--no-" form for SWITCH rows alone.
template <bool Options::*field>
std::string flag(Options& o, bool on, const std::string&) {
    o.*field = on;
    return {};
}

template <bool ClassroomState::*lock>
std::string lock_switch(Options& o, bool on, const std::string&) {
    // The lock members are permissions: true allows and false locks. So "--no-quit" arrives with
    // on false and stores can_quit = false, while "--quit" stores true.
    o.locks.*lock = on;
    return {};
}

bool on_or_off(const std::string& v) { return v == "on" || v == "off"; }
bool dots_or_colour(const std::string& v) { return v == "dots" || v == "colour"; }
bool paper_or_screen(const std::string& v) { return v == "paper" || v == "screen"; }
// The parsed paper is thrown away, because the lookup serves as a yes or no test and Options keeps
// the word itself. family_name and keyboard_name work the same way.
bool paper_name(const std::string& v) {
    printer::Paper paper{};
    return printer::paper_from_name(v, paper);
}
bool family_name(const std::string& v) {
    printer::Family family{};
    return printer::family_from_name(v, family);
}
bool panel_mode_name(const std::string& v) { return panel_mode_from_name(v).has_value(); }
bool keyboard_name(const std::string& v) {
    OnscreenLayout layout{};
    return onscreen_layout_from_name(v, layout);
}

std::string set_drive(Options& o, bool, const std::string& value) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which bytes outside ASCII can be. An empty value becomes '?', which lies outside A to D.
    const char letter = value.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    // The length is tested first, so value[1] is read only when it exists. At least three
    // characters are needed, which means "A=" with no folder is refused.
    if (value.size() < 3 || value[1] != '=' || letter < 'A' || letter > 'D')
        return "give X=DIR with X one of A, B, C, D";
    // Drives are numbered from 1, so "b=docs" gives the letter 'B' and stores "docs" at index 2.
    // Index 0 is not written here. The credential arrays use the same numbering and must stay in
    // step with it.
    o.drives[letter - 'A' + 1] = value.substr(2);
    return {};
}

// "B=VALUE" for drive B's user or password.
template <std::string (Options::*field)[5]>
std::string set_drive_credential(Options& o, bool, const std::string& value) {
    // The template parameter picks which array of five strings is filled, so users and passwords
    // share one parser with the same letter rule as set_drive.
    const char letter = value.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    // Two characters are enough here, unlike in set_drive: "A=" is accepted and stores an empty
    // user or password. The refusal text leaves the value out.
    if (value.size() < 2 || value[1] != '=' || letter < 'A' || letter > 'D') return "give X=VALUE";
    (o.*field)[letter - 'A' + 1] = value.substr(2);
    return {};
}

std::string set_fault(Options& o, bool, const std::string& value) {
    DeviceFault fault;
    if (!parse_device_fault(value, fault)) return "give printer:N:K, drive:X:N:K, program:N:K or full:N";
    // Faults are appended, so repeating the option adds another one, where most other options
    // overwrite their earlier value.
    o.faults.push_back(fault);
    return {};
}

std::string set_language(Options& o, bool, const std::string& value) {
    // The code is checked against the known languages before it is stored, so a refused one leaves
    // the earlier choice standing.
    if (language_named(value)) {
        o.language = value;
        return {};
    }
    std::string codes;
    // The list in the refusal is built from the language table, so a language added there shows up
    // without a change here. The separator is left out before the first code.
    for (const language_row& row : LANGUAGE_TABLE) codes += std::string(codes.empty() ? "" : ", ") + row.code;
    return "give one of " + codes;
}

std::string set_speech(Options& o, bool on, const std::string&) {
    o.speech = on ? SPEECH_ON : SPEECH_OFF;
    return {};
}

std::string set_prints_per_minute(Options& o, bool, const std::string& value) {
    const std::optional<int> limit = prints_per_minute_from_text(value);
    // This tests whether a number was parsed, not whether it is zero, so "0" passes and is stored
    // as no limit.
    if (!limit) return "give a number from 0 (no limit) to " + std::to_string(PRINTS_PER_MINUTE_MAX);
    // The limit is kept beside the locks but does not touch can_print, which stays whatever the
    // print option made it.
    o.locks.prints_per_minute = *limit;
    return {};
}

constexpr set_fn NONE = nullptr;
// A null member pointer marks a row that governs no lock. use_settings_file tests for it before it
// writes through row->lock.
constexpr bool ClassroomState::*NO_LOCK = nullptr;

// take_checked has one parameter more than set_fn, so the macro wraps it in a lambda without
// captures, which converts to a plain function pointer. The words are written by hand and have to
// be kept in step with what the check accepts.
#define QM_CHECKED(field, check, words) \
    [](Options& o, bool on, const std::string& v) { return take_checked<&Options::field, check>(o, on, v, words); }

// Each row gives the option's name, form, set function, help text, setting name, value prefix and
// lock. Row order is the order of the help text. Rows that share a name, like the four drive rows,
// must share a form and a set function, because find_option stops at the first match; they differ
// in setting name and prefix. Just the first drive row has help, so it is printed once. Rows with
// a null setting cannot be set from a settings file by name.
constexpr option_row OPTION_TABLE[] = {
    {"window", option_form::SWITCH, flag<&Options::windowed>,
     "      --window             start in a window instead of full screen\n"
     "                           (Alt+Enter switches between the two)\n",
     "window", "", NO_LOCK},
    {"bright", option_form::SWITCH, flag<&Options::bright>,
     "      --bright             show the intensified colours throughout (light green,\n"
     "                           light red, yellow) instead of the monitor's own\n",
     "bright", "", NO_LOCK},
    {"program-dir", option_form::VALUE, take<&Options::program_dir>,
     "      --program-dir DIR    the program disk: the font and graphics files\n", "program-dir", "", NO_LOCK},
    {"drive", option_form::VALUE, set_drive,
     "      --drive X=DIR        data drive X (A, B, C or D) is the folder DIR\n", "drive-a", "A=", NO_LOCK},
    {"drive", option_form::VALUE, set_drive, nullptr, "drive-b", "B=", NO_LOCK},
    {"drive", option_form::VALUE, set_drive, nullptr, "drive-c", "C=", NO_LOCK},
    {"drive", option_form::VALUE, set_drive, nullptr, "drive-d", "D=", NO_LOCK},
    // A drive on a WebDAV server (DIR an http:// or https:// URL): who the
    // program is to the server, in a settings file only.
    {"drive-user", option_form::SECRET, set_drive_credential<&Options::drive_users>, nullptr, "drive-a-user",
     "A=", NO_LOCK},
    {"drive-user", option_form::SECRET, set_drive_credential<&Options::drive_users>, nullptr, "drive-b-user",
     "B=", NO_LOCK},
    {"drive-user", option_form::SECRET, set_drive_credential<&Options::drive_users>, nullptr, "drive-c-user",
     "C=", NO_LOCK},
    {"drive-user", option_form::SECRET, set_drive_credential<&Options::drive_users>, nullptr, "drive-d-user",
     "D=", NO_LOCK},
    {"drive-password", option_form::SECRET, set_drive_credential<&Options::drive_passwords>, nullptr,
     "drive-a-password", "A=", NO_LOCK},
    {"drive-password", option_form::SECRET, set_drive_credential<&Options::drive_passwords>, nullptr,
     "drive-b-password", "B=", NO_LOCK},
    {"drive-password", option_form::SECRET, set_drive_credential<&Options::drive_passwords>, nullptr,
     "drive-c-password", "C=", NO_LOCK},
    {"drive-password", option_form::SECRET, set_drive_credential<&Options::drive_passwords>, nullptr,
     "drive-d-password", "D=", NO_LOCK},
    {"picture-images", option_form::VALUE, QM_CHECKED(picture_images, on_or_off, "give on or off"),
     "      --picture-images on|off\n"
     "                           keep a colour PNG of every saved picture in the Pictures\n"
     "                           folder (default on; off in headless runs)\n",
     "picture-images", "", NO_LOCK},
    {nullptr, option_form::TEXT, NONE, "      --no-window, --no-bright  undo --window, --bright (of a settings file)\n",
     nullptr, "", NO_LOCK},
    {"keyboard", option_form::VALUE, QM_CHECKED(keyboard, keyboard_name, "give abc, qwerty or off"),
     "      --keyboard abc|qwerty|off\n"
     "                           on-screen keys beside or below the picture, in ABC\n"
     "                           order or as QWERTY (default: shown at the first touch)\n",
     "keyboard", "", NO_LOCK},
    {"language", option_form::VALUE, set_language,
     "      --language CODE      the language of the words shown and said, by its code\n"
     "                           (en, fr, pt_BR, ...; default: the locale's where the\n"
     "                           program has it, else en)\n",
     "language", "", NO_LOCK},
    {"picture-panel", option_form::VALUE, QM_CHECKED(picture_panel, panel_mode_name, "give auto, on or off"),
     "      --picture-panel auto|on|off\n"
     "                           every choice as a picture to tap beside the picture\n"
     "                           (default auto: where it costs the picture nothing,\n"
     "                           and with the on-screen keys)\n",
     "picture-panel", "", NO_LOCK},
    {"speech", option_form::SWITCH, set_speech,
     "      --speech, --no-speech\n"
     "                           read the menus, messages, names and books aloud, or\n"
     "                           not (default: on with a window, off headless)\n",
     "speech", "", NO_LOCK},
    {"speak-letters", option_form::SWITCH, flag<&Options::speak_letters>,
     "      --speak-letters      also say each letter as it is typed\n", "speak-letters", "", NO_LOCK},
    {"help", option_form::FLAG, flag<&Options::help>,
     "      --help               show this help and the folders in use, then exit\n", nullptr, "", NO_LOCK},
    {"version", option_form::FLAG, flag<&Options::version>, "      --version            show the version, then exit\n",
     nullptr, "", NO_LOCK},
    {"check-settings", option_form::FLAG, flag<&Options::check_settings>,
     "      --check-settings     show what each settings file sets and what it could\n"
     "                           not use, then exit (status 1 when a line was not used)\n",
     nullptr, "", NO_LOCK},
    {"check-drive", option_form::VALUE, take<&Options::check_drive>,
     "      --check-drive URL    check whether the WebDAV server of the folder URL keeps\n"
     "                           simultaneous saves apart, then exit (status 0 when it\n"
     "                           does, 1 when it does not, 3 when no folder answered)\n",
     nullptr, "", NO_LOCK},
    {nullptr, option_form::TEXT, NONE,
     "\n"
     "Printing (without --printer, the virtual printer makes a PDF per printout,\n"
     "and a PNG per sheet, in the printouts folder):\n",
     nullptr, "", NO_LOCK},
    {"printouts", option_form::VALUE, take<&Options::printouts>, "      --printouts DIR      the printouts folder\n",
     "printouts", "", NO_LOCK},
    {"print-command", option_form::VALUE, take<&Options::print_command>,
     "      --print-command CMD  hand each finished PDF to CMD, e.g. \"lp\" or \"lp -d Office\"\n", "print-command", "",
     NO_LOCK},
    {"paper", option_form::VALUE, QM_CHECKED(paper, paper_name, "give letter or a4"),
     "      --paper letter|a4    the virtual printer's paper (default from the locale)\n", "paper", "", NO_LOCK},
    {"printer-family", option_form::VALUE, QM_CHECKED(printer_family, family_name, "give epson, ibm or tandy"),
     "      --printer-family epson|ibm|tandy\n"
     "                           the command set the virtual printer follows (default:\n"
     "                           the printer chosen in the program)\n",
     "printer-family", "", NO_LOCK},
    {"printout-style", option_form::VALUE, QM_CHECKED(printout_style, dots_or_colour, "give dots or colour"),
     "      --printout-style dots|colour\n"
     "                           dots: the nine-pin printer (the default); colour: the\n"
     "                           picture and caption in colour across the sheet, a PDF\n"
     "                           per picture and one per book, named after it\n",
     "printout-style", "", NO_LOCK},
    {"printout-background", option_form::VALUE,
     QM_CHECKED(printout_background, paper_or_screen, "give paper or screen"),
     "      --printout-background paper|screen\n"
     "                           the colour printout's background: white paper (the\n"
     "                           default) or the screen's blue or black\n",
     "printout-background", "", NO_LOCK},
    {"printer", option_form::VALUE, take<&Options::printer>,
     "      --printer PATH       send the printer port's bytes, unchanged, to a device\n"
     "                           or file instead\n",
     "printer", "", NO_LOCK},
    {nullptr, option_form::TEXT, NONE,
     "\n"
     "Classroom locks:\n",
     nullptr, "", NO_LOCK},
    {"quit", option_form::SWITCH, lock_switch<&ClassroomState::can_quit>,
     "      --no-quit            the child cannot end the program (Escape and Quit\n"
     "                           at the main menu and the window's close ring the bell)\n",
     "quit", "", &ClassroomState::can_quit},
    {"save", option_form::SWITCH, lock_switch<&ClassroomState::can_save>,
     "      --no-save            saving pictures and books is off\n", "save", "", &ClassroomState::can_save},
    {"print", option_form::SWITCH, lock_switch<&ClassroomState::can_print>,
     "      --no-print           printing is off\n", "print", "", &ClassroomState::can_print},
    // A limit that cannot be used holds as printing off.
    {"prints-per-minute", option_form::VALUE, set_prints_per_minute,
     "      --prints-per-minute N  at most N printouts a minute (0: no limit)\n", "prints-per-minute", "",
     &ClassroomState::can_print},
    {nullptr, option_form::TEXT, NONE, "      --quit, --save, --print  lift a lock of the user's settings file\n",
     nullptr, "", NO_LOCK},
    {nullptr, option_form::TEXT, NONE,
     "\n"
     "Headless runs (no window; keys from a script, a virtual clock):\n",
     nullptr, "", NO_LOCK},
    {"headless", option_form::FLAG, flag<&Options::headless>, "      --headless           run without a window\n",
     nullptr, "", NO_LOCK},
    {"keys", option_form::VALUE, take<&Options::keys>, "      --keys FILE          play the key script FILE\n", nullptr,
     "", NO_LOCK},
    {"screen-out", option_form::VALUE, take<&Options::screen_out>,
     "      --screen-out FILE    write the final screen as a PNG image\n", nullptr, "", NO_LOCK},
    {"screen-dump", option_form::VALUE, take<&Options::screen_dump>,
     "      --screen-dump FILE   write the final 16384 bytes of video memory\n", nullptr, "", NO_LOCK},
    {"sound-log", option_form::VALUE, take<&Options::sound_log>,
     "      --sound-log FILE     write one line per sound\n", nullptr, "", NO_LOCK},
    {"fault", option_form::VALUE, set_fault,
     "      --fault FAULT        make a device fail on purpose: printer:N:K, drive:X:N:K,\n"
     "                           program:N:K or full:N (see the README); may be repeated\n",
     nullptr, "", NO_LOCK},
};

#undef QM_CHECKED

// The settings' rows, made from the table when the program is built: pure
// data, so that a build that reads only settings files (the browser's)
// takes none of the options' functions with it.
constexpr std::size_t SETTING_COUNT = [] {
    // The count has to be a constant before the array type can be named. Its condition must match
    // the one in the loop that fills SETTING_ROWS, or rows would be left blank or written past the
    // end.
    std::size_t n = 0;
    for (const option_row& row : OPTION_TABLE) n += row.setting != nullptr;
    return n;
}();
// Copies across the rows that have a setting name, in table order. A SECRET row becomes an
// ordinary VALUE here, so secrecy has to be looked up in OPTION_TABLE through row_of_setting.
constexpr std::array<SettingRow, SETTING_COUNT> SETTING_ROWS = [] {
    std::array<SettingRow, SETTING_COUNT> rows{};
    std::size_t n = 0;
    for (const option_row& row : OPTION_TABLE)
        if (row.setting)
            rows[n++] = {row.setting, row.name,
                         row.form == option_form::SWITCH ? SettingKind::SWITCH : SettingKind::VALUE, row.prefix};
    return rows;
}();

// The row of the option word a ("--name" or, for a SWITCH, "--no-name"),
// and whether it was the "--no-" form.
struct found_option {
    // Null means that no option matched, and on then carries no meaning.
    const option_row* row = nullptr;
    bool on = true;
};

// Compares the whole word, so "--paper=a4" matches nothing; the value has to be the next word.
// "--no-speech" finds the speech row with on false, while "--no-help" is unknown because help is a
// FLAG.
found_option find_option(const std::string& a, bool settings_line) {
    for (const option_row& row : OPTION_TABLE) {
        // TEXT rows must be skipped before the comparison, since their name is null and cannot be
        // joined to a string. A SECRET row is passed over on the command line, so
        // "--drive-password" is reported there as unrecognised.
        if (row.form == option_form::TEXT || (row.form == option_form::SECRET && !settings_line)) continue;
        if (a == std::string("--") + row.name) return {&row, true};
        if (row.form == option_form::SWITCH && a == std::string("--no-") + row.name) return {&row, false};
    }
    return {};
}

// Looks up by setting name, not option name: "drive-b-user" finds its own row, though four rows
// share the option "drive-user". Returns null for a name that no row has, which callers must
// check.
const option_row* row_of_setting(const std::string& name) {
    for (const option_row& row : OPTION_TABLE)
        if (row.setting && name == row.setting) return &row;
    return nullptr;
}

}  // namespace

std::span<const option_row> option_table() { return OPTION_TABLE; }

std::span<const SettingRow> setting_rows() { return SETTING_ROWS; }

void print_option_help(std::FILE* out) {
    // A null help text marks a row that is covered by another row's text or left out of the help,
    // as the SECRET rows are.
    for (const option_row& row : OPTION_TABLE)
        if (row.help) std::fputs(row.help, out);
}

namespace {
// The options of args; settings_line: the words of a settings file's line,
// where a SECRET row's option is taken too.
OptionsResult parse_words(const std::vector<std::string>& args, Options& o, bool settings_line);
}  // namespace

OptionsResult parse_options(const std::vector<std::string>& args, Options& o) { return parse_words(args, o, false); }

OptionsResult parse_setting_words(const std::vector<std::string>& args, Options& o) {
    return parse_words(args, o, true);
}

namespace {

// Options are applied to o as they are met, so when a later word fails, the earlier ones stay set.
// A repeated option is simply set again, and for single fields the last one wins.
OptionsResult parse_words(const std::vector<std::string>& args, Options& o, bool settings_line) {
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // rfind with position 0 is a test for the prefix "--". A word with one dash, such as "-x",
        // therefore goes to the program's own arguments and is not an error.
        if (options_ended || a.rfind("--", 0) != 0) {
            o.program_args.push_back(a);
            continue;
        }
        if (a == "--") {
            // The "--" itself is dropped, and everything after it is a program argument, even a
            // word like "--help".
            options_ended = true;
            continue;
        }
        const found_option found = find_option(a, settings_line);
        if (!found.row) return {options_read::NOT_UNDERSTOOD, "unrecognised option '" + a + "'"};
        std::string value;
        if (found.row->form == option_form::VALUE || found.row->form == option_form::SECRET) {
            // Checked before i moves on, so a trailing "--paper" gives this message instead of a
            // read past the end.
            if (i + 1 >= args.size()) return {options_read::NOT_UNDERSTOOD, "option '" + a + "' requires an argument"};
            // Moving i consumes the value, whatever it looks like: in "--keys --headless" the
            // second word is the file name and does not switch on headless.
            value = args[++i];
        }
        // The set pointer is not null here, because the rows that use NONE are TEXT rows, which
        // find_option skips.
        const std::string wrong = found.row->set(o, found.on, value);
        if (!wrong.empty()) {
            // Builds, for example, "'--paper a5': give letter or a4". use_settings_file cuts this
            // text at the quote, colon and space, so the two must change together.
            std::string problem = "'" + a;
            problem.append(" ").append(value).append("': ").append(wrong);
            return {options_read::NOT_UNDERSTOOD, problem};
        }
    }
    return {};
}

}  // namespace

// Applies one file to o and reports on each line. held gathers the locks of machine files across
// calls, so the caller passes the same record for each file. Lines that cannot be used are
// reported and skipped, and the rest still take effect.
SettingsFileUse use_settings_file(const SettingsFile& file, Options& o, ClassroomState& held) {
    SettingsFileUse use;
    // A file that is not whole counts as one unused entry, and any lines it does have are still
    // gone through below.
    if (!file.whole) {
        std::string text = escaped_for_terminal(file.path, 200) + ": " + file.problem;
        if (file.machine) {
            // Fails closed: what a machine file meant to lock cannot be known, so all three
            // permissions go. The print limit needs no change, since printing is off altogether.
            held.can_quit = held.can_save = held.can_print = false;
            text += "; every classroom lock holds (quit, save and print are off)";
        } else {
            text += "; not used";
        }
        use.lines.push_back({false, std::move(text)});
        ++use.not_used;
    }
    for (const SettingLine& line : file.lines) {
        // This is the reason given when the line has no words to try; otherwise it is replaced
        // below by the option's complaint.
        std::string why = line.problem;
        if (!line.words.empty()) {
            // Tried on a scratch record first, so a bad value leaves
            // nothing half set.
            Options scratch;
            const OptionsResult tried = parse_setting_words(line.words, scratch);
            const option_row* row = row_of_setting(line.name);
            // Decides for both reports below whether the value is shown, so a drive password is
            // masked when it is accepted and when it is refused.
            const bool secret = row && row->form == option_form::SECRET;
            if (tried.result == options_read::USED) {
                // The result can be ignored because the same words were just accepted on the
                // scratch record.
                parse_setting_words(line.words, o);
                std::string set = escaped_for_terminal(line.where, 200) + ": " + line.name;
                use.lines.push_back(
                    {true, set.append(" = ").append(secret ? "(not shown)" : escaped_for_terminal(line.value, 200))});
                continue;
            }
            // The option's own complaint, without the option's words.
            why = tried.problem;
            const std::size_t quoted = why.find("': ");
            // "'--paper a5': give letter or a4" becomes "give letter or a4", the 3 skipping the
            // quote, colon and space. Messages that do not begin with a quote, such as the one for
            // an unrecognised option, are kept whole.
            if (why.front() == '\'' && quoted != std::string::npos) why = why.substr(quoted + 3);
            // Puts the complaint back in the terms of the file: the example above ends as "'paper
            // = a5': give letter or a4".
            std::string quoted_line = "'" + line.name;
            quoted_line.append(" = ")
                .append(secret ? "(not shown)" : escaped_for_terminal(line.value))
                .append("': ")
                .append(why);
            why = std::move(quoted_line);
        }
        std::string text = escaped_for_terminal(line.where, 200) + ": " + why + "; not used";
        // Looked up again because lines without words come here too, having skipped the block
        // above.
        const option_row* row = row_of_setting(line.name);
        // In a machine file a bad lock line counts as locked. An unusable value for save clears
        // can_save, and one for prints-per-minute clears can_print, as its row's lock says. In a
        // user's file such a line is merely not used.
        if (file.machine && row && row->lock) {
            held.*row->lock = false;
            text += ", and the lock holds";
        }
        use.lines.push_back({false, std::move(text)});
        ++use.not_used;
    }
    // Done after the lines, so that o.locks already has this file's settings. o.locks carries over
    // from file to file, so held also takes in locks set by files read before this one; the order
    // of the files matters.
    if (file.machine) keep_locks(held, o.locks);
    return use;
}

OptionsResult read_options(const std::vector<SettingsFile>& files, const std::vector<std::string>& args, Options& o,
                           const std::function<void(const std::string&)>& tell) {
    // Problems are collected over all files and told before the command line is parsed, so they
    // come out even when the command line is then refused.
    std::vector<std::string> problems;
    int not_used = 0;
    // The locks the machine's files hold: each machine file's own, and
    // every one a file or a line that cannot be used sets.
    ClassroomState held;
    for (const SettingsFile& file : files) {
        const SettingsFileUse use = use_settings_file(file, o, held);
        // The cap on problems told is counted afresh for each file, so one bad file cannot crowd
        // out the next.
        int told = 0;
        for (const SettingUse& line : use.lines)
            if (!line.used && told < SETTINGS_PROBLEMS_TOLD) {
                problems.push_back(line.text);
                ++told;
            }
        // Each unused entry in use.lines is matched by one step of not_used, so the difference is
        // exactly what was held back. With 5 unused lines and 3 told, the text says 2 more.
        if (use.not_used > told)
            problems.push_back(escaped_for_terminal(file.path, 200) + ": " + std::to_string(use.not_used - told) +
                               " more lines not used");
        not_used += use.not_used;
    }
    for (const std::string& text : problems) tell(text);
    // Parsed after the files onto the same record, so the command line overrides the settings,
    // apart from the machine's locks applied below.
    OptionsResult command_line = parse_options(args, o);
    // Stored before the early return, so the caller has the full count, including lines past the
    // cap, on failure as well.
    command_line.settings_not_used = not_used;
    // A refused command line returns before held is applied, so o is complete only when the result
    // is USED.
    if (command_line.result != options_read::USED) return command_line;
    // A lock of a machine's file holds whatever the user's file or the
    // command line say: the user (the child) cannot lift it.
    keep_locks(o.locks, held);
    return command_line;
}

// Goes through the files again to report on them, without changing the options in use. in_effect
// supplies just the locks line at the end.
settings_check check_settings(const std::vector<SettingsFile>& files, const Options& in_effect, std::FILE* out) {
    std::fputs(
        "Settings files, in the order they are read (a later setting wins; the locks\n"
        "of a machine's file hold whatever a later one or the command line says):\n",
        out);
    // One record for all files, which receives the settings and is then dropped. held is likewise
    // needed only because use_settings_file fills it.
    Options scratch;
    ClassroomState held;
    bool all_used = true;
    bool machine_seen = false;
    for (const SettingsFile& file : files) {
        const char* which = !file.machine  ? "the user's file"
                            : machine_seen ? "the further machine file"
                                           : "the machine's file";
        // Updated after the label is chosen, so the first machine file is called "the machine's
        // file" and any later one "the further machine file".
        machine_seen = machine_seen || file.machine;
        std::fprintf(out, "\n%s: %s\n", which,
                     file.path.empty() ? "(none: no home folder)" : escaped_for_terminal(file.path, 200).c_str());
        const SettingsFileUse use = use_settings_file(file, scratch, held);
        // With no path there is nothing to list, and the entry does not count towards all_used.
        if (file.path.empty()) continue;
        // found is tested first, so a missing file is told apart from one that is there but could
        // not be read whole.
        std::fputs(!file.found ? "  not there\n" : file.whole ? "  read\n" : "  not read\n", out);
        for (const SettingUse& line : use.lines)
            std::fprintf(out, "  %s %s\n", line.used ? "sets" : "cannot use", line.text.c_str());
        // Uses the count for the file, so a file that is not whole also makes the answer
        // NOT_ALL_USED, even with no bad line in it.
        all_used = all_used && use.not_used == 0;
    }
    // Taken from in_effect and not from scratch, so the line printed shows the locks the caller
    // passed in, not those of the files alone.
    const ClassroomState& locks = in_effect.locks;
    auto on_off = [](bool on) { return on ? "on" : "off"; };
    std::fprintf(out, "\nLocks in effect: quit %s, save %s, print %s, prints-per-minute %d%s\n", on_off(locks.can_quit),
                 on_off(locks.can_save), on_off(locks.can_print), locks.prints_per_minute,
                 locks.prints_per_minute == 0 ? " (no limit)" : "");
    std::fputs(all_used ? "Every line was used.\n" : "Some lines could not be used.\n", out);
    return all_used ? settings_check::ALL_USED : settings_check::NOT_ALL_USED;
}

}  // namespace qm
