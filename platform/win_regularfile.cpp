// Regular files only, opened and read within a bound, on Windows: the path
// is UTF-8, opened by its wide name; a device (NUL, CON, a serial port) or
// a folder is turned away as on any system.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdint>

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

namespace {

// One read of up to size bytes, of at most what one call takes.
int readsome(int fd, unsigned char* into, std::size_t size) {
    const unsigned most = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return _read(fd, into, most);
}

}  // namespace

std::optional<std::vector<unsigned char>> readregularfile(const char* path, std::size_t limit, bool* toolarge) {
    bool large = false;
    if (toolarge != nullptr) *toolarge = false;
    const int fd = openregularfile(path);
    if (fd < 0) return std::nullopt;
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > limit) {
        if (toolarge != nullptr) *toolarge = status.st_size > 0;
        _close(fd);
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
        const int n = readsome(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    _close(fd);
    if (large) {
        if (toolarge != nullptr) *toolarge = true;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}
