// Regular files only, opened without waiting and read within a bound, on
// POSIX systems.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

int openregularfile(const char* path) {
    if (path == nullptr) return -1;
    // Without O_NONBLOCK, opening a pipe nobody writes to waits for a writer;
    // with it the open returns at once and the check below turns it away.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag goes so that a
    // stream made over the descriptor reads as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* openregularstream(const char* path) {
    const int fd = openregularfile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

namespace {

// One read of up to size bytes, taken again when a signal broke it off.
ssize_t readsome(int fd, unsigned char* into, std::size_t size) {
    ssize_t n;
    do n = ::read(fd, into, size);
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

std::optional<std::vector<unsigned char>> readregularfile(const char* path, std::size_t limit, bool* toolarge) {
    bool large = false;
    if (toolarge != nullptr) *toolarge = false;
    const int fd = openregularfile(path);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > limit) {
        if (toolarge != nullptr) *toolarge = status.st_size > 0;
        ::close(fd);
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since it was measured: it is read on,
            // up to the bound and one byte to tell whether it goes past it.
            if (got == limit) {
                unsigned char more;
                large = readsome(fd, &more, 1) > 0;
                break;
            }
            bytes.resize(got + (limit - got < 65536 ? limit - got : 65536));
        }
        const ssize_t n = readsome(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (large) {
        if (toolarge != nullptr) *toolarge = true;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}
