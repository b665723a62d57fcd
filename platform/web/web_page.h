// SPDX-License-Identifier: GPL-3.0-or-later
// Every call of the browser build into the page around it: what the entry,
// the front end and the printer ask of the page object (Module.qmPage, set
// up by page/quillmere-page.js and the page's other scripts) and tell it,
// so that nothing else needs a browser header.
//
// The page object's members these calls use, each named once here and in
// web_page.cpp and nowhere else of the program (tests/web/contract.test.mjs
// holds the page to the list, and the list to the calls):
//   page-members: canSpeak commit languages letterPaper numLock objectNames present
//   page-members: printBegin printEnd printSheet programEnded readingDrives
//   page-members: say sceneSet scriptDone setVideo settingsText speaker
//   page-members: stdout takeKeep takeKey tone virtualClock waitKeys keyScript
//   page-members: speechLanguage driveExchange driveAnswer driveExchangeTogether driveAnswers
//   page-members: panel
// numLock and objectNames are set by the program, the others called; say,
// canSpeak and speechLanguage may be missing (page-speech.js not loaded),
// the rest must be there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/remote_drive.h"

// Marks a function that the page's scripts call (extern "C", by name), so
// that the build keeps and exports it, as EMSCRIPTEN_KEEPALIVE would.
#define PAGE_CALLABLE __attribute__((used))

namespace qm {

// Copies text into the page's buffer out of size bytes, cut to fit, with
// its NUL: how a PAGE_CALLABLE function answers in words.
void put_page_text(const std::string& text, char* out, int size);

// The page's origin ("https://school.example"); empty when it has none
// (a page from a file) or it is longer than PAGE_ORIGIN_LIMIT bytes.
inline constexpr int PAGE_ORIGIN_LIMIT = 300;
std::string page_origin();
// The scene set the start page chose (1-3).
int page_scene_set();
// Letter paper where the browser's language is of the US or Canada.
bool page_letter_paper();
// The page has a voice to read aloud with (page-speech.js).
bool page_can_speak();
// The browser's languages, most wanted first, as BCP 47 tags ("fr-CA").
std::vector<std::string> page_languages();
// Whether the page asks for the headless front end's virtual clock (tests).
bool page_virtual_clock();
// The test's key script; nothing when the page has none.
std::optional<std::string> page_key_script();
// Where the page's settings come from, as settings-file text.
enum page_settings_source : int {
    PAGE_SCHOOL_SETTINGS = 0,  // the school's settings.json
    PAGE_START_SWITCHES = 1,   // the start page's switches
};
// The page's settings of one source; empty when there are none or they
// are longer than a settings file may be.
std::string page_settings_text(page_settings_source source);
// The set's object names, blank-separated, for the page's help.
void page_object_names(const std::string& names);
// The program ended with status and wrote text on its standard output.
void page_program_ended(int status, const std::string& text);

// ---- the front end (web_platform.cpp)
// The video memory, for the page's tests.
void page_set_video(const std::uint8_t* video, int bytes);
// Puts the box (x, y, w, h) of the 320 x 200 RGBA picture at rgba on the
// canvas, the border in the colour 0xRRGGBB; the rest stays as it was.
void page_present(const std::uint8_t* rgba, std::uint32_t border, int x, int y, int w, int h);
// Suspends the program until the page has a key or timeout_ms has passed
// (no limit when negative; 0 only hands the browser its event loop).
void page_wait_keys(int timeout_ms);
// The page's next key code (a tap above every code byte, see
// PAGE_TAP_CODE_BASE), or none.
std::optional<int> page_take_key();
// A tap at (x, y) comes from the page as PAGE_TAP_CODE_BASE + y * 320 + x.
inline constexpr int PAGE_TAP_CODE_BASE = 0x110000;
// A pick of the picture panel's tile k comes from the page as
// PAGE_PICK_CODE_BASE + k, above every tap.
inline constexpr int PAGE_PICK_CODE_BASE = PAGE_TAP_CODE_BASE + 320 * 200;
// The picture panel for the page to draw (page-panel.js), as numbers: the
// PanelMode, the question, the screen's four colours (0xRRGGBB), the count
// of tiles, then for each its picture's width, height and offset in the
// bytes at pixels (one a pixel, values 0-3) and its marks (PAGE_TILE_*);
// the tiles' names one a line in names.
inline constexpr int PAGE_TILE_HIGHLIGHTED = 1;
inline constexpr int PAGE_TILE_OUTLINED = 2;
void page_panel(const std::vector<std::int32_t>& numbers, const std::vector<std::uint8_t>& pixels,
                const std::string& names);
// True once when the page was hidden or is going away since the last call.
bool page_take_keep();
// While another page's changes are being read in.
bool page_reading_drives();
void page_set_num_lock(bool on);
// The browser's clock: milliseconds from an arbitrary start, milliseconds
// since local midnight, days since 1970-01-01 (local date).
double page_now_ms();
double page_ms_since_midnight();
double page_day();
// Suspends the program for ms, the browser's event loop running.
void page_sleep_ms(unsigned ms);
// The speaker at hz (0: off); a bell of hz for ms.
void page_speaker(int hz);
void page_tone(int hz, int ms);
// An utterance to read aloud ("" stops the one speaking).
void page_say(const std::string& text);
// What say's utterances are in from now on, as a BCP 47 tag ("pt-BR"): the
// page reads them with a voice of that language, or not at all.
void page_speech_language(const std::string& tag);
// The key script is used up; the sound log, one line each.
void page_script_done(const std::string& sounds);
void page_stdout(std::string_view text);
// Writes the files at the paths through to the browser's storage, or
// removes them there when they are gone; true when done. With fresh the
// first path must be a name the storage does not hold yet.
bool page_commit(const std::vector<std::string>& paths, bool fresh);

// ---- a drive on the page's own server (a WebDAV share beside the site)
// The most bytes of an answer's body the page hands on: far beyond the
// longest book and a listing of a full drive.
inline constexpr int PAGE_ANSWER_LIMIT = 4 << 20;
// One exchange through the page's fetch: the same origin only, with the
// browser's own authentication, within the page's time-out. Status 0 when
// there was no answer (no network, a time-out, a body beyond
// the request's answer_limit or PAGE_ANSWER_LIMIT, another origin). A save the page could not send for
// want of a network it keeps on the tablet and sends later; it answers for
// it as the server would have (page-drives.js).
http_response page_exchange(const http_request& request);
// Several exchanges whose fetches the page starts at once and awaits all,
// each as page_exchange's but straight to the server (never into the
// outbox): the check of a class drive's server.
std::vector<http_response> page_exchange_together(std::span<const http_request> requests);
class PageTransport : public HttpTransport {
public:
    http_response exchange(const http_request& request) override { return page_exchange(request); }
    std::vector<http_response> exchange_together(std::span<const http_request> requests) override {
        return page_exchange_together(requests);
    }
};

// ---- the printer (web_printer.cpp)
void page_print_begin();
// One sheet: grey bytes (255 paper white), its size in pixels and inches.
void page_print_sheet(const std::uint8_t* grey, int width, int height, double inches_wide, double inches_long);
void page_print_end(int sheets);

}  // namespace qm
