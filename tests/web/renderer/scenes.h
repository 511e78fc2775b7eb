// The screens the renderer test draws, each from a fixed world state, built
// alike for the desktop's GL and for the page's renderer over WebGL.
#pragma once

// Builds the font, the sky and the light as the game's start-up does; the
// models are read by the model table as the program starts. A GL context
// must be current.
void makegame();

// Sets up the named scene's world and state and draws its frame as the
// game's loop does; false for a name no scene has.
bool drawscene(const char* name);

// The names of the scenes, ended by a null.
extern const char* const scenenames[];
