// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's main(): the page has chosen the scene set (and, for
// tests, a key script on a virtual clock); the program disk is packed into
// the build at /data, drives A: to D: are folders of the browser's storage
// under /drives and the user's copies of program-disk files are kept in
// /settings; the printer port leads to the browser's printer.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "core/classroom.h"
#include "core/program.h"
#include "platform/key_script.h"
#include "platform/settings.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_printer.h"
#include "shell/startup.h"

namespace {

EM_JS(int, js_scene_set, (), { return Module.qmPage.sceneSet(); });
// Letter paper where the browser's language is of the US or Canada, A4
// elsewhere.
EM_JS(int, js_letter_paper, (), { return Module.qmPage.letterPaper() ? 1 : 0; });
// The page has a voice to read aloud with (page-speech.js).
EM_JS(int, js_can_speak, (), { return Module.qmPage.canSpeak && Module.qmPage.canSpeak() ? 1 : 0; });
EM_JS(int, js_virtual_clock, (), { return Module.qmPage.virtualClock() ? 1 : 0; });
// The set's object names, blank-separated, for the page's help.
EM_JS(void, js_object_names, (const char* names), { Module.qmPage.objectNames = UTF8ToString(names).split(' '); });
// The test's key script: its length in bytes, or -1 when there is none.
EM_JS(int, js_key_script_length, (), {
    var s = Module.qmPage.keyScript();
    return s == null ? -1 : lengthBytesUTF8(s);
});
EM_JS(void, js_key_script, (char* out, int size), { stringToUTF8(Module.qmPage.keyScript(), out, size); });
EM_JS(void, js_program_ended, (int status, const char* text),
      { Module.qmPage.programEnded(status, UTF8ToString(text)); });
// The settings of the page as settings-file text: source 0 the school's
// settings.json, 1 the start page's switches. Its length in bytes first.
EM_JS(int, js_settings_length, (int source), { return lengthBytesUTF8(Module.qmPage.settingsText(source)); });
EM_JS(void, js_settings, (int source, char* out, int size),
      { stringToUTF8(Module.qmPage.settingsText(source), out, size); });

std::string page_settings(int source) {
    const int length = js_settings_length(source);
    if (length <= 0 || static_cast<std::size_t>(length) > qm::SETTINGS_FILE_LIMIT) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    js_settings(source, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The settings that mean something in the browser: the colours, the paper
// and the classroom locks. The drive and printer folders are the
// browser's own.
struct BrowserSettings {
    qm::PaletteLook look = qm::PaletteLook::monitor;
    qm::printer::Paper paper{};
    qm::ClassroomState locks;
};

void apply_page_settings(const std::string& text, const char* source, BrowserSettings& s) {
    for (const qm::SettingLine& line : qm::parse_settings(text, source)) {
        bool on = false;
        const bool is_on_off = qm::parse_on_off(line.value, on);
        bool used = line.problem.empty();
        if (!used) {
            // parse_settings has said why.
        } else if (line.name == "bright" && is_on_off) {
            s.look = on ? qm::PaletteLook::bright : qm::PaletteLook::monitor;
        } else if (line.name == "paper") {
            used = qm::printer::paper_from_name(line.value, s.paper);
        } else if ((line.name == "quit" || line.name == "save" || line.name == "print") && is_on_off) {
            bool qm::ClassroomState::*lock = line.name == "quit"   ? &qm::ClassroomState::can_quit
                                             : line.name == "save" ? &qm::ClassroomState::can_save
                                                                   : &qm::ClassroomState::can_print;
            s.locks.*lock = on;
        } else if (line.name == "prints-per-minute") {
            used = qm::prints_per_minute_from_text(line.value, s.locks.prints_per_minute);
        } else {
            used = false;
        }
        if (!used)
            std::fprintf(stderr, "quillmere: %s: '%s = %s' is not used in the browser%s%s\n", line.where.c_str(),
                         line.name.c_str(), line.value.c_str(), line.problem.empty() ? "" : ": ", line.problem.c_str());
    }
}

// The program disk packed into the build is read-only, as a diskette
// would be: files the program changes there (its printer choice) are kept
// as the user's own copies in the browser's storage.
void protect_program_disk(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(path.c_str(), 0444);
    }
    ::closedir(d);
}

}  // namespace

int main() {
    const bool virtual_clock = js_virtual_clock() != 0;
    auto platform = std::make_unique<qm::WebPlatform>(virtual_clock);
    protect_program_disk("/data");
    platform->set_program_dir("/data");
    platform->files_mut().set_user_program_dir("/settings");
    // The school's settings, then the start page's switches for what the
    // school's do not name.
    BrowserSettings settings;
    settings.paper = js_letter_paper() ? qm::printer::LETTER_PAPER : qm::printer::A4_PAPER;
    apply_page_settings(page_settings(0), "settings.json", settings);
    apply_page_settings(page_settings(1), "the start page", settings);
    platform->set_palette_look(settings.look);
    platform->printer().connect(std::make_unique<qm::WebPrinter>(settings.paper));
    for (int d = 1; d <= 4; ++d)
        platform->files_mut().set_drive(d, std::string("/drives/") + static_cast<char>('A' + d - 1));

    if (virtual_clock) {
        const int length = js_key_script_length();
        if (length >= 0) {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            js_key_script(text.data(), length + 1);
            text.resize(static_cast<std::size_t>(length));
            qm::KeyScript script;
            std::string error;
            if (!qm::parse_key_script(text, script, error)) {
                js_program_ended(1, error.c_str());
                return 1;
            }
            platform->set_script(std::move(script));
        }
    }

    const auto set = qm::scene_set_from_args({std::to_string(js_scene_set())});
    if (set) {
        std::string names;
        for (const char* name : qm::object_names[*set]) names += (names.empty() ? "" : " ") + std::string(name);
        js_object_names(names.c_str());
    }
    auto program = std::make_unique<qm::Program>(*platform);
    program->classroom = settings.locks;
    program->speech.on = js_can_speak() != 0;
    const int status = qm::program_main(*program, {std::to_string(js_scene_set())});
    platform->printer().flush();
    js_program_ended(status, platform->stdout_text().c_str());
    return status;
}
