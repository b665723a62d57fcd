// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of a book of 700 pages: drawing the page list scrolled to its end
// (every step of the page chooser and every "add" redraws it), one "add"
// with its key round, and saving the whole book.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/page_editor.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_script.h"
#include "screen/raster.h"
#include "shell/resources.h"

namespace {

using namespace qm;
namespace fs = std::filesystem;

constexpr int PAGES = 700;

// Each benchmark builds its own Book ahead of its timing loop, so loading the resources and
// filling the pages stay out of the measured time. The destructor removes the temporary directory
// with whatever was saved there.
struct Book {
    HeadlessPlatform platform;
    std::unique_ptr<Program> program;
    fs::path dir;

    Book() {
        dir = fs::temp_directory_path() / "qm-bench-book";
        fs::create_directories(dir);
        platform.set_video_mode(4);
        platform.set_program_dir(QUILLMERE_SOURCE_DIR "/data");
        platform.files().set_drive(1, dir.string());
        program = std::make_unique<Program>(platform);
        load_resources(*program);
        std::snprintf(program->ui.drive_text.data(), program->ui.drive_text.size(), "A:");
        for (int i = 0; i < 16; ++i) {
            char name[16];
            // The number is padded to five columns, so a name has exactly eight characters: 3
            // gives PIC3 and four spaces. The nine bytes copied below are those eight and the
            // terminating zero.
            std::snprintf(name, sizeof name, "PIC%-5d", i);
            std::memcpy(program->ui.file_list[static_cast<std::size_t>(i)].data(), name, 9);
        }
        program->ui.file_count = 16;
        fill(PAGES);
    }
    ~Book() { fs::remove_all(dir); }
    // Replaces the whole page list with count fresh pages, dropping what an earlier round added.
    // Names repeat every 16 pages, so page index 17 gets the name at index 1; file_list must be
    // filled first.
    void fill(int count) {
        auto& pages = program->book.current_book.pages;
        pages.assign(static_cast<std::size_t>(count), book_page{});
        for (int i = 0; i < count; ++i)
            std::memcpy(pages[static_cast<std::size_t>(i)].name.data(),
                        program->ui.file_list[static_cast<std::size_t>(i % 16)].data(), 8);
    }
};

void BM_PageListAtTheEnd(benchmark::State& state) {
    Book b;
    for (auto _ : state) {
        // Starting PAGE_LIST_ROWS before the end puts page index 699, the last, on the bottom row.
        show_pages(*b.program, PAGES - PAGE_LIST_ROWS, PAGE_LIST_ROWS - 1, 1);
        benchmark::DoNotOptimize(b.platform.video().data());
    }
}
BENCHMARK(BM_PageListAtTheEnd);

void BM_AddThe700thPage(benchmark::State& state) {
    Book b;
    KeyScript keys;
    std::string error;
    // Parsed once; set_script gets the script anew each round, since a round uses up its keys.
    parse_key_script("Enter Esc", keys, error);
    for (auto _ : state) {
        state.PauseTiming();
        // Back to 699 pages, so that each timed add makes the 700th instead of growing the book
        // round after round.
        b.fill(PAGES - 1);
        b.platform.set_script(keys);
        state.ResumeTiming();
        add_page(*b.program, 0);
    }
}
BENCHMARK(BM_AddThe700thPage);

void BM_SaveTheBook(benchmark::State& state) {
    Book b;
    for (auto _ : state) {
        // Every round writes the same file name, and a failed save stops the benchmark with an
        // error rather than reporting its time.
        if (write_book_file(*b.program, "A:big.fmb", b.program->book.current_book) != BOOK_FILE_DONE)
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveTheBook);

}  // namespace
