// SPDX-License-Identifier: GPL-3.0-or-later
// The loader of the desktop module uses only a module of its own build: one
// whose stamp differs is refused and the next file is tried.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop_module.h"

namespace qm {
namespace {

TEST(DesktopLoader, UsesOnlyAModuleWhoseStampIsItsOwn) {
    const std::string same = TEST_MODULE_SAME, other = TEST_MODULE_OTHER, missing = TEST_MODULE_OTHER ".missing";
    const struct {
        const char* what;
        std::vector<std::string> files;
        DesktopOpened opened;
        std::string error;
    } cases[] = {
        {"the build's own", {same}, DesktopOpened::NO_DISPLAY, "the stand-in opens no window"},
        {"another build's", {other}, DesktopOpened::NO_MODULE, other + " belongs to another build of the program"},
        {"another build's, then the own", {other, same}, DesktopOpened::NO_DISPLAY, "the stand-in opens no window"},
        {"none there",
         {missing},
         DesktopOpened::NO_MODULE,
         "the desktop front end (quillmere-desktop.so) is not installed"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Platform> platform;
        std::string error;
        EXPECT_EQ(open_desktop(DesktopSetup{}, c.files, platform, error), c.opened) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(platform, nullptr) << c.what;
    }
}

}  // namespace
}  // namespace qm
