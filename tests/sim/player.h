// Whole games without a window: the main loop's batches of ticks driven as
// the timer and the game screen would drive them, a scripted player that
// looks at the world before each batch and picks its keys, and a compact
// text summary of the world for comparing runs.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace simtest {

// Keys to hold through the next batch of ticks.
using Player = std::function<std::set<unsigned>()>;

// Keeps firing, steers under the enemy it means to shoot, and steps aside
// from bombs and from enemies about to ram it. It reads only what the
// screen shows (positions and the sway each enemy follows) and the models'
// boxes, whatever they are.
std::set<unsigned> skilledplayer();

// Holds nothing.
std::set<unsigned> idleplayer();

// Plays one game from a fresh world until it is lost or won, through the
// main loop's runticks: before each batch the player picks its keys, the
// timer raises physicsgoal by 1 to 5 ticks, and after the batch the game
// screen's clearing of shipa is done. No batch crosses a multiple of
// `stride`, so `afterbatch` sees the world at every such tick.
void playgame(const Player& player, long stride, const std::function<void()>& afterbatch);

// One line describing the world now: clock, health, plane, list sizes and
// every enemy.
std::string summaryline();

}  // namespace simtest
