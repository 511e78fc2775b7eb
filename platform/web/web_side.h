// What the platform's web side files share among themselves, and nothing
// outside platform/web/ sees.
#pragma once

#include <atomic>

// Set by runheadless (system.cpp): nothing is shown or played, and no audio
// is made, as in a replay checked under node. Any thread reads it.
extern std::atomic<bool> headless;

// Makes the ticker's calls that have fallen due since the last frame; the
// page's loop calls it at the start of each frame (ticker.cpp).
void pumpticker();
