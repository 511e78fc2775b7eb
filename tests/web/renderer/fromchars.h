// For the renderer test's build only: emscripten 3.1.6's library has no
// std::from_chars for floats, which the model reader reads numbers with.
// This one reads the same plain decimal numbers the game's files hold, by
// strtof on a bounded copy; the game's own web build mends the reader itself.
#pragma once

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    char text[64];
    const size_t length = static_cast<size_t>(last - first) < sizeof text - 1 ? static_cast<size_t>(last - first)
                                                                              : sizeof text - 1;
    // No blanks and no sign of '+' before a number, as from_chars takes it.
    if (length == 0 || first[0] == ' ' || first[0] == '\t' || first[0] == '+') return {first, errc::invalid_argument};
    memcpy(text, first, length);
    text[length] = '\0';
    char* end = nullptr;
    const float read = strtof(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    value = read;
    return {first + (end - text), errc{}};
}

}  // namespace std
