// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/file_render.h"

#include <cstring>

#include "book/book_file.h"
#include "book/book_view.h"
#include "core/resources.h"
#include "picture/picture_file.h"
#include "scene/caption.h"
#include "shell/startup.h"

namespace qm {

namespace {

// The program answers a message on the screen with a key; a run that
// keeps asking (a disk that never comes back) is given up.
constexpr int MAX_ANSWERED_KEYS = 64;

}  // namespace

// A headless machine whose every wait for a key is answered with a space,
// as someone reading a message would press one; the answers are counted.
class FileRenderer::Machine : public HeadlessPlatform {
public:
    // Nothing resets this between calls, so the limit covers the renderer's whole life, start-up
    // included, not one screen.
    int answered = 0;

protected:
    void script_used_up() override {
        // The 64th wait is still answered; the 65th throws before a key is typed. No method of
        // FileRenderer catches the ProgramEnd.
        if (++answered > MAX_ANSWERED_KEYS) throw ProgramEnd{1};
        type_code(' ');
    }
};

FileRenderer::FileRenderer(const std::string& program_dir, const std::string& drive_a, int scene_set, PaletteLook look)
    : machine_(std::make_unique<Machine>()) {
    // Folders and palette are set before start_up runs, because it needs the program disk; the
    // scene set likewise, so that the right set is loaded.
    machine_->set_program_dir(program_dir);
    machine_->files().set_drive(1, drive_a);
    machine_->set_palette_look(look);
    program_ = std::make_unique<Program>(*machine_);
    program_->shell.scene_set = scene_set;
    ready_ = start_up(*program_) == START_READY;
    std::memcpy(program_->ui.drive_text.data(), "A:", 3);
    program_->ui.data_drive = 1;
}

// Defined where Machine is complete, as its unique_ptr needs. Members go in reverse order: the
// program before the machine it refers to.
FileRenderer::~FileRenderer() = default;

std::string FileRenderer::check(file_kind kind, const std::vector<std::uint8_t>& bytes) {
    const std::string refused =
        std::string("That is not a file for ") + scene_set_table[program_->shell.scene_set].name;
    // Parses straight into the current book, which book_screens and show_book_screen read later,
    // so checking another book replaces it. A picture is parsed into a throwaway.
    if (kind == file_kind::book)
        return parse_book(bytes.data(), std::min(bytes.size(), BOOK_READ_LIMIT), program_->book.current_book) ==
                       BOOK_READ
                   ? std::string()
                   : refused;
    picture_contents ignored;
    // The minimum is taken as size_t, before the cast, so a huge size cannot wrap to a wrong int.
    // Bytes past the limit are ignored, not refused.
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), FILE_READ_LIMIT));
    return parse_picture(*program_, bytes.data(), length, ignored) == PICTURE_READ ? std::string() : refused;
}

void FileRenderer::show_picture(const std::vector<std::uint8_t>& bytes) {
    // The same cut as in check, so what is drawn is what was checked.
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), FILE_READ_LIMIT));
    show_picture_bytes(*program_, bytes.data(), length, CAPTION_STYLE_SCREEN);
}

int FileRenderer::book_screens() const {
    const book_record& b = program_->book.current_book;
    return b.page_count() + (b.title[0] != '\0' ? 1 : 0);
}

void FileRenderer::show_book_screen(int index) {
    const book_record& b = program_->book.current_book;
    if (b.title[0] != '\0') {
        if (index == 0) {
            show_title_page(*program_, 0);
            return;
        }
        // With a title, screen 3 is pages[2]; without one it is pages[3].
        --index;
    }
    // An index out of range draws nothing and leaves the previous screen in video memory.
    if (index < 0 || index >= b.page_count()) return;
    show_book_page(*program_, b.pages[static_cast<std::size_t>(index)], CAPTION_STYLE_SCREEN);
    leave_book_page(*program_);
}

int FileRenderer::answered() const { return machine_->answered; }
const VideoMemory& FileRenderer::video() const { return machine_->video(); }
const VideoState& FileRenderer::video_state() const { return machine_->video_state(); }
PaletteLook FileRenderer::palette_look() const { return machine_->palette_look(); }

}  // namespace qm
