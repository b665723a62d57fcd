// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a small synthetic program disk, for tests: every glyph a
// 5 x 7 block, plain cell images, a tiny arrow and Zibo, objects as small
// blocks. Tests change or remove single files to make a fault. Needs
// nothing from the program, so the end-to-end tests use it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qm::test {

inline void put_word(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

using byte_vec = std::vector<std::uint8_t>;

// An image_record of width x height pixels all of one colour.
inline byte_vec block_image(int width, int height, int colour, int phase = 0) {
    byte_vec image(6 + static_cast<std::size_t>(height) * static_cast<std::size_t>((phase + width + 3) / 4), 0);
    put_word(image.data(), width);
    put_word(image.data() + 2, height);
    put_word(image.data() + 4, phase);
    const int rb = (phase + width + 3) / 4;
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i) {
            const int slot = phase + i;
            image[static_cast<std::size_t>(6 + r * rb + slot / 4)] |=
                static_cast<std::uint8_t>(colour << (6 - 2 * (slot % 4)));
        }
    return image;
}

// The packed form of an image_record, in literal runs only.
inline byte_vec pack_image(const byte_vec& image) {
    byte_vec packed(10, 0);
    std::copy_n(image.begin(), 6, packed.begin() + 4);
    std::size_t at = 6;
    while (at < image.size()) {
        const std::size_t n = std::min<std::size_t>(128, image.size() - at);
        packed.push_back(static_cast<std::uint8_t>(n - 1));
        packed.insert(packed.end(), image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + n));
        at += n;
    }
    put_word(packed.data(), static_cast<int>(packed.size()));
    put_word(packed.data() + 2, static_cast<int>(image.size()));
    return packed;
}

inline void append(byte_vec& to, const byte_vec& more) { to.insert(to.end(), more.begin(), more.end()); }

inline byte_vec repeat_records(const byte_vec& record, int count) {
    byte_vec out;
    for (int i = 0; i < count; ++i) append(out, record);
    return out;
}

// An object graphics file: the unused word, then image and mask of three
// sizes (widths 24, 16, 8).
inline byte_vec object_file() {
    byte_vec out = {0, 0};
    for (int w : {24, 16, 8}) {
        append(out, pack_image(block_image(w, w / 2, 3)));
        append(out, pack_image(block_image(w, w / 2, 0)));
    }
    return out;
}

inline void write_file(const std::filesystem::path& path, const byte_vec& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// The font and the cell images the fixture uses.
inline byte_vec fixture_glyph() { return block_image(5, 7, 3); }
inline byte_vec fixture_cell(int n) { return block_image(6, 10, n); }

// An object kind's file base name: 8 characters at most, spaces as "_".
inline std::string fixture_object_base(const std::string& name) {
    std::string base = name.substr(0, 8);
    for (char& c : base)
        if (c == ' ') c = '_';
    return base;
}

// The arrow, the font, the cell images and Zibo.
inline void write_resource_files(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    write_file(dir / "pointer.dat", block_image(10, 5, 2));
    write_file(dir / "letters.cap", repeat_records(fixture_glyph(), 26));
    write_file(dir / "letters.alf", repeat_records(fixture_glyph(), 26));
    write_file(dir / "numerals.num", repeat_records(fixture_glyph(), 10));
    write_file(dir / "punc.pnc", repeat_records(fixture_glyph(), 12));
    byte_vec cells;
    for (int n = 0; n < 4; ++n) append(cells, fixture_cell(n));
    write_file(dir / "char_sq.dat", cells);
    byte_vec zibo;
    for (int s = 0; s < 5; ++s) append(zibo, block_image(9 + 4 * s, 9 + 4 * s, 1));
    write_file(dir / "z.dat", zibo);
    // The printer choice as shipped: model 2.
    write_file(dir / "prt.dat", byte_vec{2, 0});
}

// One object graphics file per name, with the extension given.
template <class Names>
void write_object_files(const std::filesystem::path& dir, const std::string& ext, const Names& names) {
    const byte_vec object = object_file();
    for (const auto& name : names) write_file(dir / (fixture_object_base(name) + "." + ext), object);
}

}  // namespace qm::test
