// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos_names.h"
#include "platform/safe_write.h"
#include "platform/webdav_drive.h"

namespace qm {

struct Files::OpenFile {
    std::FILE* file = nullptr;
    // For a temporary file: its directory, kept open so that it takes its
    // name in the same directory, its entry there and its drive.
    int dir_fd = -1;
    std::string temp_name;
    int drive = 0;
    // The host path of a file opened for writing, committed when it is
    // closed (for a temporary file: when it takes its name).
    std::string written;
    // A file of a remote drive, held here while it is open: read from
    // bytes at pos, or written into them and sent when it takes its name
    // (a temporary file) or is closed (one made in place, under in_place).
    bool remote = false;
    bool remote_temp = false;
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    std::string in_place;
};

// A remote drive's server and what the program last saw there.
struct Files::RemoteState {
    std::unique_ptr<RemoteDrive> drive;
    std::vector<remote_file> seen;
};

namespace {

// Files written beside their picture by earlier versions as NAME.$$$.
constexpr std::string_view OLD_TEMP_EXT = "$$$";

// An owned file descriptor.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Host errors that someone can mend at the device: the medium is gone, the
// device stopped answering, or it failed to read or write.
bool is_device_fault(int err) {
    switch (err) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN: return true;
    default: return false;
    }
}

// Unbuffered, so a write that fails says so at once and can be tried again
// from where it began.
std::FILE* unbuffered(std::FILE* f) {
    if (f) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// The entry itself, never what a link points to.
bool entry_stat(int dir_fd, const std::string& name, struct stat& st) {
    return ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool is_regular_entry(int dir_fd, const std::string& name) {
    struct stat st {};
    return entry_stat(dir_fd, name, st) && S_ISREG(st.st_mode);
}

// Whether an existing ordinary file may be written: it is not when the host
// refuses, nor when no one has write permission (the read-only mark of a
// DOS file, which holds even for a user the host would let through).
bool may_write(int dir_fd, const std::string& name, const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::faccessat(dir_fd, name.c_str(), W_OK, 0) == 0;
}

// Makes a directory and the ones above it (with POSIX calls: the browser
// build stays small without the filesystem library).
void make_dirs(const std::string& dir) {
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        ::mkdir(dir.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) break;
    }
}

// Opens an entry of the directory without following a link and without
// waiting on a device or a pipe; -1 unless it is an ordinary file.
int open_entry(int dir_fd, const std::string& name, int flags, mode_t mode = 0) {
    Fd fd(::openat(dir_fd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int status = ::fcntl(fd.fd, F_GETFL);
    if (status < 0 || ::fcntl(fd.fd, F_SETFL, status & ~O_NONBLOCK) != 0) return -1;
    return fd.release();
}

// The descriptor as a stream, which then owns it; nullptr (the descriptor
// still held) when that fails.
std::FILE* to_stream(Fd& fd, const char* mode) {
    std::FILE* f = ::fdopen(fd.fd, mode);
    if (f) fd.release();
    return f;
}

// Opens an ordinary entry to be written in place, unbuffered: made or
// emptied when create is set, else opened for update. Writing in place into
// a file with other names would change it under those names too, wherever
// they are, so such a file is refused (before it is emptied).
std::FILE* open_in_place(int dir_fd, const std::string& entry, bool create) {
    Fd fd(open_entry(dir_fd, entry, create ? O_WRONLY | O_CREAT : O_RDWR, 0666));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || st.st_nlink > 1 || (create && ::ftruncate(fd.fd, 0) != 0))
        return nullptr;
    return unbuffered(to_stream(fd, create ? "wb" : "r+b"));
}

// The entry a wanted lower-case name means: the one that matches without
// regard to case, an ordinary file before anything else and the exact
// spelling first; the wanted name itself when there is none.
std::string find_entry(int dir_fd, const std::string& wanted) {
    // The wanted name itself as a regular file ranks above every other
    // spelling: found without reading the whole folder.
    if (is_regular_entry(dir_fd, wanted)) return wanted;
    std::string found;
    int found_rank = -1;
    for_each_entry(dir_fd, [&](const std::string& name) {
        if (lower_case(name) != wanted) return;
        const int rank = (is_regular_entry(dir_fd, name) ? 2 : 0) + (name == wanted ? 1 : 0);
        if (rank > found_rank) {
            found = name;
            found_rank = rank;
        }
    });
    return found.empty() ? wanted : found;
}

// The temporary files of earlier versions, removed when stale as the part
// files are.
bool is_old_temp_name(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && name.substr(dot + 1) == OLD_TEMP_EXT;
}

}  // namespace

Files::Files(std::string program_dir) : program_dir_(std::move(program_dir)) {}

Files::~Files() {
    for (auto& f : open_)
        if (f) discard(*f);
}

void Files::set_drive(int drive, std::string dir, bool made_when_used) {
    if (drive < 1 || drive > 4) return;
    drives_[drive] = std::move(dir);
    made_when_used_[drive] = made_when_used && !is_remote_address(drives_[drive]);
    remote_[drive].reset();
}

bool Files::is_remote_address(std::string_view dir) {
    return dir.starts_with("http://") || dir.starts_with("https://");
}

bool Files::is_remote(int drive) const { return drive >= 1 && drive <= 4 && is_remote_address(drives_[drive]); }

const std::string& Files::drive_dir(int drive) const {
    static const std::string none;
    return (drive >= 1 && drive <= 4) ? drives_[drive] : none;
}

std::string Files::dir_of(int drive) const {
    if (drive == 0) return program_dir_;
    if (drive < 1 || drive > 4) return {};
    return drives_[drive];
}

void Files::inject_fault(int drive, long from_access, int attempts) {
    if (drive >= 0 && drive <= 4 && attempts > 0) faults_[drive].push_back({from_access, attempts});
}

long Files::accesses(int drive) const { return drive >= 0 && drive <= 4 ? accesses_[drive] : 0; }

bool Files::disk_out(int drive) {
    for (Fault& f : faults_[drive])
        if (accesses_[drive] >= f.from_access && f.attempts > 0) {
            --f.attempts;
            return true;
        }
    // A data drive whose directory is missing is a drive without its disk.
    // The program disk's folder is checked by the loader, which says what
    // is missing.
    const std::string& dir = drives_[drive];
    // A server's folder is looked for by the exchange itself.
    if (is_remote(drive)) return remote_drive(drive) == nullptr;
    if (drive == 0 || dir.empty() || is_dir(dir)) return false;
    // A default drive folder is made the first time the drive is used.
    if (made_when_used_[drive]) make_dirs(dir);
    return !is_dir(dir);
}

bool Files::disk_ready(int drive) {
    if (drive < 0 || drive > 4) return true;
    ++accesses_[drive];
    while (disk_out(drive))
        if (!error_handler_ || !error_handler_(ERROR_DISK)) return false;
    return true;
}

bool Files::retry_after(int err) { return is_device_fault(err) && error_handler_ && error_handler_(ERROR_DISK); }

int Files::open_drive(std::string_view dos_name, int& drive, std::string& entry, bool* in_user_dir) {
    if (in_user_dir) *in_user_dir = false;
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    if (!name) return -1;
    drive = name->drive;
    if (!disk_ready(drive)) return -1;
    const std::string dir = dir_of(drive);
    if (dir.empty()) return -1;
    // The drive's own directory may be reached through links; nothing
    // below it is.
    Fd fd;
    for (;;) {
        errno = 0;
        fd.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd.fd >= 0) break;
        if (!retry_after(errno)) return -1;
    }
    const std::string wanted = entry_name(*name);
    entry = find_entry(fd.fd, wanted);
    struct stat st {};
    if (drive == 0 && !user_program_dir_.empty() && !(entry_stat(fd.fd, entry, st) && may_write(fd.fd, entry, st))) {
        Fd user(::open(user_program_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (user.fd >= 0) {
            const std::string mine = find_entry(user.fd, wanted);
            if (is_regular_entry(user.fd, mine)) {
                entry = mine;
                if (in_user_dir) *in_user_dir = true;
                return user.release();
            }
        }
    }
    return fd.release();
}

int Files::copy_to_user_dir(int dir_fd, const std::string& entry) const {
    make_dirs(user_program_dir_);
    Fd user(::open(user_program_dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Fd from(open_entry(dir_fd, entry, O_RDONLY));
    if (user.fd < 0 || from.fd < 0) return -1;
    Fd to(::openat(user.fd, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (to.fd < 0) return -1;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(from.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || ::write(to.fd, buffer, static_cast<std::size_t>(n)) != n) {
            ::unlinkat(user.fd, entry.c_str(), 0);
            return -1;
        }
    }
    return user.release();
}

std::string Files::entry_path(int drive, bool in_user_dir, const std::string& entry) const {
    const std::string& dir = in_user_dir ? user_program_dir_ : drive == 0 ? program_dir_ : drives_[drive];
    return dir + "/" + entry;
}

bool Files::committed(const std::vector<std::string>& host_paths, commit_kind kind) const {
    return !commit_hook_ || commit_hook_(host_paths, kind);
}

int Files::add_open(std::unique_ptr<OpenFile> file) {
    for (std::size_t i = 0; i < open_.size(); ++i)
        if (!open_[i]) {
            open_[i] = std::move(file);
            return static_cast<int>(i) + 1;
        }
    open_.push_back(std::move(file));
    return static_cast<int>(open_.size());
}

int Files::add_open(std::FILE* f, int drive, std::string written) {
    auto file = std::make_unique<OpenFile>();
    file->file = f;
    file->drive = drive;
    file->written = std::move(written);
    return add_open(std::move(file));
}

Files::OpenFile* Files::open_file(int handle) {
    if (handle < 1 || handle > static_cast<int>(open_.size())) return nullptr;
    return open_[static_cast<std::size_t>(handle - 1)].get();
}

// Closes a file; a temporary one is removed.
void Files::discard(OpenFile& file) {
    if (file.file) std::fclose(file.file);
    file.file = nullptr;
    if (file.dir_fd >= 0) {
        ::unlinkat(file.dir_fd, file.temp_name.c_str(), 0);
        ::close(file.dir_fd);
        file.dir_fd = -1;
    }
}

int Files::open_read(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_open_read(r, dos_name);
    int drive = 0;
    std::string entry;
    Fd dir(open_drive(dos_name, drive, entry));
    if (dir.fd < 0) return -1;
    Fd fd(open_entry(dir.fd, entry, O_RDONLY));
    if (fd.fd < 0) return -1;
    std::FILE* f = to_stream(fd, "rb");
    return f ? add_open(f, drive) : -1;
}

int Files::create(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_open_write(r, dos_name, true);
    int drive = 0;
    std::string entry;
    bool in_user_dir = false;
    Fd dir(open_drive(dos_name, drive, entry, &in_user_dir));
    if (dir.fd < 0) return -1;
    struct stat st {};
    if (entry_stat(dir.fd, entry, st) && !may_write(dir.fd, entry, st)) return -1;
    std::FILE* f = open_in_place(dir.fd, entry, true);
    return f ? add_open(f, drive, entry_path(drive, in_user_dir, entry)) : -1;
}

int Files::create_temp(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_open_write(r, dos_name, false);
    auto file = std::make_unique<OpenFile>();
    std::string entry;
    Fd dir(open_drive(dos_name, file->drive, entry));
    if (dir.fd < 0) return -1;
    remove_stale_parts(dir.fd, is_old_temp_name);
    std::optional<part_entry> part = create_part(dir.fd);
    if (!part) return -1;
    Fd fd(part->fd);
    std::FILE* f = unbuffered(to_stream(fd, "wb"));
    if (!f) {
        ::unlinkat(dir.fd, part->name.c_str(), 0);
        return -1;
    }
    file->file = f;
    file->temp_name = part->name;
    file->written = entry_path(file->drive, false, part->name);
    file->dir_fd = dir.release();
    return add_open(std::move(file));
}

int Files::open_update(std::string_view dos_name) {
    // A server's file is written only whole, never in place.
    if (remote_of(dos_name)) return -1;
    int drive = 0;
    std::string entry;
    bool in_user_dir = false;
    Fd dir(open_drive(dos_name, drive, entry, &in_user_dir));
    if (dir.fd < 0) return -1;
    struct stat st {};
    if (!entry_stat(dir.fd, entry, st) || !S_ISREG(st.st_mode)) return -1;
    if (!may_write(dir.fd, entry, st)) {
        // A read-only program disk: the user's copy is made from its file.
        if (drive != 0 || in_user_dir || user_program_dir_.empty()) return -1;
        Fd user(copy_to_user_dir(dir.fd, entry));
        if (user.fd < 0) return -1;
        ::close(dir.release());
        dir.fd = user.release();
        in_user_dir = true;
    }
    std::FILE* f = open_in_place(dir.fd, entry, false);
    return f ? add_open(f, drive, entry_path(drive, in_user_dir, entry)) : -1;
}

long Files::read(int handle, void* buffer, std::size_t count) {
    OpenFile* file = open_file(handle);
    if (!file || !disk_ready(file->drive)) return -1;
    if (file->remote) {
        const std::size_t n = std::min(count, file->bytes.size() - std::min(file->pos, file->bytes.size()));
        if (n > 0)
            std::copy_n(file->bytes.begin() + static_cast<std::ptrdiff_t>(file->pos), n,
                        static_cast<std::uint8_t*>(buffer));
        file->pos += n;
        return static_cast<long>(n);
    }
    std::FILE* f = file->file;
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, count, f);
        if (n == count || !std::ferror(f)) return static_cast<long>(n);
        const int err = errno;
        std::clearerr(f);
        // Tried again from where this read began: the position is asked
        // for only here, as asking costs the host a call on every read.
        const long at = std::ftell(f);
        const long start = at - static_cast<long>(n);
        if (at < 0 || !retry_after(err) || std::fseek(f, start, SEEK_SET) != 0) return -1;
    }
}

long Files::write(int handle, const void* buffer, std::size_t count) {
    OpenFile* file = open_file(handle);
    if (!file || !disk_ready(file->drive)) return -1;
    if (space_left_ >= 0) {
        if (static_cast<std::size_t>(space_left_) < count) {
            space_left_ = 0;
            return -1;
        }
        space_left_ -= static_cast<long>(count);
    }
    if (file->remote) {
        // Held in memory up to the bound of a file the drive reads back.
        if (!file->remote_temp && file->in_place.empty()) return -1;
        if (file->pos > REMOTE_FILE_BYTES || count > REMOTE_FILE_BYTES - file->pos) return -1;
        const auto* from = static_cast<const std::uint8_t*>(buffer);
        if (file->bytes.size() < file->pos + count) file->bytes.resize(file->pos + count);
        std::copy_n(from, count, file->bytes.begin() + static_cast<std::ptrdiff_t>(file->pos));
        file->pos += count;
        return static_cast<long>(count);
    }
    std::FILE* f = file->file;
    const long start = std::ftell(f);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fwrite(buffer, 1, count, f);
        if (n == count) return static_cast<long>(n);
        // Tried again from the same place, so the file holds each byte once.
        const int err = errno;
        std::clearerr(f);
        if (start < 0 || !retry_after(err) || std::fseek(f, start, SEEK_SET) != 0) return -1;
    }
}

int Files::close(int handle) {
    OpenFile* file = open_file(handle);
    if (!file) return -1;
    // The file is closed whatever the drive says; only the result tells.
    int rc = disk_ready(file->drive) ? 0 : -1;
    std::string written;
    if (file->remote) {
        // A file made in place is sent now; a temporary one is dropped.
        std::unique_ptr<OpenFile> held = std::move(open_[static_cast<std::size_t>(handle - 1)]);
        while (!open_.empty() && !open_.back()) open_.pop_back();
        if (rc != 0 || held->in_place.empty()) return rc;
        return remote_put(*held, held->in_place, false) == PLACE_DONE ? 0 : -1;
    }
    if (file->dir_fd >= 0) {
        discard(*file);  // a temporary file that never took its name
    } else {
        if (std::fclose(file->file) != 0) rc = -1;
        written = std::move(file->written);
    }
    open_[static_cast<std::size_t>(handle - 1)].reset();
    while (!open_.empty() && !open_.back()) open_.pop_back();
    if (rc != 0) return -1;
    return written.empty() || committed({written}) ? 0 : -1;
}

int Files::replace(int temp_handle, std::string_view dos_name) {
    return put_in_place(temp_handle, dos_name, false) == PLACE_DONE ? 0 : -1;
}

int Files::place_new(int temp_handle, std::string_view dos_name) {
    return put_in_place(temp_handle, dos_name, true) == PLACE_DONE ? 0 : -1;
}

Files::place_result Files::put_temp(int temp_handle, std::string_view dos_name, place_kind kind) {
    return put_in_place(temp_handle, dos_name, kind == PLACE_ONLY_NEW);
}

Files::place_result Files::put_in_place(int temp_handle, std::string_view dos_name, bool only_new) {
    OpenFile* file = open_file(temp_handle);
    if (!file) return PLACE_FAILED;
    // Asked while the handle is still held, so a run that ends during a
    // warning still throws the temporary file away.
    const bool ready = disk_ready(file->drive);
    // From here the handle is done with, whatever happens.
    std::unique_ptr<OpenFile> temp = std::move(open_[static_cast<std::size_t>(temp_handle - 1)]);
    while (!open_.empty() && !open_.back()) open_.pop_back();
    if (temp->remote) {
        const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
        if (!ready || !temp->remote_temp || !name || name->drive != temp->drive) return PLACE_FAILED;
        return remote_put(*temp, dos_name, only_new);
    }
    if (temp->dir_fd < 0) {
        std::fclose(temp->file);
        return PLACE_FAILED;
    }
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    if (!ready || !name || name->drive != temp->drive) {
        discard(*temp);
        return PLACE_FAILED;
    }
    const int dir = temp->dir_fd;
    const std::string entry = find_entry(dir, entry_name(*name));
    // rename() would also replace a read-only file; a file that could not be
    // opened for writing must keep its contents.
    struct stat st {};
    const bool existing = entry_stat(dir, entry, st);
    if ((existing && only_new) || (existing && !S_ISLNK(st.st_mode) && !may_write(dir, entry, st))) {
        discard(*temp);
        return PLACE_FAILED;
    }
    const int fd = ::fileno(temp->file);
    // The new file keeps the permissions of the one it replaces.
    if (existing && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    const bool synced = std::fflush(temp->file) == 0 && !syncs_fail_ && ::fsync(fd) == 0;
    const bool closed = std::fclose(temp->file) == 0;
    temp->file = nullptr;
    if (!synced || !closed ||
        take_name(dir, temp->temp_name, entry, only_new ? commit_mode::never_replace : commit_mode::replace) !=
            commit_result::done) {
        discard(*temp);
        return PLACE_FAILED;
    }
    // The new name is on the disk only once the directory is.
    const bool dir_synced = !syncs_fail_ && ::fsync(dir) == 0;
    ::close(dir);
    temp->dir_fd = -1;
    if (!dir_synced) return PLACE_FAILED;
    return committed({entry_path(temp->drive, false, entry), temp->written}, only_new ? COMMIT_NEW : COMMIT_CHANGE)
               ? PLACE_DONE
               : PLACE_FAILED;
}

int Files::remove(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_remove(r, dos_name);
    int drive = 0;
    std::string entry;
    bool in_user_dir = false;
    Fd dir(open_drive(dos_name, drive, entry, &in_user_dir));
    if (dir.fd < 0 || !is_regular_entry(dir.fd, entry)) return -1;
    if (::unlinkat(dir.fd, entry.c_str(), 0) != 0) return -1;
    return committed({entry_path(drive, in_user_dir, entry)}) ? 0 : -1;
}

bool Files::writable(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_exists(r, dos_name);
    int drive = 0;
    std::string entry;
    Fd dir(open_drive(dos_name, drive, entry));
    struct stat st {};
    return dir.fd >= 0 && entry_stat(dir.fd, entry, st) && may_write(dir.fd, entry, st);
}

bool Files::exists(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_exists(r, dos_name);
    int drive = 0;
    std::string entry;
    Fd dir(open_drive(dos_name, drive, entry));
    return dir.fd >= 0 && is_regular_entry(dir.fd, entry);
}

bool Files::name_taken(std::string_view dos_name) {
    if (const int r = remote_of(dos_name)) return remote_exists(r, dos_name);
    int drive = 0;
    std::string entry;
    Fd dir(open_drive(dos_name, drive, entry));
    struct stat st {};
    return dir.fd >= 0 && entry_stat(dir.fd, entry, st);
}

namespace {

// The listed files of ext in the open directory dir_fd.
std::vector<std::string> list_files(int dir_fd, std::initializer_list<std::string_view> exts) {
    std::vector<std::string> out;
    std::vector<std::string> wanted;
    for (const std::string_view ext : exts) wanted.push_back(lower_case(ext));
    for_each_entry(dir_fd, [&](const std::string& entry) {
        const std::optional<dos_name_parts> name = entry_as_dos(entry);
        if (!name || std::find(wanted.begin(), wanted.end(), lower_case(name->ext)) == wanted.end() ||
            !is_regular_entry(dir_fd, entry))
            return;
        out.push_back(listed_name(name->base));
    });
    return out;
}

}  // namespace

std::vector<std::string> Files::find_files(int drive, std::string_view ext) {
    std::vector<std::string> out;
    if (!disk_ready(drive)) return out;
    if (is_remote(drive)) return remote_list(drive) ? remote_find(drive, {ext}, false) : out;
    std::string dir = dir_of(drive);
    if (dir.empty()) return out;
    Fd fd;
    for (;;) {
        errno = 0;
        fd.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd.fd >= 0) break;
        if (!retry_after(errno)) return out;
    }
    return list_files(fd.fd, {ext});
}

std::vector<std::string> Files::peek_files(int drive, std::initializer_list<std::string_view> exts) const {
    if (drive < 1 || drive > 4 || drives_[drive].empty()) return {};
    if (is_remote(drive)) return remote_find(drive, exts, true);
    Fd fd;
    fd.fd = ::open(drives_[drive].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd.fd < 0) return {};
    return list_files(fd.fd, exts);
}

// A remote drive: a folder on a WebDAV server. Its listing stands for the
// directory: names match it without regard to case, a new name is written
// in small letters, and the ETag listed for a name is the version a save
// may replace and a removal may remove.

int Files::remote_of(std::string_view dos_name) const {
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    return name && is_remote(name->drive) ? name->drive : 0;
}

Files::RemoteState& Files::remote_state(int drive) const {
    if (!remote_[drive]) remote_[drive] = std::make_unique<RemoteState>();
    return *remote_[drive];
}

RemoteDrive* Files::remote_drive(int drive) const {
    RemoteState& state = remote_state(drive);
    if (!state.drive && transport_factory_) {
        std::unique_ptr<HttpTransport> transport = transport_factory_(drives_[drive]);
        if (transport) state.drive = std::make_unique<WebDavDrive>(std::move(transport), drives_[drive]);
    }
    return state.drive.get();
}

bool Files::retry_remote(remote_result result) const {
    return result == REMOTE_UNREACHABLE && error_handler_ && error_handler_(ERROR_DISK);
}

bool Files::remote_list(int drive) {
    RemoteState& state = remote_state(drive);
    for (;;) {
        RemoteDrive* server = remote_drive(drive);
        remote_listing listing = server ? server->list() : remote_listing{};
        if (listing.result == REMOTE_DONE) {
            state.seen = std::move(listing.files);
            return true;
        }
        // A folder the server does not have is a drive without its disk.
        if (listing.result == REMOTE_MISSING) listing.result = REMOTE_UNREACHABLE;
        if (!retry_remote(listing.result)) break;
    }
    // What was seen before is no version to replace any more.
    state.seen.clear();
    return false;
}

const remote_file* Files::remote_seen(int drive, const std::string& wanted) const {
    const RemoteState& state = remote_state(drive);
    const remote_file* found = nullptr;
    for (const remote_file& f : state.seen) {
        if (f.name == wanted) return &f;
        if (!found && lower_case(f.name) == wanted) found = &f;
    }
    return found;
}

int Files::remote_open_read(int drive, std::string_view dos_name) {
    if (!disk_ready(drive)) return -1;
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    if (!name) return -1;
    const std::string wanted = entry_name(*name);
    bool listed = false;
    for (;;) {
        if (!remote_seen(drive, wanted)) {
            if (listed || !remote_list(drive)) return -1;
            listed = true;
        }
        const remote_file* seen = remote_seen(drive, wanted);
        if (!seen) return -1;
        const std::string spelling = seen->name;
        remote_contents got;
        for (;;) {
            RemoteDrive* server = remote_drive(drive);
            got = server ? server->get(spelling) : remote_contents{};
            if (!retry_remote(got.result)) break;
        }
        if (got.result == REMOTE_MISSING && !listed) {
            // Gone or spelled otherwise since the drive was listed.
            if (!remote_list(drive)) return -1;
            listed = true;
            continue;
        }
        if (got.result != REMOTE_DONE) return -1;
        // The version read is the one a removal of it may remove.
        for (remote_file& f : remote_state(drive).seen)
            if (f.name == spelling && !got.etag.empty()) f.etag = got.etag;
        auto file = std::make_unique<OpenFile>();
        file->remote = true;
        file->drive = drive;
        file->bytes = std::move(got.bytes);
        return add_open(std::move(file));
    }
}

int Files::remote_open_write(int drive, std::string_view dos_name, bool in_place) {
    if (!disk_ready(drive)) return -1;
    auto file = std::make_unique<OpenFile>();
    file->remote = true;
    file->remote_temp = !in_place;
    file->drive = drive;
    if (in_place) file->in_place = std::string(dos_name);
    return add_open(std::move(file));
}

Files::place_result Files::remote_put(OpenFile& file, std::string_view dos_name, bool only_new) {
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    if (!name) return PLACE_FAILED;
    const int drive = file.drive;
    const std::string wanted = entry_name(*name);
    const remote_file* seen = remote_seen(drive, wanted);
    // The name as the server spells it, else in small letters.
    const std::string spelling = seen ? seen->name : wanted;
    std::string if_match;
    if (seen && !only_new) {
        // A listed file without an ETag cannot be replaced safely.
        if (seen->etag.empty()) return PLACE_FAILED;
        if_match = seen->etag;
    }
    remote_written written;
    for (;;) {
        RemoteDrive* server = remote_drive(drive);
        written = server ? server->put(spelling, file.bytes, if_match) : remote_written{};
        if (!retry_remote(written.result)) break;
    }
    if (written.result == REMOTE_CONFLICT) return PLACE_TAKEN;
    if (written.result != REMOTE_DONE) return PLACE_FAILED;
    std::vector<remote_file>& files = remote_state(drive).seen;
    const auto at = std::find_if(files.begin(), files.end(), [&](const remote_file& f) { return f.name == spelling; });
    remote_file now{spelling, written.etag, static_cast<std::int64_t>(file.bytes.size())};
    if (at == files.end()) files.push_back(std::move(now));
    else *at = std::move(now);
    return PLACE_DONE;
}

int Files::remote_remove(int drive, std::string_view dos_name) {
    if (!disk_ready(drive)) return -1;
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    if (!name) return -1;
    const std::string wanted = entry_name(*name);
    if (!remote_seen(drive, wanted) && !remote_list(drive)) return -1;
    const remote_file* seen = remote_seen(drive, wanted);
    if (!seen) return -1;
    const std::string spelling = seen->name;
    const std::string etag = seen->etag;
    remote_result removed = REMOTE_UNREACHABLE;
    for (;;) {
        RemoteDrive* server = remote_drive(drive);
        removed = server ? server->remove(spelling, etag) : REMOTE_UNREACHABLE;
        if (!retry_remote(removed)) break;
    }
    if (removed != REMOTE_DONE) return -1;
    std::vector<remote_file>& files = remote_state(drive).seen;
    std::erase_if(files, [&](const remote_file& f) { return f.name == spelling; });
    return 0;
}

bool Files::remote_exists(int drive, std::string_view dos_name) {
    if (!disk_ready(drive)) return false;
    const std::optional<dos_name_parts> name = parse_dos_name(dos_name);
    return name && remote_list(drive) && remote_seen(drive, entry_name(*name)) != nullptr;
}

std::vector<std::string> Files::remote_find(int drive, std::initializer_list<std::string_view> exts, bool peek) const {
    std::vector<remote_file> peeked;
    if (peek) {
        // One look, asking nobody and leaving the versions seen as they are.
        RemoteDrive* server = remote_drive(drive);
        remote_listing listing = server ? server->list() : remote_listing{};
        if (listing.result != REMOTE_DONE) return {};
        peeked = std::move(listing.files);
    }
    const std::vector<remote_file>& files = peek ? peeked : remote_state(drive).seen;
    std::vector<std::string> wanted;
    for (const std::string_view ext : exts) wanted.push_back(lower_case(ext));
    std::vector<std::string> out;
    for (const remote_file& f : files) {
        const std::optional<dos_name_parts> name = entry_as_dos(f.name);
        if (name && std::find(wanted.begin(), wanted.end(), lower_case(name->ext)) != wanted.end())
            out.push_back(listed_name(name->base));
    }
    return out;
}

namespace {

replace_result replace_result_of(Files::place_result placed) {
    switch (placed) {
    case Files::PLACE_DONE: return REPLACE_DONE;
    case Files::PLACE_TAKEN: return REPLACE_TAKEN;
    default: return REPLACE_FAILED;
    }
}

}  // namespace

replace_result write_new(Files& files, std::string_view dos_name, const void* data, std::size_t length) {
    const int handle = files.exists(dos_name) ? -1 : files.create_temp(dos_name);
    if (handle < 0) return REPLACE_NOT_CREATED;
    if (files.write(handle, data, length) != static_cast<long>(length)) {
        files.close(handle);
        return REPLACE_FAILED;
    }
    return replace_result_of(files.put_temp(handle, dos_name, Files::PLACE_ONLY_NEW));
}

replace_result write_replacing(Files& files, std::string_view dos_name, const void* data, std::size_t length) {
    // A server's file is not looked at again here: the version to replace
    // is the one last seen, the one the child was asked about.
    const bool protected_file = !files.is_remote_name(dos_name) && files.exists(dos_name) && !files.writable(dos_name);
    const int handle = protected_file ? -1 : files.create_temp(dos_name);
    if (handle < 0) return REPLACE_NOT_CREATED;
    if (files.write(handle, data, length) != static_cast<long>(length)) {
        files.close(handle);  // the temporary file goes with it
        return REPLACE_FAILED;
    }
    return replace_result_of(files.put_temp(handle, dos_name, Files::PLACE_REPLACING));
}

}  // namespace qm
