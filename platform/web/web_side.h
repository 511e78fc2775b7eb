// What the platform's web side files share among themselves, and nothing
// outside platform/web/ sees.
#pragma once

// Makes the ticker's calls that have fallen due since the last frame; the
// page's loop calls it at the start of each frame (ticker.cpp).
void pumpticker();
