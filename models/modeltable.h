// The game's thirteen models, one global each, read from the working
// directory before main by models/modeltable.cpp and never written after.
#pragma once

#include "models/gamefiles.h"
#include "models/wavefront.h"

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
