// The game's entry: start-up in its fixed order, the main loop, the teardown.
// With ORBIVANE_STARTUP_TIMES set, each start-up step reports when it ended.
#pragma once

#include "platform/startupmark.h"

// Runs the whole game and returns its exit code, for main to end the
// process with through endprocess. Returns early, with the threads it
// started still running, when there is no sound or no window.
int orbivanemain();

// The music thread: opens "music.mid" once, says so, and replays it forever.
// A piece that cannot be played, or that the synthesiser rejects so that it
// ends at once, is tried again after a pause that grows with each failure.
void MusicThread();

// The pause in milliseconds before the next try after this many failed
// plays in a row (1 or more): 1 s, doubled with each failure, at most a
// minute. A piece played properly starts the count afresh.
int musicretrypause(int failures);
