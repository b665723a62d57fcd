// SPDX-License-Identifier: GPL-3.0-or-later
// A machine with a data disk for the book tests: the fixture font, small
// solid objects, pictures on drive A: and books built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/book_state.h"
#include "fixture_disk.h"
#include "scene_support.h"
#include "test_support.h"

namespace qm::test {

using Bytes = std::vector<std::uint8_t>;

struct page_spec {
    int reserved;
    std::string name;  // padded to 8 with blanks
};

inline void put_bytes(Bytes& out, const std::string& text) {
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

inline void put_le(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A book file as the layout has it: counted, evenly padded texts, the page
// count and the pages.
inline Bytes book_bytes(const std::string& title, const std::string& author, const std::vector<page_spec>& pages) {
    Bytes out;
    for (const std::string* text : {&title, &author}) {
        put_le(out, static_cast<int>(text->size()));
        put_bytes(out, *text);
        if (text->size() % 2 == 1) out.push_back(0);
    }
    put_le(out, static_cast<int>(pages.size()));
    for (const page_spec& page : pages) {
        put_le(out, page.reserved);
        std::string name = page.name;
        name.resize(8, ' ');
        put_bytes(out, name);
    }
    return out;
}

// A Farm picture without objects: background word and caption.
inline Bytes farm_picture(int background, const std::string& caption, int objects = 0) {
    Bytes out;
    put_bytes(out, "Farm");
    put_le(out, background);
    put_le(out, objects);
    for (int i = 0; i < objects; ++i)
        for (int w : {7, 60 + 40 * i, 60, 5, 0}) put_le(out, w);
    put_le(out, static_cast<int>(caption.size()));
    put_bytes(out, caption);
    out.push_back(0);
    return out;
}

struct BookMachine : Machine {
    TempDir drive{"A"};
    Program& p = program;

    BookMachine() {
        install_fixture_font(p);
        for (int kind = 0; kind < OBJECTS_PER_SET; ++kind) set_solid_kind(p, kind, 20, 12, '2');
        platform.files().set_drive(1, drive.path.string());
        std::snprintf(p.ui.drive_text.data(), p.ui.drive_text.size(), "A:");
        p.ui.data_drive = 1;
    }

    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(drive.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes read(const std::string& name) const {
        std::ifstream in(drive.path / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(drive.path / name); }

    // Puts names into the available pictures as the directory search would.
    void available(const std::vector<std::string>& names) {
        int i = 0;
        for (std::string name : names) {
            name.resize(8, ' ');
            std::memcpy(p.ui.file_list[static_cast<std::size_t>(i++)].data(), name.c_str(), 9);
        }
        p.ui.file_count = i;
    }
    // Pages with these names, as "add" makes them.
    void pages(const std::vector<std::string>& names) {
        p.book.current_book.pages.clear();
        for (std::string name : names) {
            name.resize(8, ' ');
            book_page page;
            std::memcpy(page.name.data(), name.c_str(), 8);
            p.book.current_book.pages.push_back(page);
        }
    }
    std::vector<std::string> page_names() const {
        std::vector<std::string> out;
        for (const book_page& page : program.book.current_book.pages) out.emplace_back(page.name.data());
        return out;
    }
    int bells() const {
        return static_cast<int>(std::count(platform.sound_log().begin(), platform.sound_log().end(), "bell"));
    }
    // Runs a key script through f (a command, or any call on the program)
    // and checks every key was used.
    template <typename F>
    int run(const std::string& keys, F f) {
        script(keys);
        int result = 0;
        if constexpr (std::is_invocable_v<F, Program&>) result = f(p);
        else result = f(p, 0);
        EXPECT_EQ(platform.script_left(), 0u) << keys;
        return result;
    }
};

}  // namespace qm::test
