// Regular files only, opened and read within a bound, on Windows: the path
// is UTF-8, opened by its wide name; a device (NUL, CON, a serial port) or
// a folder is turned away as on any system.
#include "platform/regularfile.h"
#include "platform/regularfile_side.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/win_text.h"

int openregularfile(const char* path) {
    if (path == nullptr) return -1;
    const int fd = _wopen(widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        return -1;
    }
    return fd;
}

std::FILE* openregularstream(const char* path) {
    const int fd = openregularfile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) _close(fd);
    return file;
}

long long regularfilesize(int fd) {
    struct _stat64 status {};
    return _fstat64(fd, &status) != 0 ? -1 : static_cast<long long>(status.st_size);
}

// Of at most what one call takes.
long long readsome(int fd, unsigned char* into, std::size_t size) {
    const unsigned most = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _read(fd, into, most);
}

void closeregularfile(int fd) { _close(fd); }
