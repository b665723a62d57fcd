// SPDX-License-Identifier: GPL-3.0-or-later
// Disks as directories: the program disk and the data drives A: to D:.
//
// The program opens files by the names it was written with: a bare name
// ("letters.cap") is on the program disk, the default drive; "a:pointer.dat"
// or "C:CAT     .fmp" is on a data drive. Names behave as on DOS: the base
// name is cut to 8 characters and the extension to 3, padding blanks are
// dropped, letters match without regard to case (the rules are in
// dos_names.h), and nothing in a name can reach outside its drive's
// directory.
//
// A drive is its directory's own entries and nothing else: a symbolic link
// is never followed (not listed, read or written, even one that points
// inside the drive; it counts as no file, and a save under its name replaces
// the link, never what it points to), and every file is opened relative to
// the drive's directory, so nothing that resolves outside it is ever
// touched. A file with more than one hard link is read but never written in
// place.
//
// A data drive may also be a folder on a WebDAV server, named by its URL:
// every call below works on it, through the listing the
// server gives and its conditional writes, with the file held in memory
// while it is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/remote_drive.h"

namespace qm {

// What went wrong at a device, as the program's error handler is told.
enum error_class : int {
    ERROR_DISK = 0,        // a disk that is not there or cannot be read or written
    ERROR_PRINTER = 1,     // a printer that is not ready
    ERROR_DISK_TABLE = 2,  // a damaged allocation table (no host disk reports one)
};

class Files {
public:
    explicit Files(std::string program_dir);
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // Drive 1-4 is A: to D:. An empty directory means the drive has no disk.
    // made_when_used: a missing directory is made (with the ones above it)
    // the first time the drive is used, rather than being a missing disk.
    // A dir that is an http:// or https:// URL is a folder on a WebDAV
    // server, reached through the transport factory the first time the
    // drive is used.
    void set_drive(int drive, std::string dir, bool made_when_used = false);
    // Whether a drive's dir is a server's folder rather than a directory.
    static bool is_remote_address(std::string_view dir);
    bool is_remote(int drive) const;
    // Whether a DOS name is on a remote drive.
    bool is_remote_name(std::string_view dos_name) const { return remote_of(dos_name) != 0; }
    // Makes the way to a drive's server: the front end's (libcurl on the
    // desktop, fetch in the browser). Without one a remote drive is a drive
    // without its disk.
    using transport_factory = std::function<std::unique_ptr<HttpTransport>(const std::string& url)>;
    void set_transport_factory(transport_factory factory) { transport_factory_ = std::move(factory); }
    const std::string& drive_dir(int drive) const;
    const std::string& program_dir() const { return program_dir_; }
    // The program disk is the directory dir; the drives, handles, faults
    // and hooks stay as they are.
    void set_program_dir(std::string dir) { program_dir_ = std::move(dir); }
    // Where the user's own copies of program-disk files live; where the
    // program disk's file cannot be written, a copy found there is used
    // instead. Empty: none.
    void set_user_program_dir(std::string dir) { user_program_dir_ = std::move(dir); }
    const std::string& user_program_dir() const { return user_program_dir_; }

    // Handles are small positive integers; -1 is failure.
    int open_read(std::string_view dos_name);
    // Creates or truncates a file for writing, in place.
    int create(std::string_view dos_name);
    // Opens a fresh temporary file for writing on the drive of dos_name,
    // under a hidden name of its own that no DOS name can reach and no
    // other file has: the way to write a file that must either arrive whole
    // or leave the old one untouched. Hand the handle to replace(); closing
    // it instead throws the file away. Temporary files left on the drive by
    // a save that was cut off more than an hour ago are removed first.
    int create_temp(std::string_view dos_name);
    // Opens an existing file for reading and writing, from its start,
    // without creating it. A program-disk file that cannot be written (an
    // installed, read-only copy) is first copied to the user's folder
    // (set_user_program_dir), and that copy is opened and used from then on.
    int open_update(std::string_view dos_name);
    // Bytes read, or -1 on an error.
    long read(int handle, void* buffer, std::size_t count);
    // Bytes written, or -1 on an error.
    long write(int handle, const void* buffer, std::size_t count);
    // 0 on success, -1 on an error.
    int close(int handle);
    // Makes the temporary file of temp_handle (from create_temp) the file
    // dos_name on the same drive, in one step, and closes the handle. 0 only
    // when the new contents would survive a power cut: the file is flushed
    // to the disk before it takes the name and the directory after. On -1
    // the temporary file is gone and dos_name is as it was (only a failed
    // flush of the directory leaves the new file in place). A dos_name that
    // exists but could not be opened for writing (write-protected, or not an
    // ordinary file) is never replaced.
    //
    // On a remote drive the file is sent with the condition that it
    // replaces only the version of dos_name this Files last saw (when it
    // listed the drive, or checked that the name exists or is writable), or,
    // when it saw none, that the name is still free.
    int replace(int temp_handle, std::string_view dos_name);
    // As replace, but only to a name no file has: -1, the temporary file
    // gone, when dos_name exists (or comes to exist meanwhile).
    int place_new(int temp_handle, std::string_view dos_name);
    // What replace and place_new gave, by name: PLACE_TAKEN when a remote
    // drive's server refused the condition (another machine saved under the
    // name, or changed the file, since it was looked at): ask again about
    // what is there now.
    enum place_result : int {
        PLACE_DONE = 0,
        PLACE_FAILED = -1,
        PLACE_TAKEN = -2,
    };
    enum place_kind : int {
        PLACE_REPLACING = 0,
        PLACE_ONLY_NEW = 1,
    };
    place_result put_temp(int temp_handle, std::string_view dos_name, place_kind kind);
    int remove(std::string_view dos_name);
    // True when the file exists and could be opened for writing.
    bool writable(std::string_view dos_name);
    // True when the name is an ordinary file of its drive.
    bool exists(std::string_view dos_name);
    // True when anything of its drive has the name, in any case: a file, a
    // folder, a link (a dangling one too), a FIFO. A name to make a new
    // file under is one that is not taken.
    bool name_taken(std::string_view dos_name);

    // A disk that fills up: after `bytes` more bytes every write fails, as
    // on a full disk (negative: the disk never fills). For trying out what
    // the program does when a save cannot be finished.
    void fill_disk_after(long bytes) { space_left_ = bytes; }
    // A disk that cannot flush its data to the medium (as one pulled out in
    // the middle of a save): every sync fails.
    void fail_syncs(bool fail) { syncs_fail_ = fail; }

    // Takes drive 0-4's disk out on purpose: from its `from_access`th access
    // (counting from 1) the drive has no disk for `attempts` tries. Every
    // operation on a name or handle of the drive is one access; the tries
    // after a warning belong to the same access.
    void inject_fault(int drive, long from_access, int attempts);
    // Accesses made to drive 0-4 so far.
    long accesses(int drive) const;

    // The ordinary files of a drive (0 = the default drive, the program
    // disk) whose extension is ext (any case), in the directory's own order,
    // each as an 8-character blank-padded upper-case base name. Names that
    // do not fit the 8.3 form are not listed.
    std::vector<std::string> find_files(int drive, std::string_view ext);
    // The list find_files gives of data drive 1-4, of files with any of the
    // extensions, in one reading of the folder, for a look nobody asked
    // for: no access is counted, no disk asked for and no folder made; empty
    // when the drive's folder is not there or cannot be read.
    std::vector<std::string> peek_files(int drive, std::initializer_list<std::string_view> exts) const;

    // Called with ERROR_DISK when a drive holds no disk, before the access
    // fails; returning true tries the access again. This is where the
    // program's critical-error handling plugs in. Only faults that someone
    // can mend at the drive count: a data drive whose directory is missing
    // or unreachable, and an input/output error of the host's device. A full
    // disk, a file without write permission or a name that cannot exist
    // simply fail.
    using error_handler = std::function<bool(int error_class)>;
    void set_error_handler(error_handler handler) { error_handler_ = std::move(handler); }

    // Called after a change to a disk is complete (a file written and
    // closed, a file replaced or removed), before the call returns, with
    // the host paths whose contents changed (a path no longer there was
    // removed); false fails the call. A host whose disks live in other
    // storage than the directories (the browser's) writes the change
    // through here, so what the program reports as saved is kept. With
    // COMMIT_NEW (place_new) the first path must be a name that storage
    // does not hold yet either: another program sharing it may have taken
    // the name since this disk was read, and then the change is refused.
    enum commit_kind : int {
        COMMIT_CHANGE = 0,
        COMMIT_NEW = 1,
    };
    using commit_hook = std::function<bool(const std::vector<std::string>& host_paths, commit_kind kind)>;
    void set_commit_hook(commit_hook hook) { commit_hook_ = std::move(hook); }

private:
    struct OpenFile;
    struct RemoteState;
    struct Fault {
        long from_access;
        int attempts;
    };
    std::string dir_of(int drive) const;
    place_result put_in_place(int temp_handle, std::string_view dos_name, bool only_new);
    // The remote drive's side of the calls. remote_of
    // is the drive of a name on a remote drive, else 0.
    int remote_of(std::string_view dos_name) const;
    RemoteState& remote_state(int drive) const;
    // The drive's server, made at first use; nullptr without a factory.
    RemoteDrive* remote_drive(int drive) const;
    // Lists the drive again (asking the error handler while the server
    // cannot be reached): the names it holds, as the last seen versions.
    bool remote_list(int drive);
    // The listed file a DOS name means (any case); nullptr when none.
    const remote_file* remote_seen(int drive, const std::string& wanted) const;
    int remote_open_read(int drive, std::string_view dos_name);
    int remote_open_write(int drive, std::string_view dos_name, bool in_place);
    place_result remote_put(OpenFile& file, std::string_view dos_name, bool only_new);
    int remote_remove(int drive, std::string_view dos_name);
    bool remote_exists(int drive, std::string_view dos_name);
    std::vector<std::string> remote_find(int drive, std::initializer_list<std::string_view> exts, bool peek) const;
    // Repeats an exchange while it gives REMOTE_UNREACHABLE and the error
    // handler asks for another try.
    bool retry_remote(remote_result result) const;
    // Counts one access to the drive and, while its disk is out, asks the
    // error handler; false when the handler gave up.
    bool disk_ready(int drive);
    bool disk_out(int drive);
    // After a host error err: true when it is a device fault and the
    // handler asked for another try.
    bool retry_after(int err);
    // The drive's directory, opened; -1 when the name is not a valid file
    // name or its drive has no directory. entry is the directory entry the
    // name means. For the program disk the user's copy of a file stands in
    // where the disk's own cannot be written (in_user_dir then set).
    int open_drive(std::string_view dos_name, int& drive, std::string& entry, bool* in_user_dir = nullptr);
    // Copies the program disk's entry into the user's folder; the folder's
    // descriptor, or -1.
    int copy_to_user_dir(int dir_fd, const std::string& entry) const;
    int add_open(std::unique_ptr<OpenFile> file);
    // A handle for an opened file of a drive; written is its host path when
    // it is open for writing.
    int add_open(std::FILE* f, int drive, std::string written = {});
    OpenFile* open_file(int handle);
    void discard(OpenFile& file);
    // The host path of a drive's entry (or of the user's copy).
    std::string entry_path(int drive, bool in_user_dir, const std::string& entry) const;
    bool committed(const std::vector<std::string>& host_paths, commit_kind kind = COMMIT_CHANGE) const;
    error_handler error_handler_;
    commit_hook commit_hook_;
    transport_factory transport_factory_;
    // Per remote drive: its server and the versions last seen there. Kept
    // apart from the calls' constness: a look (peek_files) lists too.
    mutable std::unique_ptr<RemoteState> remote_[5];
    std::vector<Fault> faults_[5];
    long accesses_[5] = {};
    std::string program_dir_;
    std::string user_program_dir_;
    std::string drives_[5];
    bool made_when_used_[5] = {};
    std::vector<std::unique_ptr<OpenFile>> open_;
    long space_left_ = -1;
    bool syncs_fail_ = false;
};

// What writing a whole file beside the old one gave.
enum replace_result : int {
    REPLACE_DONE = 0,
    REPLACE_NOT_CREATED = -1,  // write-protected, or the new file could not be made
    REPLACE_FAILED = -2,       // written, closed or put in place short; the old file is as it was
    REPLACE_TAKEN = -3,        // a remote drive's file changed or its name was taken since it was looked at
};
// Writes data as a fresh temporary file on dos_name's drive (create_temp)
// and then puts it in dos_name's place in one step (replace), so a full
// disk or a failed write leaves the file already there whole. A dos_name
// that exists but may not be written is left alone.
// As write_replacing, but only under a name no file has yet: a file
// already there is never touched (REPLACE_NOT_CREATED).
// REPLACE_TAKEN (a remote drive only): the server refused the condition;
// another machine saved under the name or changed the file meanwhile, and
// nothing was written.
replace_result write_new(Files& files, std::string_view dos_name, const void* data, std::size_t length);
replace_result write_replacing(Files& files, std::string_view dos_name, const void* data, std::size_t length);

}  // namespace qm
