// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged and hostile key scripts to the key-script reader. What it
// accepts is played through to the end, and must play exactly as many keys
// and waits as it says; a short one is then played through the whole
// program, as `quillmere --headless --keys` would, on drives of their own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_script.h"
#include "shell/startup.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

// Keys and waits played in full; a longer script is played this far.
constexpr std::uint64_t PLAY_LIMIT = 100000;
// Scripts up to this many keys also run the program.
constexpr std::uint64_t PROGRAM_LIMIT = 400;

// The fuzzer's drives and its own copy of the program disk, removed when it
// ends. Random keys may choose a printer, which rewrites "prt.dat" on the
// program disk: the committed data/ folder must never be that disk.
const fs::path& folder() {
    static const qm::fuzz::ScratchFolder scratch("qm-fuzz-key-script");
    static const fs::path dir = [] {
        fs::create_directories(scratch.path / "A");
        fs::create_directories(scratch.path / "B");
        fs::copy(QUILLMERE_SOURCE_DIR "/data", scratch.path / "program", fs::copy_options::recursive);
        return scratch.path;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::KeyScript script;
    std::string error;
    if (!qm::parse_key_script(text, script, error)) {
        if (error.empty() || script.left() != 0) std::abort();
        return 0;
    }
    const std::uint64_t total = script.left();
    if (total > qm::MAX_SCRIPT_ITEMS) std::abort();
    qm::KeyScript played = script;
    qm::ScriptItem item;
    std::uint64_t count = 0;
    while (count < PLAY_LIMIT && played.peek(item)) {
        if (item.code_count < 0 || item.code_count > 2 || (item.code_count == 0 && item.wait_ms < 0)) std::abort();
        if (item.code_count == 2 && item.codes[0] != 0) std::abort();
        // A tap has no codes and stays on the screen.
        if (item.tap &&
            (item.code_count != 0 || item.tap_x < 0 || item.tap_x > 319 || item.tap_y < 0 || item.tap_y > 199))
            std::abort();
        played.pop();
        ++count;
        if (played.left() != total - count) std::abort();
    }
    if (total <= PLAY_LIMIT && (count != total || played.peek(item))) std::abort();

    if (total > PROGRAM_LIMIT) return 0;
    qm::HeadlessPlatform platform;
    platform.set_program_dir((folder() / "program").string());
    platform.files_mut().set_drive(1, (folder() / "A").string());
    platform.files_mut().set_drive(2, (folder() / "B").string());
    platform.printer().connect_path((folder() / "printer.out").string());
    platform.set_script(std::move(script));
    qm::Program program(platform);
    try {
        qm::program_main(program, {std::to_string(1 + size % 3)});
    } catch (const qm::ProgramEnd&) {
        // The script was used up.
    }
    return 0;
}
