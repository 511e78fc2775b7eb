// The world of one game: the game state and its tick clock, the plane, health,
// the five lists of moving things, the records that fill them, the random
// source and the reset that ends a game. Main thread only, but for the state
// and the ticks due, which the ticker shares.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "geom/box.h"

class Wavefront;

// The game states, stored in gamestate as bare numbers.
enum : int {
    statemenu = 0,
    stateplaying = 1,
    statepaused = 2,
    stateinstructions = 3,
    statelost = 4,
    statewon = 5,
};

struct Enemy {
    float x, y;          // position; x is set afresh from the sway every tick
    float vy;            // descent per tick, negative
    float swayspeed;     // radians of sway per tick
    float swayamp;       // sway amplitude in world units
    float swaycenter;    // centre of the sway, also added to its phase
    float tiltphase;     // phase of the drawn rocking, radians
    float lastbomb;      // theta at this enemy's last bomb
    int hits;            // hits still needed to bring it down
    Wavefront* model;    // drawn while not damaged; its box is always the collision box
    int bombodds;        // a bomb is considered one tick in bombodds
    int bombgap;         // theta must pass lastbomb by more than this
    Wavefront* damaged;  // drawn at one hit left and left as the wreck; may be null

    Enemy(float x, float y);
    Box getbox() const;
};

struct FallingEnemy {
    float x, y, z;
    float vx, vy, vz;
    float spin;  // degrees; drawn turned by -spin about x
    Wavefront* model;
};

struct Missile {
    float x, y;
    float vy;
    float vx;
    float ay;
    Box getbox() const;
};

struct Bomb {
    float x, y;
    float vx, vy;
    Box getbox() const;
};

struct Explosion {
    float x, y;
    int frames;  // ticks left to live
};

extern std::atomic<int> gamestate;     // current state; written by the main thread, read by the ticker
extern std::atomic<long> physicsgoal;  // ticks due; raised by the ticker while playing, cleared by the reset
extern long physicsactual;             // ticks performed, and the number of the next tick; main thread

extern float shipx;             // plane's horizontal position
extern float shipv;             // plane's horizontal velocity, units per tick
extern float shipa;             // plane's acceleration; set by the steering keys, cleared after each drawn frame
extern float shipangle;         // plane's bank, a whole number from -6 to 6; survives a reset
extern float theta;             // ticks ever run; drives sway, bomb spacing and animation; survives a reset
extern int health;              // player's health in percent, 0 to 100
extern int lastspawn;           // tick of the last spawned enemy
extern int countsincemissile;   // ticks since the last missile; survives a reset
extern std::vector<Missile> missiles;            // missiles in flight
extern std::vector<Enemy> enemies;               // live enemies
extern std::vector<Explosion> explosions;        // explosion effects
extern std::vector<FallingEnemy> fallingenemies; // wrecks falling away
extern std::vector<Bomb> bombs;                  // enemy bombs in flight

// The game's random source: integers from 0 to 32767, the same sequence in
// every run (a linear congruential generator).
int gamerand();
// Restarts the random source from its fixed starting state.
void resetgamerand();
// gamerand() / 32767.0: both 0 and 1 can occur.
double rand01();
// The random source's state: it runs on from game to game, so a recording
// notes it at its game's start and a replay puts it back.
std::uint32_t gamerandstate();
void setgamerandstate(std::uint32_t state);

// Ends a game: health, clock, plane and lists back to the start, state to the
// menu. The bank, theta and the missile counter are kept.
void reseteverything();
