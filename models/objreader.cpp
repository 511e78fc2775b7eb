// Opening the files the readers read: regular files only, so that no path
// can keep start-up reading for ever or waiting on a pipe.
#include "models/objreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Objfile openregular(const char* path) {
    // Without O_NONBLOCK, opening a pipe nobody writes to waits for a writer;
    // with it the open returns at once and the check below turns it away.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag goes so that the
    // stream reads as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "r");
    if (file == nullptr) ::close(fd);
    return Objfile(file);
}
