#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string notRegular(mode_t mode) {
    return "is " + kindOf(mode) + ", not a regular file";
}

std::string tooLarge(unsigned long long size, std::size_t maxBytes) {
    return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A regular file of at most maxBytes; otherwise `error` says what the path holds instead.
bool fitsForReading(const struct stat& st, std::size_t maxBytes, std::string& error) {
    if (!S_ISREG(st.st_mode)) {
        error = notRegular(st.st_mode);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = tooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error) {
    error.clear();
    // A first look before opening: opening some devices does something by itself (a tape rewinds).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat link {};
        if (err == ENOENT && ::lstat(path.c_str(), &link) == 0)
            error = "is a link to nothing";
        else if (err != ENOENT)
            error = std::string("cannot be looked at: ") + std::strerror(err);
        return std::nullopt;
    }
    if (!fitsForReading(st, maxBytes, error)) return std::nullopt;
    // Not blocking, so a pipe put there since the look above cannot stall the open; what was opened is
    // looked at again, as the path may name something else by now.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        if (err != ENOENT) error = std::string("cannot be opened: ") + std::strerror(err);
        return std::nullopt;
    }
    if (::fstat(fd.get(), &st) != 0) {
        error = std::string("cannot be looked at: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (!fitsForReading(st, maxBytes, error)) return std::nullopt;
    // The file may still grow while it is read: read one byte past the bound to notice.
    const std::size_t readLimit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    std::string bytes(std::min(static_cast<std::size_t>(st.st_size) + 1, readLimit), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= readLimit) break;
            bytes.resize(std::min(readLimit, bytes.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        error = "grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read";
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace engine
