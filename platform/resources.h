// The files the program carries inside itself, made at build time and found
// by name and type, as a sound is looked up by its name before it is played.
#pragma once

#include <cstddef>

struct Resource {
    const char* name;           // as it was given at build time; looked up in any case
    const char* type;           // the kind of data, such as "WAVE"
    const unsigned char* data;  // the whole file, byte for byte
    std::size_t size;           // its length in bytes
};

// The resource of this name and type, both compared without regard to case;
// null when the program carries none.
const Resource* findresource(const char* name, const char* type);

// Every resource the program carries, in the table the build wrote
// (resources_table.cpp, made by embed.cmake).
extern const Resource resourcetable[];
extern const int resourcecount;
