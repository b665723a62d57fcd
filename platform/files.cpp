#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <filesystem>

namespace qm {

struct Files::OpenFile {
    std::FILE* file = nullptr;
    int drive = 0;
};

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool valid_name_char(unsigned char c) {
    if (c < 32 || c >= 127) return false;
    switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>':
        case '|': case '.':
            return false;
        default:
            return true;
    }
}

std::string trim_blanks(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    std::size_t start = 0;
    while (start < end && s[start] == ' ') ++start;
    return std::string(s.substr(start, end - start));
}

bool is_dir(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Host errors that someone can mend at the device: the medium is gone, the
// device stopped answering, or it failed to read or write.
bool is_device_fault(int err) {
    switch (err) {
        case EIO: case ENXIO: case ENODEV: case ENOMEDIUM: case ESTALE: case ENOTCONN:
            return true;
        default:
            return false;
    }
}

// The drive a DOS name is on (0 the program disk), or -1 for a name no file
// could have.
int drive_of(std::string_view dos_name) {
    int drive = 0;
    std::string base, ext;
    return parse_dos_name(dos_name, drive, base, ext) ? drive : -1;
}

bool is_regular_file(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether an existing ordinary file may be written: it is not when the host
// refuses, nor when no one has write permission (the read-only mark of a
// DOS file, which holds even for a user the host would let through).
bool may_write(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// Splits a directory entry's name into base and extension if it has the
// 8.3 form.
bool entry_as_dos(const std::string& name, std::string& base, std::string& ext) {
    if (name.empty() || name[0] == '.') return false;
    auto dot = name.find('.');
    if (dot == std::string::npos) {
        base = name;
        ext.clear();
    } else {
        if (name.find('.', dot + 1) != std::string::npos) return false;
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    for (char c : base)
        if (!valid_name_char(static_cast<unsigned char>(c)) || c == ' ') return false;
    for (char c : ext)
        if (!valid_name_char(static_cast<unsigned char>(c)) || c == ' ') return false;
    return true;
}

}  // namespace

bool parse_dos_name(std::string_view name, int& drive, std::string& base, std::string& ext) {
    drive = 0;
    if (name.size() >= 2 && name[1] == ':') {
        unsigned char letter = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (letter < 'A' || letter > 'Z') return false;
        drive = letter - 'A' + 1;
        name.remove_prefix(2);
    }
    std::string_view base_part = name, ext_part;
    auto dot = name.find('.');
    if (dot != std::string_view::npos) {
        base_part = name.substr(0, dot);
        ext_part = name.substr(dot + 1);
        if (ext_part.find('.') != std::string_view::npos) return false;
    }
    base = trim_blanks(base_part);
    ext = trim_blanks(ext_part);
    for (char c : base)
        if (!valid_name_char(static_cast<unsigned char>(c))) return false;
    for (char c : ext)
        if (!valid_name_char(static_cast<unsigned char>(c)) || c == ' ') return false;
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 3) ext.resize(3);
    base = trim_blanks(base);
    if (base.empty()) return false;
    // A blank inside a base name would not survive the blank-padded form.
    if (base.find(' ') != std::string::npos) return false;
    return true;
}

Files::Files(std::string program_dir) : program_dir_(std::move(program_dir)) {}

Files::~Files() {
    for (auto& f : open_)
        if (f && f->file) std::fclose(f->file);
}

void Files::set_drive(int drive, std::string dir) {
    if (drive >= 1 && drive <= 4) drives_[drive] = std::move(dir);
}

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
    return drive != 0 && !dir.empty() && !is_dir(dir);
}

bool Files::disk_ready(int drive) {
    if (drive < 0 || drive > 4) return true;
    ++accesses_[drive];
    while (disk_out(drive))
        if (!error_handler_ || !error_handler_(ERROR_DISK)) return false;
    return true;
}

bool Files::retry_after(int err) { return is_device_fault(err) && error_handler_ && error_handler_(ERROR_DISK); }

Files::OpenFile* Files::file_of(int handle) const {
    if (handle < 1 || handle > static_cast<int>(open_.size())) return nullptr;
    return open_[static_cast<std::size_t>(handle - 1)].get();
}

namespace {

// The entry of dir whose name matches wanted without regard to case (an
// exact match preferred); empty when there is none. opened tells whether
// the directory could be read.
std::string find_entry(const std::string& dir, const std::string& wanted, bool& opened) {
    std::string found;
    DIR* d = ::opendir(dir.c_str());
    opened = d != nullptr;
    if (!d) return found;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (lower(name) == wanted) {
            found = name;
            if (name == wanted) break;
        }
    }
    ::closedir(d);
    return found;
}

std::string wanted_name(const std::string& base, const std::string& ext) {
    return ext.empty() ? lower(base) : lower(base) + "." + lower(ext);
}

}  // namespace

std::string Files::user_copy_path(std::string_view dos_name) const {
    int drive = 0;
    std::string base, ext;
    if (user_program_dir_.empty() || !parse_dos_name(dos_name, drive, base, ext) || drive != 0) return {};
    return user_program_dir_ + "/" + wanted_name(base, ext);
}

std::string Files::host_path(std::string_view dos_name, bool for_create) const {
    int drive = 0;
    std::string base, ext;
    if (!parse_dos_name(dos_name, drive, base, ext)) return {};
    std::string wanted = wanted_name(base, ext);
    bool opened = false;
    std::string dir = dir_of(drive);
    if (dir.empty()) return {};
    // Look for an existing entry that matches without regard to case.
    std::string found = find_entry(dir, wanted, opened);
    // Where the program disk's file cannot be written, the user's own copy
    // of it, if there is one, stands in for it.
    if (drive == 0 && !user_program_dir_.empty() && !(!found.empty() && may_write(dir + "/" + found))) {
        bool user_opened = false;
        std::string mine = find_entry(user_program_dir_, wanted, user_opened);
        if (!mine.empty() && is_regular_file(user_program_dir_ + "/" + mine)) return user_program_dir_ + "/" + mine;
    }
    if (!found.empty()) return dir + "/" + found;
    if (!opened && !for_create) return {};
    return dir + "/" + wanted;
}

int Files::keep(std::FILE* f, int drive) {
    open_.push_back(std::make_unique<OpenFile>(OpenFile{f, drive}));
    return static_cast<int>(open_.size());
}

int Files::open_update(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return -1;
    std::string path = host_path(dos_name, false);
    if (path.empty() || !is_regular_file(path)) return -1;
    if (!may_write(path)) {
        // A read-only program disk: the user's copy is made from its file.
        std::string copy = user_copy_path(dos_name);
        if (copy.empty() || copy == path) return -1;
        std::error_code ec;
        std::filesystem::create_directories(user_program_dir_, ec);
        if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec)) return -1;
        std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
        path = copy;
        if (!may_write(path)) return -1;
    }
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return -1;
    // Unbuffered, as a created file is (create).
    std::setvbuf(f, nullptr, _IONBF, 0);
    return keep(f, drive);
}

int Files::open_read(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return -1;
    for (;;) {
        std::string path = host_path(dos_name, false);
        if (path.empty() || !is_regular_file(path)) return -1;
        errno = 0;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            return keep(f, drive);
        }
        if (!retry_after(errno)) return -1;
    }
}

int Files::create(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return -1;
    for (;;) {
        std::string path = host_path(dos_name, true);
        if (path.empty()) return -1;
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0 && !may_write(path)) return -1;
        errno = 0;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            // Unbuffered, so a write that fails says so at once and can be
            // tried again from where it began.
            std::setvbuf(f, nullptr, _IONBF, 0);
            return keep(f, drive);
        }
        if (!retry_after(errno)) return -1;
    }
}

long Files::read(int handle, void* buffer, std::size_t count) {
    OpenFile* open = file_of(handle);
    if (!open || !disk_ready(open->drive)) return -1;
    std::FILE* f = open->file;
    const long start = std::ftell(f);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer, 1, count, f);
        if (n == count || !std::ferror(f)) return static_cast<long>(n);
        const int err = errno;
        std::clearerr(f);
        if (start < 0 || !retry_after(err) || std::fseek(f, start, SEEK_SET) != 0) return -1;
    }
}

long Files::write(int handle, const void* buffer, std::size_t count) {
    OpenFile* open = file_of(handle);
    if (!open || !disk_ready(open->drive)) return -1;
    std::FILE* f = open->file;
    if (space_left_ >= 0) {
        if (static_cast<std::size_t>(space_left_) < count) {
            space_left_ = 0;
            return -1;
        }
        space_left_ -= static_cast<long>(count);
    }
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
    OpenFile* open = file_of(handle);
    if (!open) return -1;
    // The file is closed whatever the drive says; only the result tells.
    const bool ready = disk_ready(open->drive);
    int rc = std::fclose(open->file);
    open_[static_cast<std::size_t>(handle - 1)].reset();
    while (!open_.empty() && !open_.back()) open_.pop_back();
    return rc == 0 && ready ? 0 : -1;
}

int Files::replace(std::string_view temp_name, std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return -1;
    std::string from = host_path(temp_name, false);
    std::string to = host_path(dos_name, true);
    if (from.empty() || to.empty() || !is_regular_file(from)) return -1;
    // rename() would also replace a read-only file; a file that could not be
    // opened for writing must keep its contents.
    struct stat st{};
    if (::stat(to.c_str(), &st) == 0 && !may_write(to)) return -1;
    for (;;) {
        errno = 0;
        if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
        if (!retry_after(errno)) return -1;
    }
}

int Files::remove(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return -1;
    std::string path = host_path(dos_name, false);
    if (path.empty() || !is_regular_file(path)) return -1;
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

bool Files::writable(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return false;
    std::string path = host_path(dos_name, false);
    return !path.empty() && may_write(path);
}

bool Files::exists(std::string_view dos_name) {
    const int drive = drive_of(dos_name);
    if (drive < 0 || !disk_ready(drive)) return false;
    std::string path = host_path(dos_name, false);
    return !path.empty() && is_regular_file(path);
}

std::vector<std::string> Files::find_files(int drive, std::string_view ext) {
    std::vector<std::string> out;
    if (!disk_ready(drive)) return out;
    std::string dir = dir_of(drive);
    if (dir.empty()) return out;
    DIR* d = nullptr;
    for (;;) {
        errno = 0;
        if ((d = ::opendir(dir.c_str())) != nullptr) break;
        if (!retry_after(errno)) return out;
    }
    std::string wanted = lower(ext);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name, base, entry_ext;
        if (!entry_as_dos(name, base, entry_ext) || lower(entry_ext) != wanted) continue;
        if (!is_regular_file(dir + "/" + name)) continue;
        std::string padded = upper(base);
        padded.resize(8, ' ');
        out.push_back(padded);
    }
    ::closedir(d);
    return out;
}

}  // namespace qm
