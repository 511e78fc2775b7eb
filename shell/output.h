// What the game answers on standard output (the usage, the version, a
// replay's line) leaves it through here, so that an answer nobody could read
// is never taken for one given.
#pragma once

#include <string>

// Writes text to standard output and flushes it. False, with the system's
// reason in why, when it could not all be written: a full disk, or a pipe
// whose reader has gone (the game ignores SIGPIPE, so the write fails).
bool writeoutput(const std::string& text, std::string* why);
