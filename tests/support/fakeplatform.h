// The headless stand-in for the platform that the unit tests link: no window,
// keys held as a test script says, sounds and error boxes recorded.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace fake {
extern std::set<unsigned> heldkeys;        // keys keyheld() reports as down
extern std::vector<std::string> errors;    // texts of every error box, in order
extern std::vector<std::string> sounds;    // names of every sound played, in order
extern std::vector<Message> queue;         // messages peekmessage() will hand out, front first
extern std::vector<unsigned> keyqueries;   // every key keyheld() was asked about, in order
extern int swaps;                          // buffer swaps so far
extern bool soundpresent;                  // what hassound() answers

// Clears every record and script above.
void reset();
}  // namespace fake
