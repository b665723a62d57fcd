// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/keep.h"

#include <algorithm>

#include <cstdint>
#include <utility>
#include <vector>

#include "book/book.h"
#include "book/book_file.h"
#include "core/program.h"
#include "picture/editor.h"
#include "picture/picture_file.h"
#include "platform/files.h"
#include "screen/areas.h"
#include "ui/dialogs.h"

namespace qm {

namespace {

constexpr int MAX_RECOVERY_FILES = 9999;

// A data-disk name "X:BASE.EXT" for drive 1-4.
std::string dos_name(int drive, const std::string& base, const char* ext) {
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":" + base + "." + ext;
}

// Writes one piece of work under a recovery name of its own; the name, or
// empty when no drive took it.
std::string keep_bytes(Program& p, const std::vector<std::uint8_t>& bytes, const char* ext, std::string& own) {
    Files& files = p.platform.files();
    // The run's own recovery file is brought up to date: removed and made
    // again rather than replaced, since the browser's file system, once a
    // file has been replaced, would show the old one again when it is
    // removed. (The work is still in memory meanwhile.)
    if (!own.empty()) {
        files.remove(own);
        if (write_new(files, own, bytes.data(), bytes.size()) == REPLACE_DONE) return own;
        // Not ours any more: another program sharing the drives' storage
        // may have taken the name meanwhile, and its file is never removed.
        own.clear();
    }
    // The drive in use first (a book's pictures are there), then the others.
    std::vector<int> drives;
    if (p.ui.data_drive >= 1 && p.ui.data_drive <= 4) drives.push_back(p.ui.data_drive);
    for (int d = 1; d <= 4; ++d)
        if (d != p.ui.data_drive && !files.drive_dir(d).empty()) drives.push_back(d);
    for (int drive : drives) {
        for (int n = 1; n <= MAX_RECOVERY_FILES; ++n) {
            std::string name = dos_name(drive, recovery_name(n), ext);
            // Whatever has the name (a file, a folder, a link, a FIFO) is
            // passed over, untouched.
            if (files.name_taken(name)) continue;
            if (write_new(files, name, bytes.data(), bytes.size()) == REPLACE_DONE) {
                own = name;
                return name;
            }
            // Something took the name meanwhile: the next one; otherwise
            // the drive cannot take the file.
            if (!files.name_taken(name)) break;
        }
    }
    return {};
}

// How one piece of work stands: what it is and what its recovery files
// are called, where the run's own is and what it holds.
struct work_piece {
    const char* what;  // "picture", "book"
    const char* ext;
    const char* file_kind;  // "picture file", "book file"
    std::string& own;
    std::vector<std::uint8_t>& written;
    bool& too_long_told;
};

// One piece of work: kept when unsaved (unless its recovery file already
// holds it), and with drop set, its recovery file removed when it is not.
// Work too long for a file cannot be kept: that is said once, and a
// recovery file made before it grew stays as the nearest kept.
void keep_one(Program& p, bool unsaved, bool built, const std::vector<std::uint8_t>& bytes, work_piece piece,
              bool drop) {
    Files& files = p.platform.files();
    if (!unsaved) {
        piece.too_long_told = false;
        if (drop && !piece.own.empty()) {
            files.remove(piece.own);
            piece.own.clear();
            piece.written.clear();
        }
        return;
    }
    if (!built) {
        if (!std::exchange(piece.too_long_told, true))
            p.platform.write_stderr(std::string("quillmere: the unsaved ") + piece.what +
                                    " could not be kept: it is too long for a " + piece.file_kind + "\n");
        return;
    }
    piece.too_long_told = false;
    if (!piece.own.empty() && bytes == piece.written) return;
    const std::string before = piece.own;
    const std::string name = keep_bytes(p, bytes, piece.ext, piece.own);
    if (name.empty()) {
        p.platform.write_stderr(std::string("quillmere: the unsaved ") + piece.what +
                                " could not be kept: no data drive would take it\n");
        return;
    }
    piece.written = bytes;
    // Said once, when the file is made.
    if (name == before) return;
    const int drive = name[0] - 'A' + 1;
    std::string file = name.substr(2);
    for (char& c : file) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // (A drive on a server is its folder's address, ended by a slash.)
    const std::string& dir = files.drive_dir(drive);
    const char* slash = !dir.empty() && dir.back() == '/' ? "" : "/";
    p.platform.write_stderr(std::string("quillmere: the unsaved ") + piece.what + " is kept as " + name + " (" + dir +
                            slash + file + ")\n");
}

void keep_both(Program& p, bool drop) {
    if (!p.classroom.can_save) return;
    const SceneSetRow& set = scene_set_table[p.shell.scene_set];
    KeepState& k = p.keep;
    std::vector<std::uint8_t> bytes;
    bool unsaved = picture_unsaved(p);
    bool built = unsaved && current_picture_bytes(p, bytes);
    keep_one(
        p, unsaved, built, bytes,
        {"picture", set.picture_ext, "picture file", k.picture_recovery, k.picture_written, k.picture_too_long_told},
        drop);
    unsaved = book_unsaved(p);
    built = unsaved && current_book_bytes(p, bytes);
    keep_one(p, unsaved, built, bytes,
             {"book", set.book_ext, "book file", k.book_recovery, k.book_written, k.book_too_long_told}, drop);
}

}  // namespace

void install_close_handling(Program& p) {
    p.keep.work_unsaved = work_unsaved;
    p.keep.write_recovery_files = write_recovery_files;
    p.keep.update_recovery_files = update_recovery_files;
    p.keep.ask_before_closing = ask_before_closing;
}

// With saving locked (a classroom setting) nothing is kept either: a
// recovery file would be a save by another name.
bool work_unsaved(Program& p) { return p.classroom.can_save && (picture_unsaved(p) || book_unsaved(p)); }

void write_recovery_files(Program& p) { keep_both(p, false); }

void update_recovery_files(Program& p) { keep_both(p, true); }

void tell_kept_work(Program& p) {
    Files& files = p.platform.files();
    const SceneSetRow& set = scene_set_table[p.shell.scene_set];
    std::string drives;
    int found = 0;
    // A look nobody asked for: a drive whose disk is out is passed over
    // without a warning, and no drive's folder is made for it.
    for (int d = 1; d <= 4; ++d) {
        const std::vector<std::string> names = files.peek_files(d, {set.picture_ext, set.book_ext});
        if (std::none_of(names.begin(), names.end(), [](const std::string& name) { return is_recovery_name(name); }))
            continue;
        drives += std::string(drives.empty() ? "" : " ") + static_cast<char>('A' + d - 1) + ":";
        ++found;
    }
    if (found == 0) return;
    // TRANSLATORS: %s is one drive ("B:") or, in the second, two to four
    // ("A: C: D:"), at most 11 cells.
    const std::string text =
        with_name(tr(p, found == 1 ? "There is kept work on drive %s" : "There is kept work on %s"), drives);
    draw_separator(p);
    clear_command_text(p);
    show_message(p, text.c_str(), 1);
}

bool ask_before_closing(Program& p) {
    // What a person who goes on comes back to: the screen, the scratch
    // buffer (a caption being written keeps the strip under it there) and
    // the choosers' lists, all of which the save dialogue may use.
    const VideoMemory screen = p.video;
    const auto scratch = p.scene.model.mask_buffer;
    const UiState ui = p.ui;
    bool go_on = false;
    if (picture_unsaved(p)) {
        const int answer = ask_save_picture(p);
        go_on = answer == LEAVE_MENU || (answer == ANSWER_YES && picture_unsaved(p));
    }
    if (!go_on && book_unsaved(p)) {
        const int answer = ask_save_book(p);
        go_on = answer == LEAVE_MENU || (answer == ANSWER_YES && book_unsaved(p));
    }
    if (!go_on) return true;
    p.video = screen;
    p.scene.model.mask_buffer = scratch;
    p.ui = ui;
    return false;
}

}  // namespace qm
