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

}  // namespace qm
