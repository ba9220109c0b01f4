#include "engine/core/WholeFile.h"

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

}  // namespace

WholeFile ReadWholeFile(const std::string& path) {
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
    // The size is a hint: a file that grows or shrinks while read is read to its end.
    file.bytes.resize(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == file.bytes.size()) {
            file.bytes.resize(file.bytes.size() * 2);
        }
        const ::ssize_t got =
            ::read(fd.Get(), file.bytes.data() + filled, file.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failure(path, Why(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    file.bytes.resize(filled);
    return file;
}

}  // namespace vandor::engine
