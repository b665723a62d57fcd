// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/safe_write.h"
#include "platform/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>

#include "platform/program_disk.h"

namespace qm {

namespace {

// A part file untouched for this long is left from a write that was cut
// off: no write takes more than a moment.
constexpr std::time_t STALE_SECONDS = 3600;
// What part files are called: the prefix, 16 random hex digits and the
// suffix. The leading dot and the length put them outside the 8.3 names,
// so no DOS name reaches them and no list shows them.
constexpr std::string_view PART_PREFIX = ".qm-save-";
constexpr std::string_view PART_SUFFIX = ".tmp";
// Sixteen random digits hardly ever clash, so the bound only keeps create_part from looping
// without end in a folder where each name it tries is already there.
constexpr int PART_NAME_TRIES = 16;
// Two hex digits per byte give the 16 that is_part_name counts as 2 * RANDOM_BYTES; the maker and
// the recogniser of names both follow this constant.
constexpr std::size_t RANDOM_BYTES = 8;

// Each byte becomes two lower-case digits, high half first (0x3f gives "3f"), so a name is 9 + 16
// + 4 = 29 characters long. is_part_name accepts only this form: a change here without one there
// would leave cut-off parts in the folder for good.
std::string random_part_name() {
    std::uint8_t bytes[RANDOM_BYTES] = {};
    // The fallback asks the device once per byte and keeps the low eight bits of each answer.
    if (::getentropy(bytes, sizeof bytes) != 0) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    }
    static const char digits[] = "0123456789abcdef";
    std::string name(PART_PREFIX);
    for (std::uint8_t b : bytes) {
        name += digits[b >> 4];
        name += digits[b & 15];
    }
    name += PART_SUFFIX;
    return name;
}

// Only ENOENT counts as free. Any other error, such as a missing permission, is taken as
// "something is there", so that take_name does not rename over an entry it could not see. A
// dangling link counts as an entry too.
bool entry_exists(int dir_fd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

}  // namespace

// remove_stale_parts deletes on the word of this test, so it matches the whole name and not just
// the prefix. The length is checked first, which keeps the substr below within the name.
bool is_part_name(std::string_view name) {
    if (name.size() != PART_PREFIX.size() + 2 * RANDOM_BYTES + PART_SUFFIX.size()) return false;
    if (!name.starts_with(PART_PREFIX) || !name.ends_with(PART_SUFFIX)) return false;
    for (const char c : name.substr(PART_PREFIX.size(), 2 * RANDOM_BYTES))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void for_each_entry(int dir_fd, const std::function<void(const std::string&)>& f) {
    // A descriptor of its own, so the listing starts at the beginning.
    const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or listed gives no calls and no error; callers cannot tell it
    // from an empty one.
    if (fd < 0) return;
    // From here the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // is it still this function's to close.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    while (const dirent* e = ::readdir(d)) {
        // Copied, since the next readdir may overwrite the entry it returned.
        const std::string name = e->d_name;
        if (name != "." && name != "..") f(name);
    }
    ::closedir(d);
}

// Names are gathered first and removed after the listing has ended, because removing entries while
// readdir walks the folder may disturb what it still returns.
void remove_stale_parts(int dir_fd, const std::function<bool(const std::string&)>& also) {
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> stale;
    for_each_entry(dir_fd, [&](const std::string& name) {
        // An empty also must be tested before it is called: calling an empty std::function throws.
        if (!is_part_name(name) && !(also && also(name))) return;
        struct stat st {};
        // Only regular files go, never a link or folder of that name. The age must exceed the
        // limit: a file 3600 seconds old stays, one of 3601 goes, and one dated in the future
        // gives a negative age and stays.
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > STALE_SECONDS)
            stale.push_back(name);
    });
    for (const std::string& name : stale) ::unlinkat(dir_fd, name.c_str(), 0);
}

std::optional<part_entry> create_part(int dir_fd) {
    for (int attempt = 0; attempt < PART_NAME_TRIES; ++attempt) {
        part_entry part{-1, random_part_name()};
        part.fd = ::openat(dir_fd, part.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (part.fd >= 0) return part;
        // Only a name clash is worth another try; a full disk or a missing permission would fail
        // the same way with the next name.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

commit_result take_name(int dir_fd, const std::string& part, const std::string& entry, commit_mode mode) {
    const char* from = part.c_str();
    const char* to = entry.c_str();
    if (mode == commit_mode::replace) {
        struct stat st {};
        // A plain rename would replace a pipe, a socket or a device node without complaint, so the
        // target's kind is looked at first. When nothing stands there fstatat fails, other is
        // false and the rename goes ahead.
        const bool other =
            ::fstatat(dir_fd, to, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
        if (!other && ::renameat(dir_fd, from, dir_fd, to) == 0) return commit_result::done;
        ::unlinkat(dir_fd, from, 0);
        return commit_result::failed;
    }
    // A hard link fails on any entry there, whoever made it meanwhile.
    if (::linkat(dir_fd, from, dir_fd, to, 0) == 0) {
        ::unlinkat(dir_fd, from, 0);
        // Both names led to the same file after the link; the unlink took away the part's name and
        // left the contents under the new one.
        return commit_result::done;
    }
    // errno is still linkat's here, so no call may come between. The part's entry is kept on this
    // path, and the caller can try another name with it.
    if (errno == EEXIST) return commit_result::name_taken;
    // A disk without hard links (a FAT stick): a rename, where the name is
    // still free just before.
    if (entry_exists(dir_fd, entry)) return commit_result::name_taken;
    if (::renameat(dir_fd, from, dir_fd, to) == 0) return commit_result::done;
    ::unlinkat(dir_fd, from, 0);
    return commit_result::failed;
}

path_kind path_kind_at(const std::string& path) {
    struct stat st {};
    // Only ENOENT means nothing is there; a path that cannot be examined is reported as other, so
    // that it is not mistaken for a free one.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path_kind::none : path_kind::other;
    if (S_ISREG(st.st_mode)) return path_kind::file;
    if (S_ISLNK(st.st_mode)) return path_kind::link;
    if (S_ISDIR(st.st_mode)) return path_kind::folder;
    return path_kind::other;
}

// Shared by the part files of one folder through a shared_ptr: the descriptor closes with the last
// of them. A copy would close it twice, hence none.
struct PartFile::Folder {
    int fd = -1;
    explicit Folder(int f) : fd(f) {}
    ~Folder() { ::close(fd); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// Takes over part.fd. The folder's descriptor is read from the member dir_, not the moved-from
// parameter, which works because dir_ is declared before dir_fd_.
PartFile::PartFile(std::string folder, std::shared_ptr<Folder> dir, part_entry part)
    : folder_(std::move(folder)), dir_(std::move(dir)), dir_fd_(dir_->fd), name_(std::move(part.name)) {
    file_ = ::fdopen(part.fd, "wb");
    if (!file_) {
        ::close(part.fd);
        // Marked as finished and bad, so that finish never touches the null stream; the destructor
        // still removes the entry.
        good_ = false;
        finished_ = true;
    }
}

std::unique_ptr<PartFile> PartFile::create(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Owned at once, so each early return below closes the folder.
    auto dir = std::make_shared<Folder>(fd);
    remove_stale_parts(fd);
    std::optional<part_entry> part = create_part(fd);
    if (!part) return nullptr;
    std::unique_ptr<PartFile> file(new PartFile(folder, std::move(dir), std::move(*part)));
    if (!file->file_) return nullptr;
    return file;
}

// Does not clear stale parts again: create did that for this folder.
std::unique_ptr<PartFile> PartFile::another() const {
    std::optional<part_entry> part = create_part(dir_fd_);
    if (!part) return nullptr;
    std::unique_ptr<PartFile> file(new PartFile(folder_, dir_, std::move(*part)));
    if (!file->file_) return nullptr;
    return file;
}

// A part that never took its name is removed here, which covers every early return of the callers.
// The folder's descriptor is still open, as members are destroyed only after this body.
PartFile::~PartFile() {
    if (file_) std::fclose(file_);
    if (!named_) ::unlinkat(dir_fd_, name_.c_str(), 0);
}

bool PartFile::finish(long length) {
    if (finished_) return good_;
    finished_ = true;
    const int fd = ::fileno(file_);
    // The order matters: the flush comes before the cut, or buffered bytes would be written after
    // it, and fsync comes last so that it covers both. ferror catches a write that failed earlier.
    good_ = std::fflush(file_) == 0 && !std::ferror(file_) && (length < 0 || ::ftruncate(fd, length) == 0) &&
            ::fsync(fd) == 0;
    // fclose stands first in the condition so that the stream is closed even when an earlier step
    // failed.
    good_ = std::fclose(file_) == 0 && good_;
    file_ = nullptr;
    return good_;
}

commit_result PartFile::commit(const std::string& entry, commit_mode mode) {
    if (named_ || !finish()) return commit_result::failed;
    const commit_result r = take_name(dir_fd_, name_, entry, mode);
    // named_ stays false, so commit can be called again; finish then just returns its first
    // result.
    if (r == commit_result::name_taken) return r;
    // Either way the part's entry is gone now.
    named_ = true;
    if (r != commit_result::done) return r;
    // The new name is on the disk only once the folder is.
    return ::fsync(dir_fd_) == 0 ? commit_result::done : commit_result::failed;
}

std::optional<std::string> PartFile::commit_free_name(const std::function<std::string(int)>& name, int tries) {
    for (int n = 1; n <= tries; ++n) {
        const std::string entry = name(n);
        const commit_result r = commit(entry, commit_mode::never_replace);
        if (r == commit_result::done) return entry;
        if (r == commit_result::failed) return std::nullopt;
    }
    return std::nullopt;
}

commit_result write_whole(const std::string& path, const std::vector<std::uint8_t>& bytes, commit_mode mode) {
    std::unique_ptr<PartFile> part = PartFile::create(folder_of(path));
    // The part is made in the target's own folder because neither a link nor a rename can cross
    // file systems.
    if (!part) return commit_result::failed;
    // On a short write the part's destructor removes it and the target is left alone. Empty bytes
    // pass, 0 being equal to 0, and give an empty file.
    if (std::fwrite(bytes.data(), 1, bytes.size(), part->stream()) != bytes.size()) return commit_result::failed;
    return part->commit(name_in_folder(path), mode);
}

std::string file_name_from(std::string_view text, std::string_view fallback) {
    std::string name;
    for (const char c : dos_spelling(text)) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // The condition covers the whole "or" chain. A spelled text "Map 1/2. " becomes "Map 1_2_
        // " and then loses its last blank; as no dot survives, the result can be neither ".." nor
        // a hidden name.
        name += plain || c == ' ' || c == '-' || c == '_' ? c : '_';
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name.empty() ? std::string(fallback) : name;
}

}  // namespace qm
