// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser build's entry asks of the page around it (the page
// object of page/quillmere-page.js) and tells it, so that the entry itself
// needs no browser header.
#pragma once

#include <optional>
#include <string>

// Marks a function that the page's scripts call (extern "C", by name), so
// that the build keeps and exports it, as EMSCRIPTEN_KEEPALIVE would.
#define PAGE_CALLABLE __attribute__((used))

namespace qm {

// The scene set the start page chose (1-3).
int page_scene_set();
// Letter paper where the browser's language is of the US or Canada.
bool page_letter_paper();
// The page has a voice to read aloud with (page-speech.js).
bool page_can_speak();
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

}  // namespace qm
