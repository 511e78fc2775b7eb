// The game's light, shared by start-up and by the tools and tests that must
// show the models exactly as the game does.
#pragma once

// A faint light behind the scene and a 0.5 global ambient, given while the
// model-view matrix is the identity, so the light stays at that point of eye
// space. Needs a current GL context.
void setuplighting();
