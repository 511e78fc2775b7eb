// Regular files only, opened without waiting and read within a bound, on
// POSIX systems.
#include "platform/regularfile.h"
#include "platform/regularfile_side.h"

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

long long regularfilesize(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) != 0 ? -1 : static_cast<long long>(status.st_size);
}

// Taken again when a signal broke it off.
long long readsome(int fd, unsigned char* into, std::size_t size) {
    ssize_t n;
    do n = ::read(fd, into, size);
    while (n < 0 && errno == EINTR);
    return n;
}

void closeregularfile(int fd) { ::close(fd); }
