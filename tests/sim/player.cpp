// The scripted players and the game driver of the whole-game tests.
#include "tests/sim/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "models/modeltable.h"
#include "models/wavefront.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "sim/world.h"
#include "tests/support/fakeplatform.h"

namespace simtest {
namespace {

constexpr float planey = -0.4f;
constexpr float shiplimit = 0.66f;
constexpr float missilestarty = -0.35f;
constexpr float missilespeed = 0.006f;
constexpr float bombspeed = 0.004f;
constexpr float topspeed = 0.014f;
constexpr double lookahead = 70;  // ticks of bombs and enemies the player watches

// Half the extent of a box on one axis; a model that failed to load has an
// inside-out box, and the player then guesses a small one.
float half(float lo, float hi, float guess) {
    const float h = (hi - lo) / 2;
    return std::isfinite(h) && h > 0 && h < 1 ? h : guess;
}

// Where an enemy's sway puts it `ahead` ticks from now.
double swayx(const Enemy& e, double ahead) {
    const double y = e.y + e.vy * ahead;
    const double phase = static_cast<double>(e.swayspeed) * (theta + ahead) + 4.0 * y + e.swaycenter;
    return e.swaycenter + e.swayamp * std::sin(phase);
}

// Where the plane would be `ahead` ticks from now heading for `target`,
// accelerating as the keys allow.
double planeat(double target, double ahead) {
    const double reach = std::min(0.0005 * ahead * ahead + 0.001 * ahead, topspeed * ahead);
    const double gap = target - shipx;
    return shipx + std::clamp(gap, -reach, reach);
}

struct Hazard {
    double first, last;                 // ticks from now during which it is at the plane's height
    std::function<double(double)> xat;  // its x at a tick from now
    double reach;                       // how close to the plane's centre it hits
};

std::vector<Hazard> hazards() {
    const Box plane = scalebox(planemesh.box, 0.2f, 1, 1);
    const float planehalf = half(plane.minx, plane.maxx, 0.03f);
    const float planehalfy = half(plane.miny, plane.maxy, 0.03f);
    const float bombhalf = half(bombmesh.box.minx, bombmesh.box.maxx, 0.01f);
    const float bombhalfy = half(bombmesh.box.miny, bombmesh.box.maxy, 0.01f);
    const double margin = 0.012;
    std::vector<Hazard> found;
    for (const Bomb& b : bombs) {
        const double first = (b.y - bombhalfy - (planey + planehalfy)) / bombspeed;
        const double last = (b.y + bombhalfy - (planey - planehalfy)) / bombspeed;
        if (last < 0 || first > lookahead) continue;
        const double x = b.x, vx = b.vx;
        found.push_back({std::max(0.0, first), last, [x, vx](double k) { return x + vx * k; },
                         planehalf + bombhalf + margin});
    }
    for (const Enemy& e : enemies) {
        const float ehalf = half(e.model->box.minx, e.model->box.maxx, 0.06f);
        const float ehalfy = half(e.model->box.miny, e.model->box.maxy, 0.03f);
        const double first = (e.y - ehalfy - (planey + planehalfy)) / -e.vy;
        const double last = (e.y + ehalfy - (planey - planehalfy)) / -e.vy;
        if (last < 0 || first > lookahead) continue;
        const Enemy copy = e;
        found.push_back({std::max(0.0, first), std::min(last, first + lookahead),
                         [copy](double k) { return swayx(copy, k); }, planehalf + ehalf + margin});
    }
    return found;
}

// How much harm heading for `target` is expected to take, sooner harm
// counting more.
double harm(double target, const std::vector<Hazard>& found) {
    double total = 0;
    for (const Hazard& h : found) {
        for (double k = std::ceil(h.first); k <= h.last && k <= lookahead; k += 1) {
            if (std::fabs(h.xat(k) - planeat(target, k)) < h.reach) {
                total += 1 + (lookahead - k) / lookahead;
                break;
            }
        }
    }
    return total;
}

// Where a missile fired from below now would meet the enemy it is meant for:
// the lowest enemy the missiles can still reach.
bool aimpoint(double* x) {
    const Enemy* target = nullptr;
    for (const Enemy& e : enemies) {
        if (e.y > 0.55f || e.y < planey + 0.1f) continue;
        if (target == nullptr || e.y < target->y) target = &e;
    }
    if (target == nullptr) return false;
    const double meet = (target->y - missilestarty) / (missilespeed - target->vy);
    *x = swayx(*target, meet);
    return true;
}

}  // namespace

std::set<unsigned> skilledplayer() {
    double aim = 0;
    if (!aimpoint(&aim)) aim = shipx;
    aim = std::clamp(aim, -double(shiplimit), double(shiplimit));

    // Pick the place to head for: as near the aim as it is safe to be.
    const std::vector<Hazard> found = hazards();
    double best = aim, bestcost = 1e18;
    for (int i = 0; i <= 66; ++i) {
        const double target = -shiplimit + i * 0.02;
        const double cost = 1000 * harm(target, found) + std::fabs(target - aim) + 0.2 * std::fabs(target - shipx);
        if (cost < bestcost) {
            bestcost = cost;
            best = target;
        }
    }
    if (1000 * harm(aim, found) + 0.2 * std::fabs(aim - shipx) <= bestcost) best = aim;

    // Steer for a speed that shrinks as the plane closes in.
    const double wanted = std::clamp((best - shipx) * 0.12, -double(topspeed), double(topspeed));
    std::set<unsigned> keys = {VK_RCONTROL};
    if (shipv < wanted - 0.0006) keys.insert(VK_RIGHT);
    else if (shipv > wanted + 0.0006) keys.insert(VK_LEFT);
    return keys;
}

std::set<unsigned> idleplayer() { return {}; }

void playgame(const Player& player, long stride, const std::function<void()>& afterbatch) {
    // A fixed pattern of batch sizes, as frames of varying length would give.
    const long batches[] = {1, 3, 2, 5, 4, 1, 1, 2};
    std::size_t next = 0;
    while (gamestate == stateplaying) {
        fake::heldkeys = player();
        fake::keyqueries.clear();
        long batch = batches[next++ % (sizeof batches / sizeof batches[0])];
        const long tostride = stride - physicsactual % stride;
        batch = std::min(batch, tostride);
        physicsgoal += batch;
        runticks();
        shipa = 0;
        afterbatch();
    }
}

std::string summaryline() {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "tick %ld health %d ship %.9g %.9g bank %g cool %d | enemies %zu missiles %zu bombs %zu "
                  "wrecks %zu explosions %zu",
                  physicsactual, health, shipx, shipv, shipangle, countsincemissile, enemies.size(), missiles.size(),
                  bombs.size(), fallingenemies.size(), explosions.size());
    std::string line = buf;
    for (const Enemy& e : enemies) {
        std::snprintf(buf, sizeof buf, " | %.6f %.6f %d", e.x, e.y, e.hits);
        line += buf;
    }
    return line;
}

}  // namespace simtest
