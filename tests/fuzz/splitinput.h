// Turns one fuzzer input into the two files a reader takes: the bytes before
// the first zero byte are the material file and the bytes after it the
// geometry file. An input without a zero byte is given to both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzzinput {

struct Fileclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Fileclose>;

// A read-only stream over the bytes. fmemopen may refuse a size of zero, so
// an empty part is read from /dev/null instead.
inline File openbytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return File(std::fopen("/dev/null", "r"));
    return File(fmemopen(const_cast<std::uint8_t*>(data), size, "r"));
}

struct Parts {
    File mtl;
    File obj;
};

inline Parts split(const std::uint8_t* data, std::size_t size) {
    const void* zero = size > 0 ? std::memchr(data, 0, size) : nullptr;
    if (zero == nullptr) return Parts{openbytes(data, size), openbytes(data, size)};
    const std::size_t mtlsize = static_cast<const std::uint8_t*>(zero) - data;
    return Parts{openbytes(data, mtlsize), openbytes(data + mtlsize + 1, size - mtlsize - 1)};
}

// A pair that does not exist: the readers are built empty on it, then fed
// the input's two parts.
inline const char* const nofile = "/nonexistent/fuzz";

// Stops the fuzzer on a broken promise of the readers.
inline void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzzinput
