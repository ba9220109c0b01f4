#include "engine/core/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vandor::engine {

namespace {

std::string Why(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "it is a folder";
        default:
            return std::generic_category().message(error);
    }
}

// Closes the descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

WholeFile Failure(const std::string& path, const std::string& why) {
    WholeFile file;
    file.error = "cannot read " + path + ": " + why;
    return file;
}

// Reads until `bytes` is full or the file ends; false, with the reason, on an error.
bool ReadInto(int fd, std::vector<std::uint8_t>& bytes, std::size_t& filled, bool grow,
              std::string& why) {
    for (;;) {
        if (filled == bytes.size()) {
            if (!grow) {
                return true;
            }
            bytes.resize(bytes.size() * 2);
        }
        const ::ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            why = Why(errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path) {
    return ReadWholeFile(path, WholeFileCheck{});
}

WholeFile ReadWholeFile(const std::string& path, const WholeFileCheck& check) {
    // Non-blocking, so opening a named pipe nobody writes to returns at once; it is refused
    // below like every other file that is not a regular one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        return Failure(path, Why(errno));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Failure(path, Why(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure(path, "it is a folder");
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(path, "not a regular file (a device, pipe or socket)");
    }
    WholeFile file;
    const auto size = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);
    std::size_t filled = 0;
    std::string why;
    if (check.refuse) {
        file.bytes.resize(check.headBytes);
        if (!ReadInto(fd.Get(), file.bytes, filled, false, why)) {
            return Failure(path, why);
        }
        const std::string refused =
            check.refuse(std::span<const std::uint8_t>(file.bytes.data(), filled), size);
        if (!refused.empty()) {
            WholeFile failed = Failure(path, refused);
            failed.refused = refused;
            return failed;
        }
    }
    // The size is a hint: a file that grows or shrinks while read is read to its end.
    file.bytes.resize(std::max<std::size_t>(filled, static_cast<std::size_t>(size)) + 1);
    if (!ReadInto(fd.Get(), file.bytes, filled, true, why)) {
        return Failure(path, why);
    }
    file.bytes.resize(filled);
    return file;
}

}  // namespace vandor::engine
