// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the desktop front end's module (see desktop_module.h).
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/desktop/desktop_module.h"
#include "platform/desktop/desktop_platform.h"

extern "C" {

__attribute__((visibility("default"))) extern const char quillmere_desktop_build[];
const char quillmere_desktop_build[] = QUILLMERE_DESKTOP_BUILD;

// The front end is handed over as a plain pointer, the only shape a C name
// carries; the loader puts it in its owner at once.
__attribute__((visibility("default"))) qm::Platform* quillmere_desktop_open(const qm::DesktopSetup* setup, char* error,
                                                                            std::size_t error_size) {
    try {
        auto platform = std::make_unique<qm::DesktopPlatform>(setup->windowed, setup->look);
        platform->set_picture_panel(setup->picture_panel);
        platform->set_voice_language(setup->language);
        platform->set_onscreen_keys(setup->onscreen_keys, setup->onscreen_keys_on_first_touch);
        return platform.release();
    } catch (const std::exception& e) {
        std::snprintf(error, error_size, "%s", e.what());
    }
    return nullptr;
}
}

// The entry has the shape the loader calls.
namespace {
[[maybe_unused]] constexpr qm::DesktopOpenFunction ENTRY_SHAPE = &quillmere_desktop_open;
}
