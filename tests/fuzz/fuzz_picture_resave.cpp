// SPDX-License-Identifier: GPL-3.0-or-later
// Saves again what the picture reader accepts from damaged and hostile
// files: the first byte chooses the scene set (and whether the set's name is
// put in front), the rest is the file on drive A:. An accepted file is drawn
// as "Load an old picture" draws it and written again, and the written file
// must be read back to the same scene.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/disk.h"
#include "core/program.h"
#include "picture/picture_file.h"
#include "platform/headless/headless_platform.h"
#include "scene/objects.h"
#include "screen/areas.h"
#include "screen/images.h"
#include "screen/raster.h"
#include "shell/resources.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& drive() {
    static const qm::fuzz::ScratchFolder folder("qm-fuzz-picture-resave");
    return folder.path;
}

// One machine per scene set, its graphics loaded once.
struct Machine {
    qm::HeadlessPlatform platform;
    qm::Program program{platform};
    explicit Machine(int set) {
        platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
        platform.files().set_drive(1, drive().string());
        program.shell.scene_set = set;
        if (qm::load_resources(program) != qm::RESOURCES_LOADED ||
            qm::load_object_graphics(program) != qm::OBJECT_GRAPHICS_LOADED)
            std::abort();
        qm::set_graphics_mode(platform, 0);
    }
};

Machine& machine(int set) {
    static std::unique_ptr<Machine> machines[3];
    if (!machines[set]) machines[set] = std::make_unique<Machine>(set);
    return *machines[set];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Machine& m = machine(data[0] % 3);
    qm::Program& p = m.program;
    const std::string ext = qm::scene_set_table[p.shell.scene_set].picture_ext;
    // Most inputs start with the set's name, so the reader looks further.
    std::string body = (data[0] & 0x80) ? std::string() : std::string(qm::scene_set_table[p.shell.scene_set].name);
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::ofstream(drive() / ("fuzz." + ext), std::ios::binary) << body;

    qm::picture_contents contents;
    const bool accepted = qm::parse_picture(p, reinterpret_cast<const std::uint8_t*>(body.data()),
                                            static_cast<int>(body.size()), contents) == 1;
    if (!accepted) return 0;  // load_picture would refuse it with its message
    if (qm::load_picture(p, ("A:fuzz." + ext).c_str()) != qm::PICTURE_FILE_DONE) std::abort();
    qm::count_objects(p);
    qm::mark_all(p);
    qm::clear_screen(p);
    qm::redraw_marked(p);
    if (qm::write_picture(p, ("A:again." + ext).c_str()) != qm::PICTURE_FILE_DONE) std::abort();

    std::ifstream in(drive() / ("again." + ext), std::ios::binary);
    const std::vector<std::uint8_t> again{std::istreambuf_iterator<char>(in), {}};
    qm::picture_contents reread;
    if (qm::parse_picture(p, again.data(), static_cast<int>(again.size()), reread) != qm::PICTURE_FILE_DONE)
        std::abort();
    if (reread.records.size() != contents.records.size() || reread.caption != contents.caption ||
        reread.background != contents.background)
        std::abort();
    qm::clear_scene(p);
    return 0;
}
