// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps the user's files when no option names a folder.
//
// The data drives A: to D: and the printouts live in visible folders under
// the user's Documents folder, as the desktop's user-dirs file names it:
// Documents/Quillmere/A ... D and Documents/Quillmere/Printouts. A drive
// folder of the older layout ($XDG_DATA_HOME/quillmere/X) that already
// exists stays in use, so that pictures saved there are not lost.
//
// Everything is worked out from a UserEnvironment, so that the rules can be
// tried with any home folder; only from_process() reads the real one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

struct UserEnvironment {
    std::string home;             // the home folder; empty when unknown
    std::string xdg_config_home;  // the raw environment values, possibly
    std::string xdg_data_home;    // empty or relative (then ignored)

    // $HOME (or the password database's entry) and the XDG variables.
    static UserEnvironment from_process();
};

// XDG_DOCUMENTS_DIR from the text of a user-dirs.dirs file: "$HOME/..." or
// an absolute path in double quotes. Nothing when the file does not name it
// in one of those forms, or names the home folder itself (the desktop's way
// of saying there is no Documents folder); the last valid line counts.
std::optional<std::string> parse_documents_dir(std::string_view user_dirs_text, const std::string& home);

// Any folder of user-dirs.dirs by its key ("XDG_PICTURES_DIR"), by the same
// rules.
std::optional<std::string> parse_user_dir(std::string_view user_dirs_text, const std::string& home,
                                          std::string_view key);
// The folder user-dirs.dirs names by key, else $HOME + fallback ("/Pictures").
std::string user_dir(const UserEnvironment& env, std::string_view key, const char* fallback);

// The Documents folder: from $XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/Documents. Empty when the home folder is unknown.
std::string documents_dir(const UserEnvironment& env);

// The folder of data drive 1-4 (A: to D:) and of the printouts. Empty when
// there is no home folder to put them in.
std::string default_drive_dir(const UserEnvironment& env, int drive);
std::string default_printouts_dir(const UserEnvironment& env);
// Where the image of every saved picture goes: Quillmere in the Pictures
// folder (XDG_PICTURES_DIR, else ~/Pictures). Empty without a home folder.
std::string default_picture_images_dir(const UserEnvironment& env);

// The program's folder of the user's settings: $XDG_CONFIG_HOME/quillmere,
// else ~/.config/quillmere. Empty when the home folder is unknown.
std::string user_config_dir(const UserEnvironment& env);

// Makes a folder and its parents; true when it exists afterwards.
bool make_dirs(const std::string& path);

// What stands in the way of a folder to be made or used at path: the
// nearest part of the path that exists and is no folder (a plain file, a
// device; a link counts as what it leads to). Nothing when the folder is
// there or could be made.
std::optional<std::string> not_a_folder_in(const std::string& path);

}  // namespace qm
