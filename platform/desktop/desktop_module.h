// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end is a module of its own, quillmere-desktop.so, that
// the program loads only when it opens a window: a headless run (the tests,
// the thumbnailer, the file renderer) never loads SDL, the display
// libraries or the sound stack. The module takes the program's own code
// (Platform and below) from the executable that loads it, so there is one
// copy of each.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop_platform.h"
#include "platform/platform.h"
#include "platform/window/onscreen_keys.h"

namespace qm {

// What the desktop front end opens with.
struct DesktopSetup {
    bool windowed = false;  // a window instead of full screen
    WindowLook look;        // its title, class and icon
    // The on-screen keys, and whether they come at the first touch.
    OnscreenLayout onscreen_keys = OnscreenLayout::off;
    bool onscreen_keys_on_first_touch = false;
    // The language asked for (platform/languages.h): the keys are its own
    // from the first frame, so the window is sized for them.
    std::string language = "en";
    // The picture panel: by default where it costs the picture nothing and
    // beside the keys.
    PanelMode picture_panel = PanelMode::automatic;
};

// The module's entry, found by the name DESKTOP_OPEN_SYMBOL: opens the
// window and hands over the front end (the caller owns it), or gives
// nullptr with the reason written into error.
using DesktopOpenFunction = Platform* (*)(const DesktopSetup* setup, char* error, std::size_t error_size);
inline constexpr const char DESKTOP_OPEN_SYMBOL[] = "quillmere_desktop_open";
// The build the module belongs to, found by the name DESKTOP_BUILD_SYMBOL:
// a module of another build is not used (its records may differ).
inline constexpr const char DESKTOP_BUILD_SYMBOL[] = "quillmere_desktop_build";

enum class DesktopOpened {
    OPENED,      // platform holds the front end
    NO_DISPLAY,  // the module is there, the window could not open
    NO_MODULE,   // no module of this build could be loaded
};

// Loads the first of the module files that loads and opens the window.
// The module stays loaded for the rest of the process.
DesktopOpened open_desktop(const DesktopSetup& setup, const std::vector<std::string>& module_files,
                           std::unique_ptr<Platform>& platform, std::string& error);

}  // namespace qm
