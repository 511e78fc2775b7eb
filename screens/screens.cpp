// Screens are not drawn yet: each leaves the cleared frame as it is.
#include "screens/screens.h"

#include "sim/world.h"

void drawgamescreen() { shipa = 0; }
void drawgamemenu() {}
void drawinstructions() {}
void drawpausedscreen() {}
void drawyoulose() {}
void drawyouwin() {}
void centertext(const char*) {}
