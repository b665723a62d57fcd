// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer on one screen dump: emulating it and rendering the
// sheet, then writing the sheet as PNG and as a PDF page. A 50-page book
// must print in well under 10 seconds on one core. The raw port and
// quillmere-printer against their bounds, each printing its ratio to them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/safe_write.h"
#include "print/screen_dump.h"
#include "printer/dot_pages.h"
#include "printer/nine_pin.h"
#include "printer/printer_files.h"

namespace {

using namespace qm::printer;

// The bytes of one dump of a busy screen (every colour everywhere).
const std::vector<std::uint8_t>& dump_bytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        qm::HeadlessPlatform platform;
        auto sink = std::make_unique<qm::CapturePrinterSink>();
        auto* capture = sink.get();
        platform.printer().connect(std::move(sink));
        qm::Program program(platform);
        std::uint32_t seed = 1;
        for (auto& byte : program.video) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(seed >> 16);
        }
        qm::dump_screen(program, qm::EPSON_FAMILY);
        return capture->bytes;
    }();
    return bytes;
}

void BM_EmulateAndRenderOneDump(benchmark::State& state) {
    const auto& bytes = dump_bytes();
    for (auto _ : state) {
        int pages = 0;
        PageRenderer renderer([&](const RasterPage& page) {
            benchmark::DoNotOptimize(page.grey.data());
            ++pages;
        });
        NinePin printer(renderer, LETTER_PAPER, Family::EPSON);
        printer.put(bytes.data(), bytes.size());
        printer.end_job();
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_EmulateAndRenderOneDump)->Unit(benchmark::kMillisecond);

// The whole of one printed page: emulation, rendering, its PNG and its
// page of the job's PDF.
void BM_PrintOneDumpToPngAndPdf(benchmark::State& state) {
    const auto& bytes = dump_bytes();
    const auto dir = std::filesystem::temp_directory_path() / "qm-bench-printer";
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        std::unique_ptr<qm::PartFile> job = qm::PartFile::create(dir.string());
        PdfWriter pdf(job->stream());
        PageRenderer renderer([&](const RasterPage& page) {
            std::vector<std::uint8_t> png;
            encode_page_png(page, png);
            qm::write_whole((dir / "page.png").string(), png, qm::commit_mode::replace);
            pdf.add_page(page, png);
        });
        NinePin printer(renderer, LETTER_PAPER, Family::EPSON);
        printer.put(bytes.data(), bytes.size());
        printer.end_job();
        pdf.close();
        job->finish(pdf.length());
        job->commit("job.pdf", qm::commit_mode::replace);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintOneDumpToPngAndPdf)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The raw printer port to a file, 50 printed pages: the dumps go out a
// graphics line at a time. Bound: 0.2 s.
void BM_RawPortFiftyPages(benchmark::State& state) {
    constexpr double BOUND_SECONDS = 0.2;
    const auto dir = std::filesystem::temp_directory_path() / ("qm-bench-port-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    qm::HeadlessPlatform platform;
    qm::Program program(platform);
    std::uint32_t seed = 1;
    for (auto& byte : program.video) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(dir / "port.prn");
        platform.printer().connect_path((dir / "port.prn").string());
        const auto start = std::chrono::steady_clock::now();
        for (int page = 0; page < 50; ++page) qm::dump_screen(program, qm::EPSON_FAMILY);
        platform.printer().connect(nullptr);  // closes the file
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["ratio_to_0.2s"] = each / BOUND_SECONDS;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RawPortFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(5);

// quillmere-printer on 500 printed pages to a PDF: its time and the most
// memory it held (its largest resident size, from /usr/bin/time). Bounds:
// 5 s and 20 MB.
void BM_QuillmerePrinterFiveHundredPages(benchmark::State& state) {
    constexpr double BOUND_SECONDS = 5.0;
    constexpr double BOUND_MB = 20.0;
    const auto dir = std::filesystem::temp_directory_path() / ("qm-bench-tool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // A printed picture as the program sends it (the screen of random
        // bytes is the worst case, about three times slower).
        std::ifstream in(QUILLMERE_SOURCE_DIR "/tests/fixtures/farm-picture.prn", std::ios::binary);
        const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(dir / "book.prn", std::ios::binary);
        for (int page = 0; page < 500; ++page) out << picture;
    }
    const std::string command = "/usr/bin/time -f %M -o " + (dir / "kb").string() + " " QUILLMERE_PRINTER_BIN " " +
                                (dir / "book.prn").string() + " " + (dir / "book.pdf").string() + " 2>/dev/null";
    double seconds = 0, peak_kb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("quillmere-printer (or /usr/bin/time) failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(dir / "kb");
        double kb = 0;
        in >> kb;
        peak_kb = std::max(peak_kb, kb);
    }
    if (state.iterations() > 0) {
        state.counters["ratio_to_5s"] = seconds / static_cast<double>(state.iterations()) / BOUND_SECONDS;
        state.counters["ratio_to_20MB"] = peak_kb / 1024.0 / BOUND_MB;
        state.counters["MB"] = peak_kb / 1024.0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_QuillmerePrinterFiveHundredPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
