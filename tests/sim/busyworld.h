// The busiest world the late game shows, for the drawing tests and the frame
// benchmark: a dozen saucers, ten missiles, thirty bombs, ten saucers falling
// and fifteen explosions, in play.
#pragma once

#include "models/modeltable.h"
#include "sim/world.h"

namespace simtest {

inline void busyworld() {
    reseteverything();
    for (int i = 0; i < 12; ++i) {
        Enemy e(-0.6f + 0.1f * i, 0.5f - 0.05f * i);
        e.model = i % 3 == 0 ? &ufo3 : &ufo;
        e.tiltphase = static_cast<float>(i);
        enemies.push_back(e);
    }
    for (int i = 0; i < 10; ++i) missiles.push_back(Missile{-0.5f + 0.1f * i, 0.1f * (i % 5), 0.006f, 0, 0});
    for (int i = 0; i < 30; ++i) bombs.push_back(Bomb{-0.7f + 0.05f * i, 0.3f - 0.02f * i, 0, -0.004f});
    for (int i = 0; i < 10; ++i)
        fallingenemies.push_back(FallingEnemy{-0.4f + 0.08f * i, 0, -0.1f, 0, 0, 0, 10.0f * i, &ufodamaged});
    for (int i = 0; i < 15; ++i) explosions.push_back(Explosion{-0.7f + 0.1f * i, 0.2f, 15});
    gamestate = stateplaying;
}

}  // namespace simtest
