// SPDX-License-Identifier: GPL-3.0-or-later
// Files in and out of the browser, for the page's parent buttons
// (page-files.js): checking a file with the program's readers, putting an
// uploaded file on a drive whole, and drawing a picture's or a book's
// screens for its download. Each call has a program of its own on a
// headless machine (app/file_render.h); the running program is not
// touched, and sees the new files the next time it lists a drive.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/file_render.h"
#include "book/book_file.h"
#include "core/file_kinds.h"
#include "core/resources.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/web/web_page.h"
#include "printer/job_timer.h"

namespace {

constexpr const char* PROGRAM_DIR = "/data";
// The largest upload looked at: far beyond the longest book.
constexpr int MAX_UPLOAD = 1 << 20;

std::string drive_folder(int drive) { return std::string("/drives/") + static_cast<char>('A' + drive - 1); }

// The free names tried for an upload whose name is taken: the name
// itself, then its base numbered 1, 2, ...
constexpr int MAX_FREE_NAMES = 999;

// Checks the bytes of a file by its name: empty, or why it is refused.
std::string check_file(const std::string& name, const std::uint8_t* data, int length) {
    const auto type = qm::program_file_type_of(name);
    if (!type) return name + " is not a picture or book of Quillmere";
    if (length < 0 || length > MAX_UPLOAD) return name + " is too large to be a picture or book";
    qm::FileRenderer renderer(PROGRAM_DIR, "", type->scene_set, qm::PaletteLook::monitor);
    if (!renderer.ready()) return "The program disk cannot be read";
    const std::vector<std::uint8_t> bytes(data, data + length);
    const std::string refused = renderer.check(type->kind, bytes);
    return refused.empty() ? refused : name + ": " + refused;
}

}  // namespace

extern "C" {

// The most bytes a picture or book upload may hold.
PAGE_CALLABLE int qm_web_file_limit() { return MAX_UPLOAD; }

// The most pages of a book's PDF: as many as the sheets of one printout.
PAGE_CALLABLE int qm_web_pdf_page_limit() { return qm::printer::MAX_SHEETS_PER_JOB; }

// 1 when the file, by its name and bytes, is a picture or book the program
// reads; 0 with the reason in message.
PAGE_CALLABLE int qm_web_check(const char* name, const std::uint8_t* data, int length, char* message, int size) {
    const std::string refused = check_file(name, data, length);
    qm::put_page_text(refused, message, size);
    return refused.empty() ? 1 : 0;
}

// What putting an upload on a drive gave (qm_web_import).
enum web_import_result : int {
    WEB_IMPORT_REFUSED = 0,  // the reason in message
    WEB_IMPORT_PLACED = 1,   // under the name it shortens to ("A:cows.fmp" in message)
    WEB_IMPORT_RENAMED = 2,  // that name was taken: under a free one, "A:cows1.fmp\tA:cows.fmp" in message
};

// Checks the file and puts it on drive 1-4 (A: to D:) whole, under the
// DOS name its name shortens to or, when a file has that name, the first
// free numbered one: a file already there is never replaced.
PAGE_CALLABLE int qm_web_import(int drive, const char* name, const std::uint8_t* data, int length, char* message,
                                int size) {
    const std::string refused = check_file(name, data, length);
    if (!refused.empty() || drive < 1 || drive > 4) {
        qm::put_page_text(refused.empty() ? std::string("There is no such drive") : refused, message, size);
        return WEB_IMPORT_REFUSED;
    }
    const std::optional<qm::dos_name_parts> dos = qm::shortened_dos_name(name);
    if (!dos) {
        qm::put_page_text(std::string(name) + ": its name has no letters a DOS name can keep", message, size);
        return WEB_IMPORT_REFUSED;
    }
    qm::Files files(PROGRAM_DIR);
    files.set_drive(drive, drive_folder(drive));
    const std::string letter = std::string(1, static_cast<char>('A' + drive - 1)) + ":";
    const std::string wanted = letter + qm::entry_name(*dos);
    for (int n = 0; n <= MAX_FREE_NAMES; ++n) {
        qm::dos_name_parts free = *dos;
        if (n > 0) free.base = qm::numbered_base(dos->base, n);
        const std::string path = letter + qm::entry_name(free);
        if (files.exists(path)) continue;
        if (qm::write_new(files, path, data, static_cast<std::size_t>(length)) == qm::REPLACE_DONE) {
            qm::put_page_text(n == 0 ? path : path + "\t" + wanted, message, size);
            return n == 0 ? WEB_IMPORT_PLACED : WEB_IMPORT_RENAMED;
        }
        // Taken meanwhile: the next name; otherwise the drive cannot take it.
        if (!files.exists(path)) break;
    }
    qm::put_page_text("Cannot put " + qm::entry_name(*dos) + " on drive " + letter, message, size);
    return WEB_IMPORT_REFUSED;
}

// Draws screen `index` of the file at path (a file of the drives): a
// picture has one, a book its title page (when it has a title) and its
// pages. The screen's 320 x 200 RGBA pixels go to rgba. The number of
// screens, with a book's title and author ("title\tauthor") in message;
// 0 with the reason in message when the file does not read.
PAGE_CALLABLE int qm_web_screen(const char* path, int index, std::uint8_t* rgba, char* message, int size) {
    const std::string name = path;
    const auto type = qm::program_file_type_of(name);
    if (!type) {
        qm::put_page_text(name + " is not a picture or book of Quillmere", message, size);
        return 0;
    }
    const bool book = type->kind == qm::file_kind::book;
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        const std::size_t limit = book ? qm::BOOK_READ_LIMIT : static_cast<std::size_t>(qm::FILE_READ_LIMIT);
        std::uint8_t chunk[4096];
        std::size_t got = 0;
        while (bytes.size() < limit &&
               (got = std::fread(chunk, 1, std::min(sizeof chunk, limit - bytes.size()), f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
    } else {
        qm::put_page_text("Cannot find " + name, message, size);
        return 0;
    }
    const auto slash = name.rfind('/');
    qm::FileRenderer renderer(PROGRAM_DIR, slash == std::string::npos ? "." : name.substr(0, slash), type->scene_set,
                              qm::PaletteLook::monitor);
    const std::string refused =
        renderer.ready() ? renderer.check(type->kind, bytes) : "The program disk cannot be read";
    if (!refused.empty()) {
        qm::put_page_text(refused, message, size);
        return 0;
    }
    int screens = 1;
    if (book) {
        screens = renderer.book_screens();
        renderer.show_book_screen(index);
        qm::put_page_text(std::string(renderer.book().title.data()) + "\t" + renderer.book().author.data(), message,
                          size);
    } else {
        renderer.show_picture(bytes);
        qm::put_page_text("", message, size);
    }
    std::vector<std::uint32_t> colours(320 * 200);
    qm::raster_to_rgb(renderer.video(), renderer.video_state(), colours.data(), renderer.palette_look());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        rgba[4 * i] = static_cast<std::uint8_t>(colours[i] >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(colours[i] >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(colours[i]);
        rgba[4 * i + 3] = 255;
    }
    return screens;
}

}  // extern "C"
