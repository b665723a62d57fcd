// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer on one screen dump: emulating it and rendering the
// sheet, then writing the sheet as PNG and as a PDF page. A 50-page book
// must print in well under 10 seconds on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/program.h"
#include "platform/headless/headless_platform.h"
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
        platform.set_printer_sink(std::move(sink));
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
        PdfWriter pdf((dir / "job.pdf").string());
        PageRenderer renderer([&](const RasterPage& page) {
            std::vector<std::uint8_t> png;
            encode_page_png(page, png);
            write_bytes((dir / "page.png").string(), png);
            pdf.add_page(page, png);
        });
        NinePin printer(renderer, LETTER_PAPER, Family::EPSON);
        printer.put(bytes.data(), bytes.size());
        printer.end_job();
        pdf.close();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintOneDumpToPngAndPdf)->Unit(benchmark::kMillisecond);

}  // namespace
