// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files on the data disk: the picture menu's loading and the
// editor's saving (the byte layout is in picture/picture_format.h).
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_format.h"

namespace qm {

struct Program;

// "Load an old picture": choose a picture, load it, run one editor round.
int load_old_picture(Program& p, int first_call);
// PICTURE_FILE_DONE when read into the scene, PICTURE_FILE_FAILED when not
// (message shown).
picture_file_result load_picture(Program& p, const char* path);
// A picture file's bytes, already read, into the scene: PICTURE_FILE_DONE,
// or PICTURE_FILE_FAILED with "That is not a file for ..." shown and the
// scene as it was.
picture_file_result load_picture_bytes(Program& p, const std::uint8_t* data, int length);
// The editor on the picture just loaded into the scene: draws it and runs
// one editor round (its result).
int edit_loaded_picture(Program& p);
// The editor on a picture file's bytes given from outside the drives (a
// file opened from the desktop): a damaged file has said so and the editor
// starts on an empty picture. One editor round's result.
int open_picture_bytes(Program& p, const std::uint8_t* data, int length);
// A picture file's bytes shown on a screen of their own, as a book page
// shows its picture: PICTURE_FILE_DONE, or PICTURE_FILE_FAILED when they
// are damaged (message shown, the picture area cleared and no caption).
picture_file_result show_picture_bytes(Program& p, const std::uint8_t* data, int length, int caption_style);
// The screen a picture is shown on by itself (a page of a book, its image):
// the scene redrawn over the cleared picture area in its background, and
// its caption in the command area in the style given (scene/caption.h).
// The separator and the rest of the command area are the caller's.
void draw_picture_screen(Program& p, int caption_style);
// PICTURE_FILE_DONE when written and closed, PICTURE_FILE_FAILED otherwise.
picture_file_result write_picture(Program& p, const char* path);
// save_picture's results.
inline constexpr int SAVE_DONE = 1;
inline constexpr int SAVE_FAILED = -1;  // message shown
inline constexpr int SAVE_ESCAPED = 27;

// The editor's "save": SAVE_DONE, SAVE_FAILED or SAVE_ESCAPED.
int save_picture(Program& p);

// parse_picture and build_picture for the program's current scene set,
// scene, background and scratch buffer.
picture_file_result parse_picture(const Program& p, const std::uint8_t* data, int length, picture_contents& out);
int build_picture(Program& p);

// The file bytes of the picture as it stands, built in out apart from the
// scratch buffer (a caption being written keeps its strip there); false for
// an empty picture (no object, no caption) or one too long for a file.
bool current_picture_bytes(const Program& p, std::vector<std::uint8_t>& out);
// Notes the picture as it stands as kept on the disk (saved or loaded).
void note_picture_kept(Program& p);
// True when the picture has changes since it was last saved or loaded, or
// is too long for a file.
bool picture_unsaved(const Program& p);

}  // namespace qm
