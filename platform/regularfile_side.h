// What the bounded read of a regular file asks of each system's side
// (posix_regularfile.cpp, win_regularfile.cpp), for a descriptor
// openregularfile gave.
#pragma once

#include <cstddef>

// The file's size in bytes; -1 when the system cannot tell it.
long long regularfilesize(int fd);

// One read of up to size bytes: how many it read, 0 at the end, -1 on an error.
long long readsome(int fd, unsigned char* into, std::size_t size);

// Lets go of the descriptor.
void closeregularfile(int fd);
