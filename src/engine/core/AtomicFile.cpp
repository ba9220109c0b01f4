/*
 * Prepares new content under a temporary name and moves it over the target only at commit. Begin
 * opens the folder, creates and locks a temporary there and clears out leftovers; Write appends to
 * it; Commit puts it in place and closes both descriptors. Names are resolved against the open
 * folder descriptor, so the folder's path is looked up only once. The lock lasts as long as the
 * temporary's descriptor, which is how clean-up tells a live writer's file from an abandoned one.
 * A negative file_ marks an object that has nothing left to write or undo.
 */
#include "engine/core/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandor::engine {

namespace {

constexpr std::string_view kSuffix = ".tmp";
// One 64-bit random value, four bits to a digit.
constexpr std::size_t kRandomDigits = 16;
// Leaves room for the dot, the random part and the suffix within a 255-byte name.
constexpr std::size_t kMaxTargetPart = 200;
constexpr int kMaxAttempts = 16;

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

std::string Reason(const std::string& what, int code) {
    return what + ": " + std::strerror(code);
}

// ".<target>." — every temporary of one target starts so.
std::string TemporaryPrefix(std::string_view target) {
    // Targets that share their first 200 bytes share a prefix too. Clean-up for one then also sees
    // the other's temporaries, and the lock protects those still in use.
    return "." + std::string(target.substr(0, kMaxTargetPart)) + ".";
}

// The exact length matters as well as the prefix: ".a.b.<16 digits>.tmp" starts with ".a." but
// belongs to the target "a.b", and is too long to count as one of "a".
bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() != prefix.size() + kRandomDigits + kSuffix.size() ||
        !entry.starts_with(prefix) || !entry.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view digits = entry.substr(prefix.size(), kRandomDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string RandomDigits() {
    // One generator per thread needs no locking. A repeated name would do no harm, as exclusive
    // creation refuses it and Begin draws another.
    thread_local std::mt19937_64 random = [] {
        std::random_device entropy;
        return std::mt19937_64((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    }();
    constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t value = random();
    std::string digits(kRandomDigits, '0');
    // Lowest four bits first: 0x2f becomes "f2" followed by fourteen zeros.
    for (char& c : digits) {
        c = kHex[value & 0xF];
        value >>= 4;
    }
    return digits;
}

// Inode numbers are unique only within one device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary whose writer is gone: nobody holds its lock. A link at such a name is
// removed without being followed.
void RemoveIfStale(int folder, const char* entry) {
    // O_NONBLOCK keeps a named pipe at this name from blocking the open until a writer comes.
    const int file = ::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        struct stat link {};
        // errno is tested before fstatat, which may overwrite it.
        if (errno == ELOOP && ::fstatat(folder, entry, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
            ::unlinkat(folder, entry, 0);
        }
        return;
    }
    struct stat opened {};
    struct stat named {};
    // A live writer's lock makes flock fail at once. Between the open and the lock, that writer
    // may have committed or the name may have passed to another file, so the name is removed only
    // if it still leads to the file locked here.
    if (::flock(file, LOCK_EX | LOCK_NB) == 0 && ::fstat(file, &opened) == 0 &&
        S_ISREG(opened.st_mode) && ::fstatat(folder, entry, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named)) {
        ::unlinkat(folder, entry, 0);
    }
    ::close(file);
}

void RemoveStaleTemporaries(int folder, std::string_view prefix, std::string_view own) {
    // closedir also closes the descriptor given to fdopendir, and the caller still needs its own.
    const int listing = ::dup(folder);
    if (listing < 0) {
        return;
    }
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        ::close(listing);
        return;
    }
    // Names are gathered first and removed after the listing is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (name != own && IsTemporaryOf(name, prefix)) {
            found.emplace_back(name);
        }
    }
    ::closedir(directory);
    for (const std::string& name : found) {
        RemoveIfStale(folder, name.c_str());
    }
}

// Puts the temporary in the target's place. Unsynced, the two names are swapped and the old
// file removed where the system can: ext4 starts writing a file out at once when it is
// renamed over another (its guard for programs that never sync), which is most of an
// unsynced write's time. Plain rename otherwise, and always when no regular file is in the
// way (a folder there must stay and fail the write).
bool MoveIntoPlace(int folder, const char* temporary, const char* target, bool swap) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    struct stat existing {};
    // After a successful exchange the temporary name holds the old content, and that is what the
    // unlink removes. A failed exchange, as on a file system that lacks it, falls through to the
    // plain rename.
    if (swap && ::fstatat(folder, target, &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode) &&
        ::renameat2(folder, temporary, folder, target, RENAME_EXCHANGE) == 0) {
        ::unlinkat(folder, temporary, 0);
        return true;
    }
#else
    static_cast<void>(swap);
#endif
    return ::renameat(folder, temporary, folder, target) == 0;
}

// write may take only part of the data: if 6 of 10 bytes go out, the next call starts at byte 6
// with 4 left. An interrupted call wrote nothing and is repeated as it was. Empty input succeeds
// without a call.
bool WriteFully(int file, std::span<const std::uint8_t> bytes, std::string* error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetError(error, Reason("cannot write", errno));
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<AtomicFile> AtomicFile::Begin(const std::string& path, std::string* error) {
    // "data/a.wav" splits into "data/" and "a.wav", "/a.wav" into "/" and "a.wav", and a bare
    // "a.wav" gets "./". A path ending in a slash leaves an empty target and is refused.
    const std::size_t slash = path.find_last_of('/');
    const std::string folderPath = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    if (target.empty() || target == "." || target == "..") {
        SetError(error, "not a file name: " + path);
        return std::nullopt;
    }
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        SetError(error, Reason("cannot open the folder " + folderPath, errno));
        return std::nullopt;
    }
    const std::string prefix = TemporaryPrefix(target);
    // A taken name, an interrupted call or a lost race for the lock costs one attempt and draws a
    // new name. Other creation errors would only repeat, so they end the search.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string name = prefix + RandomDigits() + std::string(kSuffix);
        const int file = ::openat(folder, name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0) {
            if (errno == EEXIST || errno == EINTR) {
                continue;
            }
            SetError(error, Reason("cannot create a temporary file in " + folderPath, errno));
            ::close(folder);
            return std::nullopt;
        }
        // The lock tells later writers this temporary is in use. Another writer's clean-up
        // may have taken the fresh file between creation and locking: then start again.
        struct stat opened {};
        struct stat named {};
        if (::flock(file, LOCK_EX | LOCK_NB) == 0 && ::fstat(file, &opened) == 0 &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named)) {
            // Leftovers are cleared only once this writer's own temporary is secured. A leftover
            // that cannot be removed does not fail the write.
            RemoveStaleTemporaries(folder, prefix, name);
            // Both descriptors now belong to the object; the failing paths close them here
            // instead.
            return AtomicFile(folder, file, folderPath, name, target);
        }
        ::close(file);
    }
    SetError(error, "cannot create a temporary file in " + folderPath);
    ::close(folder);
    return std::nullopt;
}

bool AtomicFile::WriteAll(const std::string& path, std::span<const std::uint8_t> bytes,
                          std::string* error, Durability durability) {
    std::optional<AtomicFile> file = Begin(path, error);
    // The first failing step ends the chain and supplies the error. Leaving the function then
    // destroys `file`, which removes the temporary.
    return file && file->Write(bytes, error) && file->Commit(error, durability);
}

// temporaryPath_ is built from the members, since the parameters are already moved from. That
// relies on it being declared after them in the class.
AtomicFile::AtomicFile(int folder, int file, std::string folderPath, std::string temporaryName,
                       std::string targetName)
    : folder_(folder),
      file_(file),
      folderPath_(std::move(folderPath)),
      temporaryName_(std::move(temporaryName)),
      targetName_(std::move(targetName)),
      temporaryPath_(folderPath_ + temporaryName_) {}

// The source is left with -1 in both descriptors, so its destructor neither closes them nor
// deletes the temporary that now belongs here.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      file_(std::exchange(other.file_, -1)),
      folderPath_(std::move(other.folderPath_)),
      temporaryName_(std::move(other.temporaryName_)),
      targetName_(std::move(other.targetName_)),
      temporaryPath_(std::move(other.temporaryPath_)) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        // Any uncommitted temporary held so far is given up before the other's is taken over.
        Abandon();
        folder_ = std::exchange(other.folder_, -1);
        file_ = std::exchange(other.file_, -1);
        folderPath_ = std::move(other.folderPath_);
        temporaryName_ = std::move(other.temporaryName_);
        targetName_ = std::move(other.targetName_);
        temporaryPath_ = std::move(other.temporaryPath_);
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    Abandon();
}

// The folder is closed last because the unlink is relative to it. Setting each descriptor to -1
// makes a second call harmless, and lets the destructor run after Commit without touching the new
// file.
void AtomicFile::Abandon() {
    if (file_ >= 0) {
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
        ::close(file_);
        file_ = -1;
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

// May be called repeatedly; each call continues where the last one stopped. A failure keeps the
// temporary open with whatever was written, and Commit does not know of it, so a caller must not
// commit afterwards.
bool AtomicFile::Write(std::span<const std::uint8_t> bytes, std::string* error) {
    if (file_ < 0) {
        SetError(error, "the file is already closed");
        return false;
    }
    return WriteFully(file_, bytes, error);
}

bool AtomicFile::Commit(std::string* error, Durability durability) {
    if (file_ < 0) {
        SetError(error, "the file is already closed");
        return false;
    }
    const bool sync = durability == Durability::Synced;
    // The data must reach the disk before the rename, or a power cut could leave the target's name
    // on incomplete content.
    if (sync && ::fsync(file_) != 0) {
        SetError(error, Reason("cannot sync " + temporaryPath_, errno));
        Abandon();
        return false;
    }
    if (!MoveIntoPlace(folder_, temporaryName_.c_str(), targetName_.c_str(), !sync)) {
        SetError(error, Reason("cannot replace " + folderPath_ + targetName_, errno));
        Abandon();
        return false;
    }
    // The new name is on disk only once the folder is (some file systems cannot sync one).
    const bool synced = !sync || ::fsync(folder_) == 0 || errno == EINVAL;
    // Saved now because the close calls below may change errno.
    const int syncError = errno;
    ::close(file_);
    file_ = -1;
    ::close(folder_);
    folder_ = -1;
    if (!synced) {
        SetError(error, Reason("cannot sync the folder " + folderPath_, syncError));
        return false;
    }
    return true;
}

}  // namespace vandor::engine
