// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the desktop module, built with the stamp it is given: its
// entry opens nothing and says so, which tells the loader's test that the
// loader called it.
#include <cstdio>

#include "platform/desktop/desktop_module.h"

extern "C" {

__attribute__((visibility("default"))) extern const char quillmere_desktop_build[];
const char quillmere_desktop_build[] = TEST_MODULE_BUILD;

__attribute__((visibility("default"))) qm::Platform* quillmere_desktop_open(const qm::DesktopSetup*, char* error,
                                                                            std::size_t error_size) {
    std::snprintf(error, error_size, "%s", "the stand-in opens no window");
    return nullptr;
}
}
