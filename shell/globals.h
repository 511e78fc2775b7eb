// The shell's globals: the game state, the tick clock shared with the ticker
// thread, the menu highlight, the music flag, and the one font and backdrop.
// The thirteen models are declared here too; shell/modeltable.cpp builds them.
//
// How the program ends: threads are started and never joined (the ticker,
// the music thread, SDL's audio thread, and during start-up the sky painter
// and the music and sound read-ahead), so at the end some of them are still
// running and may reach these words, the models, the entity lists or the
// platform's own tables. Nothing of that is ever destroyed while they run:
// every way out of the program, main's returns, the quit message and the
// early error exits alike, ends in endprocess (shell/platform.h), which
// stops the music, closes the audio device, flushes the output and ends the
// process without running static destructors. Never call exit() nor return
// from main; a new way out goes through endprocess too.
#pragma once

#include <atomic>

class Wavefront;
class Newfont;
class Skycube;

// The game states, stored in gamestate as bare numbers.
enum : int {
    statemenu = 0,
    stateplaying = 1,
    statepaused = 2,
    stateinstructions = 3,
    statelost = 4,
    statewon = 5,
};

extern std::atomic<int> gamestate;            // current state; written by the main thread, read by the ticker
extern std::atomic<long> physicsgoal;         // ticks due; raised by the ticker while playing
extern long physicsactual;                    // ticks performed, and the number of the next tick; main thread
extern std::atomic<float> menuselrotatetime;  // menu cursor's rocking phase in radians; advanced by the ticker in the menu
extern int window_width;                      // window's outer width, 800 (client 792), and the aspect's numerator
extern int window_height;                     // window's outer height, 600 (client 571), and the aspect's denominator
extern int menusel;                           // highlighted menu entry: 0 Play, 1 Instructions, 2 Exit
extern std::atomic<bool> musicrolling;        // set by the music thread once it has tried to open the music
extern Newfont* nf;                           // the one font, built at start-up
extern Skycube* skycube;                      // the one backdrop, built at start-up; null in headless runs

extern Wavefront planemesh;      // the player's plane
extern Wavefront ufo;            // first saucer kind, also the menu cursor
extern Wavefront ufodamaged;     // ufo with one hit left
extern Wavefront ufo2;           // second saucer kind, always one hit
extern Wavefront ufo3;           // third saucer kind
extern Wavefront ufo3damaged;    // ufo3 with one hit left
extern Wavefront ufo4;           // fourth saucer kind
extern Wavefront ufo4damaged;    // ufo4 with one hit left
extern Wavefront bombmesh;       // enemy bombs
extern Wavefront bigufo;         // the mothership
extern Wavefront bigufodamaged;  // the mothership with one hit left
extern Wavefront explodemesh;    // explosions
extern Wavefront missile;        // the player's missiles
