// The enemy schedule: when a saucer enters the sky and what kind it is, stage
// by stage over the game's 43251 ticks, and the one mothership near the end.
// Main thread only; called once per tick, right after physicsloop.
#include <algorithm>

#include "models/modeltable.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

// Random saucers come up to and including this tick, never after it.
constexpr long lastrandomtick = 40000;
// The mothership's one and only tick.
constexpr long mothershiptick = 41250;
// Two random spawns are at least this many ticks apart.
constexpr long spawnspacing = 140;
// Each stage lasts this many ticks; the last stage runs on to lastrandomtick.
constexpr long stagelength = 10000;
constexpr long laststage = 3;

// Where every enemy enters: on the centre line, just above the top of the view.
constexpr float entryx = 0.0f;
constexpr float entryy = 0.7f;

// What each stage's saucers are made of.
struct Stage {
    Wavefront* model;
    Wavefront* damaged;  // shown at one hit left; null for the one-hit kind
    int bombodds;
    int bombgap;
    bool randomhits;  // false: always one hit, and no random number spent on it
};

Stage stagefor(long stage) {
    switch (stage) {
    case 0: return {&ufo, &ufodamaged, 100, 100, true};
    case 1: return {&ufo2, nullptr, 10, 20, false};
    case 2: return {&ufo3, &ufo3damaged, 10, 40, true};
    default: return {&ufo4, &ufo4damaged, 10, 30, true};
    }
}

// A saucer of the stage the tick falls in. The random numbers are drawn in a
// fixed order (sway centre, tilt phase, then hits) so that a game replays the
// same from the same random state.
Enemy makesaucer(long tick) {
    Enemy e(entryx, entryy);
    e.vy = -0.001f;
    e.swaycenter = static_cast<float>(rand01() - 0.5);
    e.swayspeed = 0.05f;
    // The sway widens through each stage, from 0.05 to just under 0.25.
    e.swayamp = static_cast<float>((tick % stagelength) * 0.0001 * 0.2 + 0.05);
    e.tiltphase = static_cast<float>(rand01() * 100);

    const long stage = std::min(tick / stagelength, laststage);
    const Stage s = stagefor(stage);
    e.model = s.model;
    e.bombodds = s.bombodds;
    e.bombgap = s.bombgap;
    if (s.randomhits) e.hits = 1 + gamerand() % static_cast<int>(stage + 9);
    if (e.hits > 1) e.damaged = s.damaged;
    return e;
}

// The final fight: ten hits, a bomb every six ticks at best, and half a
// saucer's descent so that it stays on screen for the two thousand ticks that
// are left. Its sway spans 0.2 either side of the centre line: wide enough
// that the player has to follow it and that its bombs leave at an angle
// (at most 0.01 sideways per tick), narrow enough that it stays in reach of
// the plane's missiles. It draws no random numbers, so its tilt starts level.
Enemy makemothership() {
    Enemy e(entryx, entryy);
    e.model = &bigufo;
    e.damaged = &bigufodamaged;
    e.swayspeed = 0.05f;
    e.swayamp = 0.2f;
    e.tiltphase = 0.0f;
    e.bombodds = 2;
    e.bombgap = 5;
    e.vy = -0.0005f;
    e.hits = 10;
    return e;
}

}  // namespace

Enemy::Enemy(float x, float y)
    : x(x), y(y), vy(0), swayspeed(0), swayamp(0), swaycenter(0), tiltphase(0), lastbomb(0), hits(1),
      model(&ufo), bombodds(100), bombgap(100), damaged(nullptr) {}

void spawnenemy(long tick) {
    if (tick > lastrandomtick) {
        if (tick == mothershiptick) {
            enemies.push_back(makemothership());
            lastspawn = static_cast<int>(tick);
        }
        return;
    }
    if (tick - lastspawn < spawnspacing) return;
    // One chance in a hundred per tick once the spacing allows it.
    if (gamerand() % 100 != 0) return;
    enemies.push_back(makesaucer(tick));
    lastspawn = static_cast<int>(tick);
}
