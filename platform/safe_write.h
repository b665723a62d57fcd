// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every file the program and its tools write reaches the disk:
// a new part file beside the target, under a hidden random name of its own
// (made with O_EXCL | O_NOFOLLOW, so a link or file planted under a name
// it might take is never written through), written, flushed to the disk,
// and only then given its name in one step:
//
// - never replacing: a hard link to the name, which fails on any entry
//   already there (a disk without hard links gets a rename once the name
//   was seen to be free); the caller can try another name;
// - replacing, where the user asked for exactly that file: a rename,
//   which replaces the entry itself (a link there included) and never
//   what a link points to.
//
// A part file that does not take its name is removed; nothing else is ever
// removed. Part files left by a run that was cut off (their name's pattern
// is the program's own) are removed when a new one is made in the same
// folder an hour later.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// How a finished part file takes its name.
enum class commit_mode { never_replace, replace };

enum class commit_result {
    done,
    name_taken,  // never_replace: something has the name; the part file is kept for another name
    failed,      // not written whole, or not named; the part file is gone
};

// ---- The pieces on an open folder (Files keeps its drives' folders open).

// Calls f(name) for every entry of the folder but "." and "..".
void for_each_entry(int dir_fd, const std::function<void(const std::string&)>& f);
// Whether an entry's name is a part file's.
bool is_part_name(std::string_view name);
// Removes the part files of the folder (and the entries also() names) that
// have been untouched for an hour: left by a write that was cut off.
void remove_stale_parts(int dir_fd, const std::function<bool(const std::string&)>& also = {});
// A new part file in the folder, open for writing: its descriptor and name.
// The caller removes the stale ones first.
struct part_entry {
    int fd = -1;
    std::string name;
};
std::optional<part_entry> create_part(int dir_fd);
// Gives the part file its name (the part's entry is gone after done and
// failed). A replace never takes the place of a folder, a device, a pipe
// or a socket: only of a file or a link (the link itself).
commit_result take_name(int dir_fd, const std::string& part, const std::string& entry, commit_mode mode);

// ---- Whole files by path (the tools, the printouts, the images).

// What stands at a path, the entry itself (a link is not followed).
enum class path_kind { none, file, link, folder, other };
path_kind path_kind_at(const std::string& path);

// A part file being written in a folder.
class PartFile {
public:
    // A new part file in folder; nullptr when the folder cannot be opened
    // or written.
    static std::unique_ptr<PartFile> create(const std::string& folder);
    // Another part file in the same folder (one descriptor of the folder
    // for all: a printout of many sheets holds each until it is whole).
    std::unique_ptr<PartFile> another() const;
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Where the contents go (buffered); owned by the part file.
    std::FILE* stream() const { return file_; }
    // The part file's path, for messages.
    std::string path() const { return folder_ + "/" + name_; }
    // Writes the contents out to the disk and closes the stream; with
    // length at 0 or above the file is first cut to that many bytes. False
    // when the contents did not reach the disk whole.
    bool finish(long length = -1);
    // Finishes the part file (if not yet) and gives it the name entry of
    // its folder.
    commit_result commit(const std::string& entry, commit_mode mode);
    // The first of name(1), name(2) ... name(tries) that no entry has, taken
    // without replacing anything; that name, or nothing (the part file gone).
    std::optional<std::string> commit_free_name(const std::function<std::string(int)>& name, int tries);

private:
    struct Folder;
    PartFile(std::string folder, std::shared_ptr<Folder> dir, part_entry part);
    std::string folder_;
    std::shared_ptr<Folder> dir_;
    int dir_fd_ = -1;
    std::string name_;
    std::FILE* file_ = nullptr;
    bool finished_ = false;
    bool good_ = true;
    bool named_ = false;
};

// Writes bytes to path whole, through a part file: done, name_taken (with
// never_replace) or failed; what stood at path is untouched unless done
// with replace.
commit_result write_whole(const std::string& path, const std::vector<std::uint8_t>& bytes, commit_mode mode);

// A file name made from a title or a picture's name (UTF-8, spelled in
// ASCII by dos_spelling first): letters, digits,
// blanks, '-' and '_' kept, anything else (a slash, a dot, a control
// character) made '_', trailing blanks dropped; fallback when nothing is
// left.
std::string file_name_from(std::string_view text, std::string_view fallback);

}  // namespace qm
