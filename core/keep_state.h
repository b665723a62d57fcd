// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the child's work when the program is asked to end: the picture and
// the book as they were last saved or loaded, the recovery files of this
// run, and how the folders above answer a close request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct Program;

// The base name of recovery file number n (1-9999): "KEPT0001".
std::string recovery_name(int n);
// True for a recovery file's base name: KEPT and four digits, in any case,
// blanks after it (as a file list pads it) aside.
bool is_recovery_name(std::string_view base);

// A recovery file the work was loaded from: its name ("A:KEPT0001.fmp")
// and its bytes as they were read. Empty when the work came from anywhere
// else or was started anew.
struct recovery_source {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct KeepState {
    // The picture's and the book's file bytes as last saved or loaded;
    // empty before the first. Work differs from these when it is unsaved.
    std::vector<std::uint8_t> picture_kept, book_kept;
    // The recovery files this run has made ("A:KEPT0001.fmp"); a later
    // recovery in the same run writes over its own file, never another.
    std::string picture_recovery, book_recovery;
    // What those files hold, so that unchanged work is not written again.
    std::vector<std::uint8_t> picture_written, book_written;
    // Set once standard error has said that the picture or the book is too
    // long for a file to keep; cleared when it fits again.
    bool picture_too_long_told = false, book_too_long_told = false;
    // Set while the work is being written to recovery files: a device
    // error then gives up at once, as nobody is there to mend it.
    bool keeping = false;
    // The recovery files the picture and the book now on hand were loaded
    // from in this run. Once the work is saved under another name, the
    // recovery file is removed: the work lives in the saved file.
    recovery_source picture_source, book_source;

    // Handed down by the shell at start-up (the picture and the book are
    // above this folder). Without them a close request ends the run at once.
    // True when a picture or a book has changes a save would keep.
    bool (*work_unsaved)(Program&) = nullptr;
    // Writes the unsaved picture and book to recovery files.
    void (*write_recovery_files)(Program&) = nullptr;
    // On a host that keeps the work ahead (Platform::keeps_work_ahead):
    // brings the recovery files up to date with the unsaved work, and
    // removes the run's own once its work is saved or given up.
    void (*update_recovery_files)(Program&) = nullptr;
    // Asks the save questions; true when the run is to end, false when the
    // person chose to go on (the screen is then as it was).
    bool (*ask_before_closing)(Program&) = nullptr;
};

// After a file was loaded as dos_name: remembers it in source when it is a
// recovery file, forgets what source held otherwise.
void note_loaded_file(recovery_source& source, std::string_view dos_name, const std::uint8_t* data, std::size_t length);

// What became of the recovery file the work was loaded from, once the work
// has been saved whole as saved_name.
enum recovery_after_save : int {
    RECOVERY_NONE = 0,         // the work was not loaded from a recovery file
    RECOVERY_REMOVED = 1,      // saved under another name: the recovery file is gone
    RECOVERY_IS_THE_SAVE = 2,  // saved under the recovery file's own name: it stays
    RECOVERY_CHANGED = 3,      // its bytes are no longer those loaded (or it is gone): left alone
    RECOVERY_NOT_REMOVED = 4,  // the drive would not remove it
    RECOVERY_IN_THE_BOOK = 5,  // a picture the book on hand has as a page: left alone
};
// Called only after a save has landed whole. Removes the recovery file
// source names when the save went under another name, the file still holds
// exactly the bytes loaded and (a picture) no page of the book on hand
// shows it; source is forgotten in every case.
recovery_after_save drop_recovery_source(Program& p, recovery_source& source, std::string_view saved_name);

}  // namespace qm
