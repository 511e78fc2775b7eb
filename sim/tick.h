// One fixed step of the game, and the schedule that brings in the enemies.
#pragma once

// The steering and fire keys as one tick reads them: each held now or tapped
// since the tick before.
struct Tickkeys {
    bool right = false;
    bool left = false;
    bool fire = false;
};

// The player's keys for the next tick, from the keyboard and the pads, each
// asked once and in the order the tick has always asked them: Right, Left,
// Right Ctrl.
Tickkeys playerkeys();

// Runs one tick with the player's keys: physicsloop(playerkeys()).
void physicsloop();

// Runs one tick with these keys: steers and fires, moves everything,
// resolves the hits and plays the explosion sound. A replay runs its
// recorded keys through here.
void physicsloop(const Tickkeys& keys);

// The plane's acceleration as a tick finds it, as a sign: the steering of the
// tick before leaves it one step either way and a frame drawn since clears
// it, so it hangs on when frames fell. A recording notes it at every tick's
// start and a replay puts it back, so the replay does not hang on its frames.
int shipaccel();
void setshipaccel(int sign);

// Adds an enemy when the schedule says one enters at this tick.
void spawnenemy(long tick);
