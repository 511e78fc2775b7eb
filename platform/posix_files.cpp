// Files and folders on POSIX systems: the working folder, absolute paths,
// and what a path names, told without opening it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

// Thin wrappers over getcwd, chdir, access and stat that keep no state of their own. Failure comes
// back as an empty string, false or a Pathkind.
std::string workingfolder() {
    std::string folder;
    // Given a null buffer and size 0, getcwd allocates one as long as the path needs, which is
    // ours to free.
    if (char* here = getcwd(nullptr, 0)) {
        folder = here;
        std::free(here);
    }
    return folder;
}

bool changefolder(const std::string& folder, std::string* why) {
    if (chdir(folder.c_str()) == 0) return true;
    if (why != nullptr) *why = std::strerror(errno);
    return false;
}

bool absolutepath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string joinpath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // "/" and "etc" give "/etc", "/usr" and "lib" give "/usr/lib".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool pathexists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

Pathkind pathkind(const char* path, std::uintmax_t* size, std::string* why) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        // Only ENOENT counts as missing, and it leaves why untouched; "file.txt/x" fails with
        // ENOTDIR and is unreadable.
        if (errno == ENOENT) return Pathkind::missing;
        if (why != nullptr) *why = std::strerror(errno);
        return Pathkind::unreadable;
    }
    if (S_ISDIR(status.st_mode)) return Pathkind::folder;
    if (S_ISFIFO(status.st_mode)) return Pathkind::pipe;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return Pathkind::device;
    if (!S_ISREG(status.st_mode)) return Pathkind::other;
    // Other kinds return earlier, leaving the caller's size as it was.
    if (size != nullptr) *size = status.st_size < 0 ? 0 : static_cast<std::uintmax_t>(status.st_size);
    return Pathkind::regular;
}
