// The world's globals (state, tick clock, plane, the five lists), the random
// source and the reset.
#include "sim/world.h"

std::atomic<int> gamestate{statemenu};
std::atomic<long> physicsgoal{0};
long physicsactual = 0;
float shipx = 0;
float shipv = 0;
float shipa = 0;
float shipangle = 0;
float theta = 0;
int health = 100;
int lastspawn = 0;
int countsincemissile = 0;
std::vector<Missile> missiles;
std::vector<Enemy> enemies;
std::vector<Explosion> explosions;
std::vector<FallingEnemy> fallingenemies;
std::vector<Bomb> bombs;

namespace {
constexpr std::uint32_t randstart = 1;
std::uint32_t randstate = randstart;
}  // namespace

int gamerand() {
    // The state is unsigned, so the product wraps modulo 2^32 instead of overflowing. From the
    // starting state 1 it becomes 214013 + 2531011 = 2745024.
    randstate = randstate * 214013u + 2531011u;
    // Drops the low 16 bits, which repeat with short periods in such a generator, and keeps the
    // next 15: 2745024 >> 16 gives 41 as the first number.
    return static_cast<int>((randstate >> 16) & 0x7fff);
}

void resetgamerand() { randstate = randstart; }

double rand01() { return gamerand() / 32767.0; }

std::uint32_t gamerandstate() { return randstate; }

void setgamerandstate(std::uint32_t state) { randstate = state; }

void reseteverything() {
    health = 100;
    physicsactual = 0;
    physicsgoal = 0;
    // Holds a tick number, so it goes back together with the clock; an old value would lie ahead
    // of the restarted ticks.
    lastspawn = 0;
    shipx = 0;
    shipv = 0;
    shipa = 0;
    enemies.clear();
    missiles.clear();
    explosions.clear();
    fallingenemies.clear();
    bombs.clear();
    gamestate = statemenu;
}
