// What the models and the glyph font share in reading their OBJ/MTL pairs:
// opening a file so that only a regular file is ever read.
#pragma once

#include <cstdio>
#include <memory>

struct Objclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// An open file, closed when the holder goes.
using Objfile = std::unique_ptr<std::FILE, Objclose>;

// Opens path for reading when it names a regular file; anything else (a
// folder, a device such as /dev/zero that never ends, a pipe that may never
// be written) gives null, as a file that cannot be opened does. The opening
// itself never waits, and the file checked is the one opened.
Objfile openregular(const char* path);
