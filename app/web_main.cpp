// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's main(): the page has chosen the scene set (and, for
// tests, a key script on a virtual clock); the program disk is packed into
// the build at /data, drives A: to D: are folders of the browser's storage
// under /drives and the user's copies of program-disk files are kept in
// /settings; the printer port leads to the browser's printer.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/drive_check.h"
#include "app/entry.h"
#include "app/options.h"
#include "core/classroom.h"
#include "core/program.h"
#include "platform/key_script.h"
#include "platform/languages.h"
#include "platform/program_disk.h"
#include "platform/settings.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_printer.h"
#include "shell/startup.h"

namespace {

// The settings that mean something in the browser: the colours, the paper,
// the classroom locks and the drives that are folders of the page's own
// server. The other drives and the printer folder are the browser's own.
struct BrowserSettings {
    qm::PaletteLook look = qm::PaletteLook::monitor;
    qm::printer::Paper paper{};
    qm::ClassroomState locks;
    // The language asked for; empty, the browser's languages choose.
    std::string language;
    qm::PanelMode panel = qm::PanelMode::automatic;
    std::array<std::string, 5> drive_urls;  // 1-4: the drive's URL, or empty
};

// The language in effect: the settings', else the first of the browser's
// languages the table has, else English (the program stays English where
// the catalogue lacks it).
std::string language_in_effect(const BrowserSettings& s, const std::vector<std::string>& browser) {
    if (!s.language.empty()) return s.language;
    for (const std::string& tag : browser)
        if (const qm::language_row* row = qm::language_of_locale(tag)) return row->code;
    return qm::ENGLISH;
}

// A drive's setting in the browser names a folder of the server the page
// came from (origin: "https://school.example"), as a path ("/dav/3b/") or
// a whole URL of that origin: another server would need its consent for
// every exchange, which school servers do not give. The folder's URL, with
// its final slash, or nothing.
std::optional<std::string> browser_drive_url(const std::string& value, const std::string& origin) {
    if (origin.empty()) return std::nullopt;
    for (const char c : value)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '\\' || c == 0x7f) return std::nullopt;
    std::string url;
    if (value.size() > 1 && value[0] == '/' && value[1] != '/') url = origin + value;
    else if (value.starts_with(origin + "/")) url = value;
    else return std::nullopt;
    const std::string path = url.substr(origin.size());
    if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos || path.ends_with("/..") ||
        path.ends_with("/."))
        return std::nullopt;
    if (!url.ends_with('/')) url += '/';
    return url;
}

// The drive (1-4) a setting's name is of ("drive-b"), or nothing.
std::optional<int> drive_setting(const std::string& name) {
    if (name.size() != 7 || !name.starts_with("drive-") || name[6] < 'a' || name[6] > 'd') return std::nullopt;
    return name[6] - 'a' + 1;
}

// Applies one source's settings to s: the lines it could not use, each as
// the teacher is told it ("settings.json:3: 'colour = red' is not used in
// the browser: ...").
std::vector<std::string> apply_page_settings(const std::string& text, const char* source, const std::string& origin,
                                             BrowserSettings& s) {
    std::vector<std::string> unused;
    for (const qm::SettingLine& line : qm::parse_settings(text, source, qm::setting_rows())) {
        const std::optional<bool> on_off = qm::parse_on_off(line.value);
        const bool is_on_off = on_off.has_value();
        const bool on = on_off.value_or(false);
        bool used = line.problem.empty();
        std::string line_problem;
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
        } else if (line.name == "language") {
            used = qm::language_named(line.value) != nullptr;
            if (used) s.language = line.value;
        } else if (line.name == "picture-panel") {
            const std::optional<qm::PanelMode> mode = qm::panel_mode_from_name(line.value);
            used = mode.has_value();
            if (mode) s.panel = *mode;
        } else if (line.name == "prints-per-minute") {
            const std::optional<int> limit = qm::prints_per_minute_from_text(line.value);
            used = limit.has_value();
            if (limit) s.locks.prints_per_minute = *limit;
        } else if (const std::optional<int> drive = drive_setting(line.name)) {
            const std::optional<std::string> url = browser_drive_url(line.value, origin);
            used = url.has_value();
            if (url) s.drive_urls[static_cast<std::size_t>(*drive)] = *url;
            else line_problem = "a drive here is a folder of the server this page comes from, such as /dav/3b/";
        } else {
            used = false;
        }
        if (!used) {
            const std::string& why = line.problem.empty() ? line_problem : line.problem;
            unused.push_back(line.where + ": '" + line.name + " = " + line.value + "' is not used in the browser" +
                             (why.empty() ? "" : ": " + why));
        }
    }
    return unused;
}

// The school's settings, then the start page's switches for what the
// school's do not name; what they could not use goes to unused.
BrowserSettings page_settings(const std::string& school, const std::string& start_page, const std::string& origin,
                              qm::printer::Paper paper, std::vector<std::string>& unused) {
    BrowserSettings settings;
    settings.paper = paper;
    for (const auto& [text, source] : {std::pair{&school, "settings.json"}, std::pair{&start_page, "the start page"}})
        for (std::string& line : apply_page_settings(*text, source, origin, settings))
            unused.push_back(std::move(line));
    return settings;
}

int run_in_page(std::string& said) {
    const bool virtual_clock = qm::page_virtual_clock();
    auto platform = std::make_unique<qm::WebPlatform>(virtual_clock);
    // The program disk packed into the build is read-only, as a diskette
    // would be: files the program changes there (its printer choice) are
    // kept as the user's own copies in the browser's storage.
    qm::make_files_read_only("/data");
    platform->set_program_dir("/data");
    platform->files().set_user_program_dir("/settings");
    std::vector<std::string> unused;
    const BrowserSettings settings = page_settings(
        qm::page_settings_text(qm::PAGE_SCHOOL_SETTINGS), qm::page_settings_text(qm::PAGE_START_SWITCHES),
        qm::page_origin(), qm::page_letter_paper() ? qm::printer::LETTER_PAPER : qm::printer::A4_PAPER, unused);
    for (const std::string& line : unused) std::fprintf(stderr, "quillmere: %s\n", line.c_str());
    platform->set_palette_look(settings.look);
    platform->set_panel_mode(settings.panel);
    platform->printer().connect(std::make_unique<qm::WebPrinter>(settings.paper));
    // A drive the settings name is a folder of the page's server, reached
    // through the page; the others are the browser's storage.
    for (int d = 1; d <= 4; ++d) {
        const std::string& url = settings.drive_urls[static_cast<std::size_t>(d)];
        platform->files().set_drive(d, url.empty() ? std::string("/drives/") + static_cast<char>('A' + d - 1) : url);
    }
    platform->files().set_transport_factory(
        [](const std::string&) -> std::unique_ptr<qm::HttpTransport> { return std::make_unique<qm::PageTransport>(); });

    if (virtual_clock) {
        if (const std::optional<std::string> text = qm::page_key_script()) {
            qm::KeyScript script;
            std::string error;
            if (!qm::parse_key_script(*text, script, error)) {
                said = error;
                return 1;
            }
            platform->set_script(std::move(script));
        }
    }

    const int set_number = qm::page_scene_set();
    if (const auto set = qm::scene_set_from_args({std::to_string(set_number)})) {
        std::string names;
        for (const char* name : qm::object_names[*set]) names += (names.empty() ? "" : " ") + std::string(name);
        qm::page_object_names(names);
    }
    int status = 0;
    {
        auto program = std::make_unique<qm::Program>(*platform);
        program->classroom = settings.locks;
        program->speech.on = qm::page_can_speak();
        program->shell.language = language_in_effect(settings, qm::page_languages());
        try {
            status = qm::program_main(*program, {std::to_string(set_number)});
        } catch (const qm::ProgramEnd& end) {
            status = end.status;
        }
    }
    platform->printer().flush();
    said = platform->stdout_text();
    return status;
}

}  // namespace

extern "C" {

// For the start page's part for parents, with no program running: the
// lines of the school's settings (school) and of the start page's switches
// (start_page), as settings-file text, that the browser does not use on a
// page of origin, one a line in out. The number of them.
PAGE_CALLABLE int qm_web_unused_settings(const char* school, const char* start_page, const char* origin, char* out,
                                         int size) {
    std::vector<std::string> unused;
    // Text longer than a settings file may be is not read, as the running
    // program does not read it (page_settings_text).
    std::string texts[2];
    for (const auto& [text, into, source] :
         {std::tuple{school, &texts[0], "settings.json"}, std::tuple{start_page, &texts[1], "the start page"}}) {
        const std::size_t length = strnlen(text, qm::SETTINGS_FILE_LIMIT + 1);
        if (length > qm::SETTINGS_FILE_LIMIT)
            unused.push_back(std::string(source) + " is longer than " + std::to_string(qm::SETTINGS_FILE_LIMIT) +
                             " bytes: none of it is used");
        else into->assign(text, length);
    }
    page_settings(texts[0], texts[1], std::string(origin, strnlen(origin, qm::PAGE_ORIGIN_LIMIT + 1)),
                  qm::printer::A4_PAPER, unused);
    std::string text;
    for (const std::string& line : unused) text += (text.empty() ? "" : "\n") + line;
    qm::put_page_text(text, out, size);
    return static_cast<int>(unused.size());
}

// The start page's check of a class drive's server, with no program
// running: the drive setting's value (as settings hold it: "/dav/3b/") on
// the page of origin, its sentences in the language the program would
// take from the school's settings (school), the start page's switches
// (start_page) and the browser's languages (languages, tags apart by
// spaces). The check's sentences in out; the verdict as drive_check
// numbers it (0 keeps saves apart, 1 loses saves, 2 no WebDAV folder
// answered). The page answers each exchange straight from the server,
// within its time-outs.
PAGE_CALLABLE int qm_web_check_drive(const char* value, const char* origin, const char* school, const char* start_page,
                                     const char* languages, char* out, int size) {
    const std::string page_origin(origin, strnlen(origin, qm::PAGE_ORIGIN_LIMIT + 1));
    std::vector<std::string> unused;
    const BrowserSettings settings =
        page_settings(std::string(school, strnlen(school, qm::SETTINGS_FILE_LIMIT + 1)),
                      std::string(start_page, strnlen(start_page, qm::SETTINGS_FILE_LIMIT + 1)), page_origin,
                      qm::printer::A4_PAPER, unused);
    // A few tags are enough to choose by, as at the program's start.
    constexpr std::size_t LANGUAGE_TAGS_LIMIT = 1024;
    const std::string_view listed(languages, strnlen(languages, LANGUAGE_TAGS_LIMIT));
    std::vector<std::string> tags;
    for (std::size_t at = 0; at < listed.size();) {
        const std::size_t end = std::min(listed.find(' ', at), listed.size());
        if (end > at) tags.emplace_back(listed.substr(at, end - at));
        at = end + 1;
    }
    const qm::Catalogue words = qm::drive_check_words("/data", language_in_effect(settings, tags));
    const std::optional<std::string> url =
        browser_drive_url(std::string(value, strnlen(value, qm::SETTINGS_FILE_LIMIT + 1)), page_origin);
    if (!url) {
        // TRANSLATORS: a line of the drive check's report for a teacher, not
        // on the screen; /dav/3b/ is an example of a folder's address.
        std::string said = qm::drive_check_line(
            words, qm::to_translate("This is not a folder of the server this page comes from, such as /dav/3b/."));
        said.pop_back();
        qm::put_page_text(said, out, size);
        return static_cast<int>(qm::drive_check::UNREACHABLE);
    }
    std::string said;
    qm::PageTransport transport;
    const qm::drive_check verdict = qm::check_drive(
        *url, transport,
        {[&said](std::string_view text) { said += text; }, [](unsigned ms) { qm::page_sleep_ms(ms); }, words});
    qm::put_page_text(said, out, size);
    return static_cast<int>(verdict);
}

}  // extern "C"

int main() {
    std::string said;
    const int status =
        qm::run_entry([&] { return run_in_page(said); },
                      [&](const std::string& text) { said += (said.empty() ? "" : "\n") + ("quillmere: " + text); });
    qm::page_program_ended(status, said);
    return status;
}
