// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged program-disk files to the loader: the first byte chooses
// which file of a copy of the real disk is replaced by the rest of the
// input. Whatever the loader accepts is then drawn: every glyph, Zibo at
// every size and every object at every size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/disk.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "scene/objects.h"
#include "screen/images.h"
#include "screen/raster.h"
#include "screen/text.h"
#include "shell/resources.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

// The first seven choices index this table, so its length must stay equal to the 7 written out in
// the choice arithmetic below.
const char* const FIXED_FILES[] = {"pointer.dat", "letters.cap", "letters.alf", "numerals.num",
                                   "punc.pnc",    "char_sq.dat", "z.dat"};

// The copy is made once, on the first call, and shared by every later run in the process. Being
// non-recursive, it takes only the files directly inside the data folder.
const fs::path& disk() {
    static const qm::fuzz::ScratchFolder folder("qm-fuzz-resources");
    static const fs::path dir = [] {
        const fs::path& d = folder.path;
        fs::copy(QUILLMERE_SOURCE_DIR "/data", d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const fs::path& dir = disk();
    const int set = data[0] % 3;
    // One byte picks both set and file: 10 gives set 10 % 3 = 1 and choice 10 / 3 = 3, which is
    // "numerals.num". Choices from 7 up index the chosen set's objects, less 7.
    const int choice = (data[0] / 3) % (7 + qm::OBJECTS_PER_SET);
    std::string name;
    if (choice < 7) {
        name = FIXED_FILES[choice];
    } else {
        char base[16] = {};
        qm::object_file_base(qm::object_names[set][choice - 7], base);
        name = std::string(base) + "." + qm::scene_set_table[set].graphics_ext;
        // An object with no file under the set's own extension is looked for as .gnx instead.
        if (!fs::exists(dir / name)) name = std::string(base) + ".gnx";
    }
    const fs::path target = dir / name;
    const fs::path saved = dir / "saved.bin";
    // The disk outlives this run, so the intact file is set aside before it is overwritten.
    fs::copy_file(target, saved, fs::copy_options::overwrite_existing);
    // The stream is a temporary: it closes at the end of this statement, so the bytes are on disk
    // before the loader opens the file.
    std::ofstream(target, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    // A new machine for each input, so nothing loaded from an earlier damaged file carries over.
    qm::HeadlessPlatform platform;
    platform.set_program_dir(dir.string());
    qm::Program p(platform);
    p.shell.scene_set = set;
    try {
        if (qm::load_resources(p) == qm::RESOURCES_LOADED &&
            qm::load_object_graphics(p) == qm::OBJECT_GRAPHICS_LOADED) {
            qm::set_graphics_mode(platform, 0);
            for (int c = 0; c < 256; ++c) qm::draw_char(p, c, 100, 100);
            qm::draw_text(p, "Abc 019 ;,.:?()-_'\"!", 5, 190, qm::STYLE_HIGHLIGHTED);
            for (const auto& z : p.resources.zibo_images) qm::put_image(p.video, z.data(), 100, 50, qm::PUT_XOR);
            for (auto& kind : p.scene.model.kinds)
                for (auto& level : kind.sizes) {
                    auto& m = p.scene.model;
                    // Both buffers belong to the model and are overwritten for each size. An image
                    // that does not expand is skipped, not drawn.
                    if (qm::expand_image(level.mask().data(), m.mask_buffer.data(), m.mask_buffer.size()) &&
                        qm::expand_image(level.image().data(), m.image_buffer.data(), m.image_buffer.size())) {
                        // Only the mask is flipped, in place; the image is drawn as expanded.
                        qm::flip_image(m.mask_buffer.data());
                        // Subtracting the half sizes centres the object on (160, 77): a half width
                        // of 20 starts it at x 140.
                        qm::put_image(p.video, m.mask_buffer.data(), 160 - level.half_width, 77 - level.half_height,
                                      qm::PUT_AND);
                        qm::put_image(p.video, m.image_buffer.data(), 160 - level.half_width, 77 - level.half_height,
                                      qm::PUT_XOR);
                    }
                }
        }
    } catch (const qm::ProgramEnd&) {
        // A message waited for a key that never came.
    }
    // Reached after a ProgramEnd too, so the next input starts from an undamaged disk.
    fs::copy_file(saved, target, fs::copy_options::overwrite_existing);
    return 0;
}
