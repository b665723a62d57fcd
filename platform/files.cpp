#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <filesystem>

namespace qm {

struct Files::OpenFile {
    std::FILE* file = nullptr;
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

}  // namespace

bool is_dos_name_char(unsigned char c) {
    if (c < 32 || c >= 127) return false;
    switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>':
        case '|': case '.':
            return false;
        default:
            return true;
    }
}

namespace {

bool valid_name_char(unsigned char c) { return is_dos_name_char(c); }

std::string trim_blanks(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    std::size_t start = 0;
    while (start < end && s[start] == ' ') ++start;
    return std::string(s.substr(start, end - start));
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
    const std::string& dir = drives_[drive];
    struct stat st{};
    while (!dir.empty() && !(::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) && error_handler_ &&
           error_handler_(0)) {
    }
    return dir;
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

int Files::keep(std::FILE* f) {
    open_.push_back(std::make_unique<OpenFile>(OpenFile{f}));
    return static_cast<int>(open_.size());
}

int Files::open_update(std::string_view dos_name) {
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
    return keep(f);
}

int Files::open_read(std::string_view dos_name) {
    std::string path = host_path(dos_name, false);
    if (path.empty() || !is_regular_file(path)) return -1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    return keep(f);
}

int Files::create(std::string_view dos_name) {
    std::string path = host_path(dos_name, true);
    if (path.empty()) return -1;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && !may_write(path)) return -1;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    return keep(f);
}

long Files::read(int handle, void* buffer, std::size_t count) {
    if (handle < 1 || handle > static_cast<int>(open_.size()) || !open_[handle - 1]) return -1;
    std::FILE* f = open_[handle - 1]->file;
    std::size_t n = std::fread(buffer, 1, count, f);
    if (n < count && std::ferror(f)) return -1;
    return static_cast<long>(n);
}

long Files::write(int handle, const void* buffer, std::size_t count) {
    if (handle < 1 || handle > static_cast<int>(open_.size()) || !open_[handle - 1]) return -1;
    std::FILE* f = open_[handle - 1]->file;
    if (space_left_ >= 0) {
        if (static_cast<std::size_t>(space_left_) < count) {
            space_left_ = 0;
            return -1;
        }
        space_left_ -= static_cast<long>(count);
    }
    std::size_t n = std::fwrite(buffer, 1, count, f);
    if (n < count) return -1;
    return static_cast<long>(n);
}

int Files::close(int handle) {
    if (handle < 1 || handle > static_cast<int>(open_.size()) || !open_[handle - 1]) return -1;
    int rc = std::fclose(open_[handle - 1]->file);
    open_[handle - 1].reset();
    while (!open_.empty() && !open_.back()) open_.pop_back();
    return rc == 0 ? 0 : -1;
}

int Files::replace(std::string_view temp_name, std::string_view dos_name) {
    std::string from = host_path(temp_name, false);
    std::string to = host_path(dos_name, true);
    if (from.empty() || to.empty() || !is_regular_file(from)) return -1;
    // rename() would also replace a read-only file; a file that could not be
    // opened for writing must keep its contents.
    struct stat st{};
    if (::stat(to.c_str(), &st) == 0 && !may_write(to)) return -1;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int Files::remove(std::string_view dos_name) {
    std::string path = host_path(dos_name, false);
    if (path.empty() || !is_regular_file(path)) return -1;
    return std::remove(path.c_str()) == 0 ? 0 : -1;
}

bool Files::writable(std::string_view dos_name) {
    std::string path = host_path(dos_name, false);
    return !path.empty() && may_write(path);
}

bool Files::exists(std::string_view dos_name) {
    std::string path = host_path(dos_name, false);
    return !path.empty() && is_regular_file(path);
}

std::vector<std::string> Files::find_files(int drive, std::string_view ext) {
    std::vector<std::string> out;
    std::string dir = dir_of(drive);
    if (dir.empty()) return out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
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

replace_result write_replacing(Files& files, std::string_view dos_name, const void* data, std::size_t length) {
    std::string temp(dos_name);
    const std::size_t dot = temp.rfind('.');
    temp = (dot == std::string::npos ? temp : temp.substr(0, dot)) + ".$$$";
    const bool protected_file = files.exists(dos_name) && !files.writable(dos_name);
    const int handle = protected_file ? -1 : files.create(temp);
    if (handle < 0) return REPLACE_NOT_CREATED;
    const bool written = files.write(handle, data, length) == static_cast<long>(length);
    const bool closed = files.close(handle) == 0;
    if (!written || !closed || files.replace(temp, dos_name) != 0) {
        files.remove(temp);
        return REPLACE_FAILED;
    }
    return REPLACE_DONE;
}

}  // namespace qm
