// The game's entry: start-up in its fixed order, the main loop, the teardown.
#pragma once

// Runs the whole game and returns its exit code.
int orbivanemain();

// The music thread: opens "music.mid" once, says so, and replays it forever.
void MusicThread();
