// How long a MIDI piece lasts, read from the file's own bytes: the time its
// tracks end, through the piece's tempo changes. The music player ends each
// round by it instead of waiting for a player that reports the end late.
#pragma once

#include <cstddef>

// Seconds from the start of the Standard MIDI File in these bytes to the end
// of its longest track, following every tempo change. Negative when the
// length cannot be known: not such a file, a third-format file of separate
// songs, a piece of no length or of more than a day, or anything malformed or
// cut short.
double midilength(const unsigned char* bytes, std::size_t size);
