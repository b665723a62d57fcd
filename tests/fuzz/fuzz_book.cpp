// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds damaged and hostile book files to the book reader through drive A:.
// An accepted book is drawn on the book screen (its page list scrolled to
// the end too) and, when it fits one file, written again: the written file
// must read back to the same book.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "book/book_file.h"
#include "book/page_editor.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "screen/raster.h"
#include "shell/resources.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

// The fuzzer's drive, removed when it ends.
const fs::path& drive() {
    static const qm::fuzz::ScratchFolder scratch("qm-fuzz-book");
    return scratch.path;
}

struct Machine {
    qm::HeadlessPlatform platform;
    qm::Program program{platform};
    Machine() {
        platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
        platform.files().set_drive(1, drive().string());
        if (qm::load_resources(program) != qm::RESOURCES_LOADED) std::abort();
        qm::set_graphics_mode(platform, 0);
    }
};

bool same_book(const qm::book_record& a, const qm::book_record& b) {
    if (std::strcmp(a.title.data(), b.title.data()) != 0 || std::strcmp(a.author.data(), b.author.data()) != 0)
        return false;
    if (a.pages.size() != b.pages.size()) return false;
    for (std::size_t i = 0; i < a.pages.size(); ++i)
        if (a.pages[i].reserved != b.pages[i].reserved ||
            std::strcmp(a.pages[i].name.data(), b.pages[i].name.data()) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Machine m;
    qm::Program& p = m.program;
    std::ofstream(drive() / "book.fmb", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qm::make_book_empty(p);
    try {
        if (qm::read_book_file(p, "A:book.fmb") != qm::BOOK_FILE_DONE) return 0;
    } catch (const qm::ProgramEnd&) {
        // The refusal's message waited for a key that never came.
        return 0;
    }
    const qm::book_record read = p.book.current_book;
    qm::draw_book_screen(p, 0);
    const int count = read.page_count();
    qm::show_pages(p, count > qm::PAGE_LIST_ROWS ? count - qm::PAGE_LIST_ROWS : 0, qm::PAGE_LIST_ROWS - 1, 1);
    if (qm::write_book_file(p, "A:again.fmb", read) != qm::BOOK_FILE_DONE) return 0;
    qm::make_book_empty(p);
    if (qm::read_book_file(p, "A:again.fmb") != qm::BOOK_FILE_DONE || !same_book(p.book.current_book, read))
        std::abort();
    return 0;
}
