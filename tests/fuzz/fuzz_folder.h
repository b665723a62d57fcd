// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzzer's scratch folder: made empty when first asked for, removed when
// the fuzzer exits.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qm::fuzz {

struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace qm::fuzz
