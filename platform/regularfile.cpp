// Reading a regular file within a bound, the same on every system; each
// system's side opens the file, tells its size and reads it
// (posix_regularfile.cpp, win_regularfile.cpp).
#include "platform/regularfile.h"

#include "platform/regularfile_side.h"

#include <cerrno>
#include <cstring>

std::optional<std::vector<unsigned char>> readregularfile(const char* path, std::size_t limit, bool* toolarge,
                                                         std::string* why) {
    bool large = false;
    if (toolarge != nullptr) *toolarge = false;
    // The opening's error, when it fails, is the system's reason; one that
    // opened but is no regular file fails with none.
    errno = 0;
    const int fd = openregularfile(path);
    if (fd < 0) {
        if (why != nullptr) *why = errno != 0 ? std::strerror(errno) : "it is no longer a regular file";
        return std::nullopt;
    }
    const long long size = regularfilesize(fd);
    if (size < 0 || static_cast<unsigned long long>(size) > limit) {
        if (toolarge != nullptr) *toolarge = size > 0;
        closeregularfile(fd);
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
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
        const long long n = readsome(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    closeregularfile(fd);
    if (large) {
        if (toolarge != nullptr) *toolarge = true;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}
