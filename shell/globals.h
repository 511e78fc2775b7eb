// The shell's globals: the window's size the view is set up by, and the music
// thread's word that it has tried the music.
//
// How the program ends: threads are started and never joined (the ticker,
// the music thread, SDL's audio thread, and during start-up the sky painter
// and the music and sound read-ahead), so at the end some of them are still
// running and may reach the shared words of any folder (these, the world's,
// the screens', the sky box), the models, the entity lists or the platform's
// own tables. Nothing of that is ever destroyed while they run: every way
// out of the program, main's returns, the quit message and the early error
// exits alike, ends in endprocess (platform/platform.h), which flushes the
// output and ends the process, every thread at once, without running static
// destructors. Never call exit() nor return from
// main; a new way out goes through endprocess too.
#pragma once

#include <atomic>

extern int window_width;                // window's outer width, 800 (client 792), and the aspect's numerator; fixed
extern int window_height;               // window's outer height, 600 (client 571), and the aspect's denominator; fixed
extern std::atomic<bool> musicrolling;  // set by the music thread once it has tried to open the music
extern bool soundmuted;                 // all sound off, as M or --mute asked; main thread only
