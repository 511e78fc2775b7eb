// Paths are UTF-8 on every system (posix_regularfile.cpp, win_regularfile.cpp).
// Opening a file the player may have replaced with something that fights
// back: a folder, a pipe nobody writes to, a device that never ends, a file
// of gigabytes. The icon, the models, the glyph font and the music are all
// opened here, so each is read only when it is a regular file, the opening
// never waits, and the file checked is the very one read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Opens path for reading when it names a regular file, and returns its
// descriptor (closed on exec, reads that wait as usual); -1 for anything
// else, as for a file that cannot be opened. A pipe's opening never waits
// for a writer: it is opened without waiting, then turned away.
int openregularfile(const char* path);

// The same, as a stream read in binary (no line ends or end-of-file marks
// translated); null for anything but a regular file.
std::FILE* openregularstream(const char* path);

// The whole of the regular file at path when it holds at most limit bytes;
// nothing when it cannot be opened, is no regular file, or is larger. Never
// reads more than limit bytes (and one to tell), whatever the file says of
// its size or grows to while it is read; a file cut short while read gives
// what was there. When toolarge is given, it tells whether the file was
// turned away for its size alone; when why is given, it takes the system's
// reason a file could not be opened ("Permission denied"), or that it is no
// regular file.
std::optional<std::vector<unsigned char>> readregularfile(const char* path, std::size_t limit,
                                                         bool* toolarge = nullptr, std::string* why = nullptr);
