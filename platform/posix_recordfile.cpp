// The recording's file on POSIX systems: a descriptor held with flock, its
// device and inode telling it from a file put in its place.
#include "platform/recordfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

bool Recordfile::open(const char* name, std::string* fault) {
    close();
    struct stat status {};
    // A pipe or a device is turned away before it is opened: opening a pipe
    // for writing waits for a reader, and a recording is rewritten in place.
    if (::stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
        *fault = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        return false;
    }
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *fault = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *fault = "it is not a regular file";
        return false;
    }
    // A second copy of the game recording to the same file would interleave
    // its bytes with this one's: the first to open it holds it. A file
    // system that keeps no locks is recorded to unlocked, as before.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        *fault = "another copy of the game is recording to it";
        ::close(fd);
        return false;
    }
    // Past a file size limit a write fails with EFBIG rather than end the
    // game with SIGXFSZ; the recording then stops and the game plays on.
    std::signal(SIGXFSZ, SIG_IGN);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    handle = fd;
    path = name;
    volume = static_cast<std::uint64_t>(status.st_dev);
    fileid = static_cast<std::uint64_t>(status.st_ino);
    sizeatopen = static_cast<std::size_t>(status.st_size);
    return true;
}

void Recordfile::close() {
    if (handle != none) ::close(static_cast<int>(handle));
    handle = none;
}

const char* Recordfile::changed(std::size_t length) const {
    struct stat mine {}, named {};
    if (::fstat(static_cast<int>(handle), &mine) != 0) return "it can no longer be looked at";
    if (::stat(path.c_str(), &named) != 0) return mine.st_nlink == 0 ? "it was deleted" : "it was moved";
    if (static_cast<std::uint64_t>(named.st_dev) != volume || static_cast<std::uint64_t>(named.st_ino) != fileid)
        return "another file was put in its place";
    if (static_cast<std::uintmax_t>(mine.st_size) != length) return "another program changed its length";
    return nullptr;
}

bool Recordfile::writeat(const std::uint8_t* bytes, std::size_t size, std::size_t offset, std::size_t length,
                         const char** what, std::string* why) {
    const int fd = static_cast<int>(handle);
    if (length > offset && ::ftruncate(fd, static_cast<off_t>(offset)) != 0) {
        *what = "truncate";
        *why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *what = "write";
            *why = std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
