// Standard output's one writer: the text written, flushed, and any failure
// on the way told to the caller with the system's reason.
#include "shell/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeoutput(const std::string& text, std::string* why) {
    // A stream that failed before stays failed: its error is not this text's
    // to clear, and a checking script must not read part of an answer.
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    int fault = errno;
    const bool flushed = std::fflush(stdout) == 0;
    if (fault == 0) fault = errno;
    if (written && flushed && std::ferror(stdout) == 0) return true;
    if (why != nullptr) *why = fault != 0 ? std::strerror(fault) : "the write failed";
    return false;
}
