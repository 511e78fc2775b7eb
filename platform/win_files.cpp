// Files and folders on Windows: the working folder and what a path names,
// every path UTF-8 on the game's side and wide on the system's.
#include <direct.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/win_text.h"

std::string workingfolder() {
    std::string folder;
    if (wchar_t* here = _wgetcwd(nullptr, 0)) {
        folder = narrow(here);
        std::free(here);
    }
    return folder;
}

bool changefolder(const std::string& folder, std::string* why) {
    if (_wchdir(widen(folder).c_str()) == 0) return true;
    if (why != nullptr) *why = std::strerror(errno);
    return false;
}

namespace {

bool separator(char c) { return c == '/' || c == '\\'; }

// A drive's letter and its colon begin the path.
bool ondrive(const std::string& path) {
    const bool letter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':';
}

// The whole path Windows takes a name for, from the current folder of the
// drive it names; the name itself where the system cannot tell.
std::string fullpath(const std::string& name) {
    const std::wstring wide = widen(name);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return name;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return name;
    return narrow(full.c_str(), static_cast<int>(length));
}

}  // namespace

bool absolutepath(const std::string& path) {
    if (!path.empty() && separator(path[0])) return true;  // the drive's root, or a share (\\server)
    return ondrive(path) && path.size() >= 3 && separator(path[2]);
}

std::string joinpath(const std::string& folder, const std::string& name) {
    // A drive and no root after it ("C:x.rec") is a name in that drive's
    // current folder, the working folder's when it is the working drive:
    // there Windows' own calls would put it, not in a folder of that name.
    if (ondrive(name) && !absolutepath(name)) return fullpath(name);
    if (folder.empty()) return name;
    return folder.back() == '/' || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

bool pathexists(const std::string& path) { return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

Pathkind pathkind(const char* path, std::uintmax_t* size, std::string* why) {
    struct _stat64 status {};
    if (_wstat64(widen(path).c_str(), &status) != 0) {
        if (errno == ENOENT) return Pathkind::missing;
        if (why != nullptr) *why = std::strerror(errno);
        return Pathkind::unreadable;
    }
    switch (status.st_mode & _S_IFMT) {
    case _S_IFDIR: return Pathkind::folder;
    case _S_IFIFO: return Pathkind::pipe;
    case _S_IFCHR: return Pathkind::device;
    case _S_IFREG: break;
    default: return Pathkind::other;
    }
    if (size != nullptr) *size = status.st_size < 0 ? 0 : static_cast<std::uintmax_t>(status.st_size);
    return Pathkind::regular;
}
