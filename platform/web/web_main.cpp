// The browser build's main(): the page has chosen the scene set (and, for
// tests, a key script on a virtual clock); the program disk is packed into
// the build at /data and drives A: to D: are folders of the browser's
// storage under /drives.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/key_script.h"
#include "platform/web/web_platform.h"
#include "core/program.h"

namespace {

EM_JS(int, js_scene_set, (), { return Module.qmPage.sceneSet(); });
EM_JS(int, js_virtual_clock, (), { return Module.qmPage.virtualClock() ? 1 : 0; });
// The test's key script: its length in bytes, or -1 when there is none.
EM_JS(int, js_key_script_length, (), {
    var s = Module.qmPage.keyScript();
    return s == null ? -1 : lengthBytesUTF8(s);
});
EM_JS(void, js_key_script, (char* out, int size), { stringToUTF8(Module.qmPage.keyScript(), out, size); });
EM_JS(void, js_program_ended, (int status, const char* text), {
    Module.qmPage.programEnded(status, UTF8ToString(text));
});

}  // namespace

int main() {
    const bool virtual_clock = js_virtual_clock() != 0;
    auto platform = std::make_unique<qm::WebPlatform>(virtual_clock);
    platform->set_program_dir("/data");
    for (int d = 1; d <= 4; ++d)
        platform->files_mut().set_drive(d, std::string("/drives/") + static_cast<char>('A' + d - 1));

    if (virtual_clock) {
        const int length = js_key_script_length();
        if (length >= 0) {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            js_key_script(text.data(), length + 1);
            text.resize(static_cast<std::size_t>(length));
            std::vector<qm::ScriptItem> items;
            std::string error;
            if (!qm::parse_key_script(text, items, error)) {
                js_program_ended(1, error.c_str());
                return 1;
            }
            platform->set_script(std::move(items));
        }
    }

    auto program = std::make_unique<qm::Program>(*platform);
    const int status = qm::program_main(*program, {std::to_string(js_scene_set())});
    js_program_ended(status, platform->stdout_text().c_str());
    return status;
}
