// The recording's file on Windows: opened so that no other program may
// write to it while the game does (a second copy of the game among them),
// its volume and file index telling it from a file put in its place.
#include "platform/recordfile.h"

#include "platform/platform.h"
#include "platform/win_text.h"

namespace {

HANDLE handleof(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

bool Recordfile::open(const char* name, std::string* fault) {
    close();
    // A device (NUL, CON, a port) or a folder is turned away before it is
    // opened: a recording is rewritten in place.
    const Pathkind kind = pathkind(name, nullptr, nullptr);
    if (kind != Pathkind::missing && kind != Pathkind::regular && kind != Pathkind::unreadable) {
        *fault = kind == Pathkind::folder ? "it is a folder" : "it is not a regular file";
        return false;
    }
    // Others may read it, and delete or rename it (which the recorder sees
    // and stops for), but not write to it: the first copy of the game to
    // open it holds it.
    const HANDLE h = CreateFileW(widen(name).c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *fault = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                     ? "another copy of the game is recording to it"
                     : systemerror(error);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER length{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !GetFileSizeEx(h, &length)) {
        CloseHandle(h);
        *fault = "it is not a regular file";
        return false;
    }
    handle = reinterpret_cast<std::intptr_t>(h);
    path = name;
    volume = info.dwVolumeSerialNumber;
    fileid = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    sizeatopen = static_cast<std::size_t>(length.QuadPart);
    return true;
}

void Recordfile::close() {
    if (handle != none) CloseHandle(handleof(handle));
    handle = none;
}

const char* Recordfile::changed(std::size_t length) const {
    FILE_STANDARD_INFO mine{};
    if (!GetFileInformationByHandleEx(handleof(handle), FileStandardInfo, &mine, sizeof mine))
        return "it can no longer be looked at";
    if (mine.DeletePending) return "it was deleted";
    // What the name stands for now, looked at without reading or writing it.
    const HANDLE named = CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return "it was moved";
    BY_HANDLE_FILE_INFORMATION info{};
    const bool seen = GetFileInformationByHandle(named, &info) != 0;
    CloseHandle(named);
    const std::uint64_t id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (!seen || info.dwVolumeSerialNumber != volume || id != fileid) return "another file was put in its place";
    if (static_cast<std::uint64_t>(mine.EndOfFile.QuadPart) != length) return "another program changed its length";
    return nullptr;
}

bool Recordfile::writeat(const std::uint8_t* bytes, std::size_t size, std::size_t offset, std::size_t length,
                         const char** what, std::string* why) {
    const HANDLE h = handleof(handle);
    if (length > offset) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) {
            *what = "truncate";
            *why = systemerror(GetLastError());
            return false;
        }
    }
    std::size_t done = 0;
    while (done < size) {
        // Each write says where it goes, as a positioned write does.
        OVERLAPPED place{};
        const std::uint64_t at = offset + done;
        place.Offset = static_cast<DWORD>(at);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        const std::size_t left = size - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD wrote = 0;
        if (!WriteFile(h, bytes + done, chunk, &wrote, &place) || wrote == 0) {
            *what = "write";
            *why = systemerror(GetLastError());
            return false;
        }
        done += wrote;
    }
    return true;
}
