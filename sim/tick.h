// One fixed step of the game, and the schedule that brings in the enemies.
#pragma once

// Runs one tick: reads the steering and fire keys, moves everything,
// resolves the hits and plays the explosion sound.
void physicsloop();

// Adds an enemy when the schedule says one enters at this tick.
void spawnenemy(long tick);
