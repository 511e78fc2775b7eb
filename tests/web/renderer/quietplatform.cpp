// For the renderer test's page: the few platform services the model reader,
// the screens and the replayed ticks reach, without a window or sound; a
// box's text goes to the console, so that the test's script sees it.
#include <cstdio>

#include "platform/platform.h"

void showerror(const char* text) { std::printf("error box: %s\n", text); }

// A replay's keys come from its recording: no key is ever held here.
bool keyheld(unsigned) { return false; }

// A replayed hit or shot is silent and still.
void rumble(int) {}
void playsound(const char*) {}

// The replay's line has nowhere to go here: the test reads its own frames.
void showreplayline(const std::string&, Replayline) {}
