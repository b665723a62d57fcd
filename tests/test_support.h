// SPDX-License-Identifier: GPL-3.0-or-later
// A headless machine with a program on it, for tests that drive the
// program's own functions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/key_script.h"
#include "screen/raster.h"

namespace qm::test {

struct Machine {
    HeadlessPlatform platform;
    Program program{platform};

    Machine() { platform.set_video_mode(4); }

    // Queues a key script; the keys arrive as the program asks for them.
    void script(const std::string& text) {
        KeyScript keys;
        std::string error;
        if (!parse_key_script(text, keys, error)) ADD_FAILURE() << error;
        platform.set_script(std::move(keys));
    }

    int pixel(int x, int y) const { return raster_pixel(platform.video(), x, y); }
};

// Gives the platform's printer port a sink that keeps what it is sent (the
// port owns it) and returns that sink.
inline CapturePrinterSink& capture_printer(Platform& platform) {
    auto sink = std::make_unique<CapturePrinterSink>();
    CapturePrinterSink& kept = *sink;
    platform.printer().connect(std::move(sink));
    return kept;
}

// The whole of a file's bytes; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name of a temporary folder of the running test: its suite, name and
// tag, and the process, so that two builds or checkouts running the same
// test side by side never share a folder.
inline std::string temp_name(const std::string& prefix, const std::string& tag) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return prefix + test->test_suite_name() + "-" + test->name() + (tag.empty() ? "" : "-" + tag) + "-" +
           std::to_string(::getpid());
}

// A fresh folder for the running test, removed afterwards; tag tells
// several folders of one test apart.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() / temp_name("qm-", tag);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    void file(const std::string& name, const std::string& content = "x") const {
        std::ofstream(path / name, std::ios::binary) << content;
    }
};

// A folder of the running test that lives until the test process ends
// (CTest runs every test in a process of its own), for data several objects
// share; made empty now, removed at exit.
inline std::filesystem::path process_temp_dir(const std::string& tag) {
    struct Folders {
        std::vector<std::filesystem::path> paths;
        ~Folders() {
            std::error_code ignored;
            for (const auto& p : paths) std::filesystem::remove_all(p, ignored);
        }
    };
    static Folders folders;
    auto path = std::filesystem::temp_directory_path() / temp_name("qm-", tag);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    folders.paths.push_back(path);
    return path;
}

// What a shell command of the test writes on its standard output (append
// " 2>&1" for its errors too), for the outside tools some tests check with.
inline std::string command_output(const std::string& command) {
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// An image_record built from rows of pixel digits, e.g. {"0123", "3210"}.
inline std::vector<std::uint8_t> image_from_rows(const std::vector<std::string>& rows, int phase = 0) {
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    std::vector<std::uint8_t> image(image_record_size(width, height, phase), 0);
    write_word(image.data(), width);
    write_word(image.data() + 2, height);
    write_word(image.data() + 4, phase);
    const int bytes = row_bytes(width, phase);
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i) {
            const int slot = phase + i;
            const int v = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] - '0';
            image[static_cast<std::size_t>(IMAGE_HEADER_BYTES + r * bytes + slot / 4)] |=
                static_cast<std::uint8_t>(v << (6 - 2 * (slot % 4)));
        }
    return image;
}

}  // namespace qm::test
