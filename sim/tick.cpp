// One fixed step of the game, 14 ms of play: steering and firing from the
// keys (the player's, or a replay's), missiles, the plane, explosions,
// wrecks, enemies, bombs and the hits on the plane, in seventeen phases that
// always run in the same order.
#include "sim/tick.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "backdrop/skycube.h"
#include "geom/box.h"
#include "geom/exacttrig.h"
#include "models/modeltable.h"
#include "models/wavefront.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace {

// Heights and speeds are world units and units per tick. The thresholds are
// compared in single precision; for these values that gives the same answer
// as a comparison with the exact decimal, also for a value lying right on one.

// The plane flies at this height; its box is narrowed to a fifth of the
// model's width, so a bomb that only clips a wing tip misses.
constexpr float planey = -0.4f;
constexpr float planewidthscale = 0.2f;

constexpr float steeraccel = 0.002f;     // while an arrow is held
constexpr float maxbank = 6;             // the bank's whole-number limit either way
constexpr float shiplimit = 0.66f;       // how far the plane may go from the centre
constexpr float maxsteerspeed = 0.014f;  // the arrows add speed only below this
constexpr float friction = 0.001f;       // speed lost every tick
constexpr float stopspeed = 0.0015f;     // below this the plane stops dead

constexpr int missilecooldown = 15;        // a missile leaves once the counter is above this
constexpr float missilestarty = -0.35f;    // just above the plane's nose
constexpr float missilespeed = 0.006f;
constexpr float missilehitceiling = 0.5f;  // above this a missile hits nothing
constexpr float missileceiling = 0.65f;    // above this it is gone

constexpr int explosionframes = 15;     // ticks an explosion lives
constexpr float wreckrise = 0.006f;     // a wreck's first upward kick
constexpr float wreckdrift = -0.005f;   // a shot-down wreck sinks away from the viewer
constexpr float wreckgravity = 0.001f;  // taken off a wreck's vertical speed every tick
constexpr float wreckspin = 10;         // degrees every tick
constexpr float wreckfloor = -3.8f;     // well below the view: the wreck is gone

constexpr float enemyfloor = -1.0f;      // an enemy or a bomb below this has left the view
constexpr float enemyboxz = -0.01f;      // enemies sit just behind the play plane
constexpr float bombceiling = 0.6f;      // enemies bomb only once below this
constexpr float bombdropoffset = 0.03f;  // a bomb leaves just under its enemy
constexpr float bombspeed = -0.004f;

constexpr int bombdamage = 10;  // percent of health
constexpr int ramdamage = 25;
constexpr int hitrumblems = 150;  // a pad that can shakes this long when the plane is hit

const char* const explosionsound = "explosion";

// A hit: an explosion at the centre of the overlap, and its sound.
void explode(const Box& overlap) {
    const float x = (overlap.minx + overlap.maxx) / 2;
    const float y = (overlap.miny + overlap.maxy) / 2;
    explosions.push_back(Explosion{x, y, explosionframes});
    playsound(explosionsound);
}

// Health never goes below 0, so the loss test's equality with 0 is met.
// Every hit on the plane, bomb or ram, is felt on a pad that can shake.
void takedamage(int amount) {
    health -= amount;
    if (health < 0) health = 0;
    rumble(hitrumblems);
}

// The enemy's sway phase for this tick's theta and its current height.
double swayphase(const Enemy& e) {
    return static_cast<double>(e.swayspeed) * theta + 4.0 * e.y + e.swaycenter;
}

// Phase 2. The bank moves one step towards a held arrow's side; a released
// arrow lets it relax one step towards level. Both rules run every tick, so
// from a bank on the far side it swings back two steps at a time.
void steer(const Tickkeys& keys) {
    if (keys.right) {
        shipa = steeraccel;
        if (shipangle < maxbank) shipangle += 1;
    } else if (shipangle > 0) {
        shipangle -= 1;
    }
    if (keys.left) {
        shipa = -steeraccel;
        if (shipangle > -maxbank) shipangle -= 1;
    } else if (shipangle < 0) {
        shipangle += 1;
    }
}

// Phase 3. With the key held a missile leaves every 17th tick; it starts from
// where the plane is before this tick's motion. The counter stops at the
// largest int rather than wrap: a replay may start it anywhere up to there.
void fire(const Tickkeys& keys) {
    if (keys.fire && countsincemissile > missilecooldown) {
        countsincemissile = 0;
        missiles.push_back(Missile{shipx, missilestarty, missilespeed, 0, 0});
    } else if (countsincemissile < std::numeric_limits<int>::max()) {
        countsincemissile += 1;
    }
}

// Phase 4. Each missile hits at most one enemy, the first in list order that
// it overlaps; every hit spends the missile and makes an explosion, and the
// enemy's last hit turns it into a wreck.
void missilehits() {
    for (std::size_t i = 0; i < missiles.size();) {
        bool spent = false;
        if (!(missiles[i].y > missilehitceiling)) {
            for (std::size_t j = 0; j < enemies.size(); ++j) {
                if (!intersect(missiles[i].getbox(), enemies[j].getbox())) continue;
                const Box overlap = isection(missiles[i].getbox(), enemies[j].getbox());
                Enemy& e = enemies[j];
                e.hits -= 1;
                if (e.hits <= 0) {
                    Wavefront* wreck = e.damaged != nullptr ? e.damaged : e.model;
                    fallingenemies.push_back(
                        FallingEnemy{e.x, e.y, 0, missiles[i].vx, wreckrise, wreckdrift, 0, wreck});
                    enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(j));
                }
                missiles.erase(missiles.begin() + static_cast<std::ptrdiff_t>(i));
                explode(overlap);
                spent = true;
                break;
            }
        }
        if (!spent) ++i;
    }
}

// Phases 5 and 6.
void missileflight() {
    for (Missile& m : missiles) {
        m.y = m.y + m.vy;
        m.vy = m.vy + m.ay;
        m.x = m.x + m.vx;
    }
    for (std::size_t i = 0; i < missiles.size();) {
        if (missiles[i].y > missileceiling) missiles.erase(missiles.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// Phase 7. The plane moves first and is held at the edges without losing its
// velocity, which friction then runs down.
void planemotion() {
    shipx = shipx + shipv;
    if (shipx > shiplimit) shipx = shiplimit;
    if (shipx < -shiplimit) shipx = -shiplimit;
    if (std::fabs(shipv) < maxsteerspeed) shipv = shipv + shipa;
    if (shipv > 0) {
        if (shipv < stopspeed) shipv = 0;
        else shipv = shipv - friction;
    } else if (shipv < 0) {
        if (shipv > -stopspeed) shipv = 0;
        else shipv = shipv + friction;
    }
}

// Phase 8.
void ageexplosions() {
    for (std::size_t i = 0; i < explosions.size();) {
        explosions[i].frames -= 1;
        if (explosions[i].frames <= 0) explosions.erase(explosions.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// Phases 9 and 10. A wreck is thrown up, then falls ever faster, spinning.
void wrecks() {
    for (FallingEnemy& f : fallingenemies) {
        f.x = f.x + f.vx;
        f.y = f.y + f.vy;
        f.z = f.z + f.vz;
        f.vy = f.vy - wreckgravity;
        f.spin = f.spin + wreckspin;
    }
    for (std::size_t i = 0; i < fallingenemies.size();) {
        if (fallingenemies[i].y < wreckfloor)
            fallingenemies.erase(fallingenemies.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// Phases 11 and 12. An enemy that got past the plane costs nothing. The
// others swing about their sway centre, their x set afresh from the sway
// every tick, with the phase shifting as they descend so that enemies at
// different heights swing out of step.
void enemyflight() {
    for (std::size_t i = 0; i < enemies.size();) {
        if (enemies[i].y < enemyfloor) enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
    for (Enemy& e : enemies) {
        e.x = static_cast<float>(e.swaycenter + e.swayamp * exactsin(swayphase(e)));
        e.y = e.y + e.vy;
    }
}

// Phase 14. The random number is drawn for every enemy in every tick, before
// the height and spacing tests, so the random sequence does not depend on
// where the enemies are. A bomb leaves with its enemy's sideways sway speed.
void bombdrops() {
    for (Enemy& e : enemies) {
        if (gamerand() % e.bombodds != 0) continue;
        if (!(e.y < bombceiling)) continue;
        if (!(theta - e.lastbomb > static_cast<float>(e.bombgap))) continue;
        const float vx = static_cast<float>(exactcos(swayphase(e)) * e.swayamp * e.swayspeed);
        bombs.push_back(Bomb{e.x, e.y - bombdropoffset, vx, bombspeed});
        e.lastbomb = theta;
    }
}

// Phase 16. A bomb that leaves the view is not tested against the plane.
void bombflight(const Box& plane) {
    for (std::size_t i = 0; i < bombs.size();) {
        Bomb& b = bombs[i];
        b.x = b.x + b.vx;
        b.y = b.y + b.vy;
        if (b.y < enemyfloor) {
            bombs.erase(bombs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!intersect(b.getbox(), plane)) {
            ++i;
            continue;
        }
        const Box overlap = isection(b.getbox(), plane);
        takedamage(bombdamage);
        bombs.erase(bombs.begin() + static_cast<std::ptrdiff_t>(i));
        explode(overlap);
    }
}

// Phase 17. An enemy that rams the plane comes down whatever hits it has
// left; its wreck drifts with the plane.
void ramming(const Box& plane) {
    for (std::size_t i = 0; i < enemies.size();) {
        const Enemy& e = enemies[i];
        if (!intersect(e.getbox(), plane)) {
            ++i;
            continue;
        }
        takedamage(ramdamage);
        explode(isection(e.getbox(), plane));
        Wavefront* wreck = e.damaged != nullptr ? e.damaged : e.model;
        fallingenemies.push_back(FallingEnemy{e.x, e.y, 0, shipv, wreckrise, 0, 0, wreck});
        enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

Box Enemy::getbox() const { return movebox(model->box, x, y, enemyboxz); }

Box Missile::getbox() const { return movebox(missile.box, x, y, 0); }

Box Bomb::getbox() const { return movebox(bombmesh.box, x, y, 0); }

Tickkeys playerkeys() {
    Tickkeys keys;
    keys.right = keyheld(VK_RIGHT);
    keys.left = keyheld(VK_LEFT);
    keys.fire = keyheld(VK_RCONTROL);
    return keys;
}

void physicsloop() { physicsloop(playerkeys()); }

int shipaccel() { return shipa > 0 ? 1 : shipa < 0 ? -1 : 0; }

void setshipaccel(int sign) { shipa = sign > 0 ? steeraccel : sign < 0 ? -steeraccel : 0; }

void physicsloop(const Tickkeys& keys) {
    theta = theta + 1;
    steer(keys);
    fire(keys);
    missilehits();
    missileflight();
    planemotion();
    ageexplosions();
    wrecks();
    enemyflight();
    // The sky drifts one step per tick; a headless game has no sky to turn.
    if (skycube != nullptr) skycube->scrolldown();
    bombdrops();
    const Box plane = movebox(scalebox(planemesh.box, planewidthscale, 1, 1), shipx, planey, 0);
    bombflight(plane);
    ramming(plane);
}
