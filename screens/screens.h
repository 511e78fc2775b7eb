// The screens: the game in play with its health display, and the menu,
// instruction, pause, loss and win screens drawn over it; with the menu's
// highlight, its cursor's phase and the font they are drawn with.
#pragma once

#include <atomic>

class Newfont;

extern int menusel;                           // highlighted menu entry: 0 Play, 1 Instructions, 2 Exit; set by the window procedure
extern std::atomic<float> menuselrotatetime;  // menu cursor's rocking phase in radians; advanced by the ticker in the menu
extern Newfont* nf;                           // the one font, built at start-up

// The world, the backdrop and the health text; clears shipa afterwards.
void drawgamescreen();
// The backdrop alone, as the game screen draws it first: depth writes, the
// depth test and culling off, restored afterwards. Expects the play plane's
// step back by one unit in the current matrix.
void drawbackdrop();
// Title, the three entries and the rocking saucer cursor.
void drawgamemenu();
// How to play.
void drawinstructions();
// "Paused" over the frozen game.
void drawpausedscreen();
// "Game over" over the frozen game.
void drawyoulose();
// "You win!" over the frozen game.
void drawyouwin();
// Draws text centred on the current origin.
void centertext(const char* text);
