// The screens the renderer test draws, each from a fixed world state or a
// fixed tick of a recorded game, built alike for the desktop's GL and for
// the page's renderer over WebGL.
#pragma once

// Builds the font, the sky and the light as the game's start-up does; the
// models are read by the model table as the program starts. A GL context
// must be current.
void makegame();

// Reads the recorded game the game's screens replay to their ticks; false,
// said on standard error, when it cannot be read.
bool loadgame(const char* path);

// Sets up the named scene's world and state and draws its frame as the
// game's loop does; false for a name no scene has, or when the recorded
// game its screen replays to parts from its recording.
bool drawscene(const char* name);

// The names of the scenes, ended by a null.
extern const char* const scenenames[];

// The model-view matrix as the GL under the test keeps it; each side has its own.
void readmodelview(float m[16]);

// Makes the game's kinds of matrix call in a fixed walk (the perspective,
// translations, rotations about x and y, pushes and pops), ending with a
// long run of thirty turns, and writes the model-view matrix after each
// step into out, sixteen floats a step; returns the number of steps, at
// most capacity.
int matrixwalk(float* out, int capacity);
