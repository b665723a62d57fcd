// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged picture files to the picture reader, in each scene set, and
// draws whatever it accepts as the editor would.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/disk.h"
#include "core/program.h"
#include "picture/picture_file.h"
#include "platform/headless/headless_platform.h"
#include "scene/objects.h"
#include "screen/images.h"
#include "screen/raster.h"
#include "shell/resources.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& drive() {
    static const qm::fuzz::ScratchFolder folder("qm-fuzz-picture");
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int set = data[0] % 3;
    const char* ext = qm::scene_set_table[set].picture_ext;
    const std::string name = std::string("pic.") + ext;
    // Most inputs start with the set's name, so the reader looks further.
    std::string body = (data[0] & 0x80) ? std::string() : std::string(qm::scene_set_table[set].name);
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::ofstream(drive() / name, std::ios::binary) << body;

    qm::HeadlessPlatform platform;
    platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
    platform.files().set_drive(1, drive().string());
    qm::Program p(platform);
    p.shell.scene_set = set;
    try {
        if (qm::load_object_graphics(p) != qm::OBJECT_GRAPHICS_LOADED) return 0;
        qm::set_graphics_mode(platform, 0);
        const std::string path = "A:pic." + std::string(ext);
        if (qm::load_picture(p, path.c_str()) == qm::PICTURE_FILE_DONE) {
            qm::count_objects(p);
            qm::mark_all(p);
            qm::redraw_marked(p);
        }
    } catch (const qm::ProgramEnd&) {
        // A message waited for a key that never came.
    }
    return 0;
}
