// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary text to the --fault option's reader; whatever it accepts
// is applied to a machine, which then lists, opens, writes and prints.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/faults.h"
#include "platform/headless/headless_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::DeviceFault fault;
    if (!qm::parse_device_fault(text, fault)) return 0;
    qm::HeadlessPlatform platform;
    platform.set_program_dir(std::filesystem::temp_directory_path().string());
    qm::apply_device_fault(platform, fault);
    // Without an error handler every fault simply fails the access.
    platform.files().find_files(0, "dat");
    platform.files().open_read("none.dat");
    for (int i = 0; i < 4; ++i) platform.printer().send(static_cast<std::uint8_t>(i));
    return 0;
}
