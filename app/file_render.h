// SPDX-License-Identifier: GPL-3.0-or-later
// The program's files shown outside the program (quillmere-render, the
// browser's downloads and uploads): a program of the file's scene set on a
// headless machine of its own, its resources loaded, that checks a file's
// bytes with the program's readers and draws its screens as the program
// shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_kinds.h"
#include "core/program.h"
#include "platform/headless/headless_platform.h"

namespace qm {

class FileRenderer {
public:
    // drive_a: the folder of drive A:, where a book's pictures are read.
    FileRenderer(const std::string& program_dir, const std::string& drive_a, int scene_set, PaletteLook look);
    ~FileRenderer();
    FileRenderer(const FileRenderer&) = delete;
    FileRenderer& operator=(const FileRenderer&) = delete;

    // False when the program disk could not be read.
    bool ready() const { return ready_; }
    // Checks a file's bytes as the program's reader does: empty when it
    // reads, else the program's message ("That is not a file for Farm").
    // A book that reads is kept for show_book_screen.
    std::string check(file_kind kind, const std::vector<std::uint8_t>& bytes);
    // Draws a checked picture's screen: the picture and its caption.
    void show_picture(const std::vector<std::uint8_t>& bytes);
    // The checked book's screens: its title page when it has a title, then
    // its pages; show_book_screen(i) draws the i-th (from 0).
    int book_screens() const;
    void show_book_screen(int index);
    const book_record& book() const { return program_->book.current_book; }
    // Messages the program had to have answered (a page's picture that
    // could not be read), so far.
    int answered() const;

    const VideoMemory& video() const;
    const VideoState& video_state() const;
    PaletteLook palette_look() const;

private:
    class Machine;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<Program> program_;
    bool ready_ = false;
};

}  // namespace qm
