// Fingerprints of a game: of the world the tick reads and writes, taken at
// fixed ticks so that a replay can tell where it parts from its recording,
// and of the models' collision boxes, which decide every hit.
#pragma once

#include <cstdint>

// A 64-bit hash of every value a tick reads or writes: the clock, theta, the
// plane (place, speed, acceleration, bank), health, the spawn and missile
// counters, the random state and every field of every entry of the five
// lists, in list order, models named by their place in the model table.
// Floats are hashed by their bits, so a difference in the last place shows.
// The same world gives the same hash on every machine.
std::uint64_t worldhash();

// A 64-bit hash of the thirteen models' collision boxes, which the models'
// files and their scales make: two games with the same keys play alike only
// with the same boxes.
std::uint64_t modelsdigest();
