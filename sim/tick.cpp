// Placeholder tick until the simulation lands: only the tick counter moves.
#include "sim/tick.h"

#include "sim/world.h"

void physicsloop() { theta = theta + 1; }
void spawnenemy(long) {}
Enemy::Enemy(float x, float y) : x(x), y(y), vy(0), swayspeed(0), swayamp(0), swaycenter(0), tiltphase(0),
    lastbomb(0), hits(1), model(nullptr), bombodds(100), bombgap(100), damaged(nullptr) {}
