// Recording the games of a run to a file as they are played, and replaying a
// recorded game: in the window at the game's pace, or headless at full speed
// to check its summary. The main loop's ticks take their keys from here.
// Main thread only.
#pragma once

#include <chrono>
#include <string>

#include "sim/recording.h"
#include "sim/tick.h"

// --record: opens the file every game of this run is written to, each new
// game in place of the last, and locks it against a second copy of the game.
// Only opens it: nothing is written before a game starts. False, with the
// reason, when the file cannot be written or is locked; it may be called
// before any static object is made. A file recorded to before is let go.
// From here on a file size limit makes a write fail instead of ending the
// process.
bool startrecording(const char* path, const std::string& version, std::string* fault);

// Reads the recording to replay; false, with the reason, when it cannot be
// read. It may be called before any static object is made: the world is
// set up later, by beginreplay.
bool loadreplay(const char* path, std::string* fault);

// Sets a fresh world up as the loaded recording's game started, in play;
// does nothing when no recording was loaded.
void beginreplay();

// True from beginreplay until the replay's last tick has run and its end
// been shown; the games after it are the player's.
bool replaying();

// Watches the recording the player handed the game since the last frame, if
// any (a page's file dropped or picked): a game in play or paused is left
// first, as by Escape, and the replay begins in play. One that cannot be
// read is said, in --replay's words, and the game goes on as it was.
void watchofferedreplay();

// Runs one tick with the keys it takes: the replay's, with the plane's
// acceleration it recorded, or else the player's, written to the recording
// when there is one. The first tick of a fresh world starts a new game in
// the recording.
void runtick();

// True when a replay has run every tick it holds: the main loop runs no more.
bool replayrunout();

// The replay has run out: hands the platform the headless check's line for
// it (a page shows it), then shows its end as the game did. A game lost or won
// stands on its end screen; a game left by the player, or a recording cut
// short, goes back to the menu with a fresh world. The replay is over.
void endreplay();

// How the world stands now as the end of a game: won once past the last
// tick, else lost without health, else left.
Summary summarynow();

// Writes the summary of the game being recorded, now ended this way, so that
// the file is complete. A game that goes on after it (Escape, then Play)
// takes its summary off and is written on.
void endrecording(Ending ending);

// Writes what the recording holds that is not yet in the file once it is
// half a second old, so a crash loses at most that; the main loop asks
// every time round. Before each write the file is checked to be the one
// opened, at the length written: one deleted, replaced or changed by
// another program, or a write that fails (a full disk, a size limit), stops
// the recording with one line on standard error, and the game plays on.
void keeprecording();

// The clock the half second is measured by: steady_clock::now, or another
// for a test (null puts the real one back).
void setrecordingclock(std::chrono::steady_clock::time_point (*now)());

// Writes at once what the recording holds that is not yet in the file. The
// file reads the same whenever it was written.
void flushrecording();

// The main loop has ended: a game still open in the recording is summed up
// as left, and the file is let go; nothing more is recorded.
void closerecording();

// What the replay found so far against its recording, empty when nothing:
// "the replay parts from the recording between ticks A and B", the first
// span whose closing hash differs, and/or that the models differ from those
// the recording was made with. The window's replay says on standard
// error, once each, that the models differ as it begins and where it
// parts, and plays on.
std::string partingline();

// --replay FILE --headless: replays the loaded recording at full speed with
// no window and no sound, prints its summary line, and returns 0 when every
// hash and its summary agree, 1 when the replay parts from it (the line says
// where, and that the models differ when they do), 2 when the line cannot be
// written. Models that differ from the recording's while every hash agrees
// are said on standard error, and the status stays 0. A recording cut short
// is replayed to its cut and its line ends in "cut short".
int checkreplay(const std::string& version);
