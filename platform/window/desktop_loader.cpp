// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the desktop front end's module (see desktop_module.h). Part of the
// executable, not of the module: nothing here touches SDL.
#include <dlfcn.h>

#include <cstring>

#include "platform/desktop/desktop_module.h"

namespace qm {

DesktopOpened open_desktop(const DesktopSetup& setup, const std::vector<std::string>& module_files,
                           std::unique_ptr<Platform>& platform, std::string& error) {
    error = "the desktop front end (quillmere-desktop.so) is not installed";
    for (const std::string& file : module_files) {
        // Every symbol bound now, so a module that does not fit fails here
        // and not in the middle of a picture; never unloaded, so the
        // libraries it brings stay for the front end's last call.
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!module) {
            if (const char* why = ::dlerror(); why && std::strstr(why, "No such file") == nullptr) error = why;
            continue;
        }
        const auto* build = static_cast<const char*>(::dlsym(module, DESKTOP_BUILD_SYMBOL));
        auto open = reinterpret_cast<DesktopOpenFunction>(::dlsym(module, DESKTOP_OPEN_SYMBOL));
        if (!build || !open || std::strcmp(build, QUILLMERE_DESKTOP_BUILD) != 0) {
            error = file + " belongs to another build of the program";
            ::dlclose(module);
            continue;
        }
        char why[512] = "";
        platform.reset(open(&setup, why, sizeof why));
        if (platform) return DesktopOpened::OPENED;
        error = why;
        return DesktopOpened::NO_DISPLAY;
    }
    return DesktopOpened::NO_MODULE;
}

}  // namespace qm
