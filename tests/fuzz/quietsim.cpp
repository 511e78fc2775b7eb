// The services the simulation calls, for the recordings' fuzzer: no keys
// held, no sound, no pad, no sky to turn, and an error box that shows
// nothing.
#include "backdrop/skycube.h"
#include "platform/platform.h"

Skycube* skycube = nullptr;
void Skycube::scrolldown() {}

bool keyheld(unsigned) { return false; }
void rumble(int) {}
void playsound(const char*) {}
void showerror(const char*) {}
