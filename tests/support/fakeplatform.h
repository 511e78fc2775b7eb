// The headless stand-in for the platform that the unit tests link: no window,
// keys held as a test script says, sounds and error boxes recorded.
#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {
extern std::set<unsigned> heldkeys;        // keys keyheld() reports as down
extern std::vector<std::string> errors;    // texts of every error box, in order
extern std::vector<std::string> sounds;    // names of every sound played, in order
extern std::vector<int> rumbles;           // milliseconds of every pad rumble asked for, in order
extern std::vector<Message> queue;         // messages peekmessage() will hand out, front first
extern std::vector<unsigned> keyqueries;   // every key keyheld() was asked about, in order
extern int swaps;                          // buffer swaps so far
extern bool soundpresent;                  // what hassound() answers
extern int windowsopened;                  // windows opened so far
extern int windowsclosed;                  // windows closed so far
extern std::vector<std::string> calls;     // "openwindow", "closewindow", "readmusicahead", "openmusic", "swap", in the order made
extern std::mutex callslock;               // guards calls: the music thread adds to it too
extern int musicopenms;                    // how long openmusic() takes, as loading a soundfont would
extern int quitafterswaps;                 // when above 0, the quit message is posted at this many swaps
extern std::function<void(int)> onsleep;  // when set, called with the milliseconds in place of sleeping
extern bool headless;                      // runheadless() was asked
extern std::vector<bool> mutes;             // every setmuted() asked, in order
extern int padpressesspent;                // spendpadpress() calls so far
extern std::vector<bool> musicplays;       // what playmusic() answers, front first; false once it is empty
extern bool nothreads;                     // threadsrun() says no, and startthread() fails, as in a page
extern int steps;                          // main loop steps runmainloop() has made
extern int shownstate;                     // the state frameshown() was last told, -1 before
extern std::vector<std::string> offered;   // recordings takeofferedreplay() hands out, path and name in turn, front first
extern std::vector<std::string> replaylines;  // every line showreplayline() was given, in order
extern std::vector<Replayline> replaystands;  // how each of them stood, in the same order

// Clears every record and script above.
void reset();
}  // namespace fake
