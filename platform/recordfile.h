// The file a game is recorded to as it goes: written in place, held against
// a second copy of the game, and looked at before each write, so that a file
// deleted, moved, replaced or changed by another program is let go rather
// than damaged (posix_recordfile.cpp, win_recordfile.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class Recordfile {
public:
    Recordfile() = default;
    Recordfile(const Recordfile&) = delete;
    Recordfile& operator=(const Recordfile&) = delete;
    // Moved, the hold goes with it.
    Recordfile(Recordfile&& other) noexcept { *this = std::move(other); }
    Recordfile& operator=(Recordfile&& other) noexcept {
        if (this != &other) {
            close();
            handle = other.handle;
            path = std::move(other.path);
            volume = other.volume;
            fileid = other.fileid;
            sizeatopen = other.sizeatopen;
            other.handle = none;
        }
        return *this;
    }
    ~Recordfile() { close(); }

    // Opens path (UTF-8) for writing, made when missing and not cut: only a
    // regular file, and only one no other copy of the game holds. False with
    // the reason in fault, in words for the player.
    bool open(const char* path, std::string* fault);

    // Lets go of the file, and with it the hold on it.
    void close();

    bool isopen() const { return handle != none; }

    // The file's length when it was opened.
    std::size_t openedsize() const { return sizeatopen; }

    // Null while the file at the path is still the one opened and has the
    // length given; otherwise what happened to it, in words for the player.
    const char* changed(std::size_t length) const;

    // Cuts the file to offset when it is longer than that (length, its
    // present length, says), then writes size bytes there. False with what
    // failed ("truncate", "write") and the system's reason.
    bool writeat(const std::uint8_t* bytes, std::size_t size, std::size_t offset, std::size_t length,
                 const char** what, std::string* why);

private:
    static constexpr std::intptr_t none = -1;
    std::intptr_t handle = none;  // the descriptor, or Windows' handle
    std::string path;             // as opened, to look at what the name now stands for
    std::uint64_t volume = 0;     // the file opened, told apart from one put in its place
    std::uint64_t fileid = 0;
    std::size_t sizeatopen = 0;
};
