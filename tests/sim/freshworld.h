// A fresh world for a simulation test or benchmark, on the headless platform.
#pragma once

#include "sim/tick.h"
#include "sim/world.h"
#include "tests/support/fakeplatform.h"

namespace simtest {

// A world as at the very start of the program, in play: reseteverything
// leaves the bank, theta and the missile counter alone, so they are cleared
// here too.
inline void freshworld() {
    fake::reset();
    reseteverything();
    resetgamerand();
    theta = 0;
    shipangle = 0;
    countsincemissile = 0;
    gamestate = stateplaying;
}

}  // namespace simtest
