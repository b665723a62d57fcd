// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_page.h"

#include <emscripten.h>

#include "platform/settings.h"

namespace qm {

namespace {

// Carries questions and reports between the C++ code and the page's object Module.qmPage, which
// must be set up before the first call. The EM_JS bodies run as JavaScript, and the page_
// functions wrap them in C++ types. Text from the page comes in two calls, first its length in
// bytes and then its bytes, so that C++ can own the buffer.
EM_JS(int, js_scene_set, (), { return Module.qmPage.sceneSet(); });
EM_JS(int, js_letter_paper, (), { return Module.qmPage.letterPaper() ? 1 : 0; });
// canSpeak may be absent from the page object; that counts as having no voice.
EM_JS(int, js_can_speak, (), { return Module.qmPage.canSpeak && Module.qmPage.canSpeak() ? 1 : 0; });
EM_JS(int, js_virtual_clock, (), { return Module.qmPage.virtualClock() ? 1 : 0; });
// The test's key script: its length in bytes, or -1 when there is none.
EM_JS(int, js_key_script_length, (), {
    var s = Module.qmPage.keyScript();
    return s == null ? -1 : lengthBytesUTF8(s);
});
EM_JS(void, js_key_script, (char* out, int size), { stringToUTF8(Module.qmPage.keyScript(), out, size); });
EM_JS(void, js_program_ended, (int status, const char* text),
      { Module.qmPage.programEnded(status, UTF8ToString(text)); });
// The settings of one source as settings-file text; its length in bytes first.
EM_JS(int, js_settings_length, (int source), { return lengthBytesUTF8(Module.qmPage.settingsText(source)); });
EM_JS(void, js_object_names, (const char* names), { Module.qmPage.objectNames = UTF8ToString(names).split(' '); });
EM_JS(void, js_settings, (int source, char* out, int size),
      { stringToUTF8(Module.qmPage.settingsText(source), out, size); });

}  // namespace

int page_scene_set() { return js_scene_set(); }

bool page_letter_paper() { return js_letter_paper() != 0; }

bool page_can_speak() { return js_can_speak() != 0; }

bool page_virtual_clock() { return js_virtual_clock() != 0; }

std::optional<std::string> page_key_script() {
    const int length = js_key_script_length();
    // An empty script has length 0 and is returned as an empty string, distinct from no script.
    if (length < 0) return std::nullopt;
    // stringToUTF8 writes a closing zero within the size it is given, hence the extra byte, cut
    // off again below: a 5-byte script needs 6.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_key_script(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string page_settings_text(page_settings_source source) {
    const int length = js_settings_length(source);
    // Checked before the buffer is made, with the same limit as a settings file on disk.
    if (length <= 0 || static_cast<std::size_t>(length) > SETTINGS_FILE_LIMIT) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_settings(source, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void page_object_names(const std::string& names) { js_object_names(names.c_str()); }

// The page copies the text into a string of its own during the call and stops at the first zero
// byte.
void page_program_ended(int status, const std::string& text) { js_program_ended(status, text.c_str()); }

}  // namespace qm
