// The world's hash sees every value a tick reads or writes: a table of
// worlds, each one value away from a base world (a float by its last place,
// a counter by one, a model by another, an entry added, removed or moved),
// hashes apart from the base and from every other; and the models' digest
// sees every bound of every model's box. A hash that leaves a field out
// makes two of them hash alike, whatever the committed game says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "models/modeltable.h"
#include "sim/world.h"
#include "sim/worldhash.h"
#include "tests/sim/freshworld.h"

namespace {

// The next float up: a difference in the last place only.
void nudge(float& v) { v = std::nextafter(v, INFINITY); }

// A world with something in every list and no value left at its start, so
// that each field is its own.
void baseworld() {
    simtest::freshworld();
    physicsactual = 1234;
    theta = 5678;
    shipx = 0.125f;
    shipv = -0.003f;
    shipa = 0.0002f;
    shipangle = -3;
    health = 70;
    lastspawn = 1200;
    countsincemissile = 9;
    setgamerandstate(0x1234567u);
    missiles = {Missile{0.1f, -0.4f, 0.006f, 0.0007f, 0.0001f}};
    Enemy first(-0.3f, 0.4f);
    first.vy = -0.002f;
    first.swayspeed = 0.03f;
    first.swayamp = 0.2f;
    first.swaycenter = -0.1f;
    first.tiltphase = 1.5f;
    first.lastbomb = 5000;
    first.hits = 2;
    first.model = &ufo3;
    first.bombodds = 10;
    first.bombgap = 40;
    first.damaged = &ufo3damaged;
    Enemy second(0.35f, 0.5f);
    second.model = &ufo2;
    enemies = {first, second};
    explosions = {Explosion{0.2f, 0.1f, 7}};
    fallingenemies = {FallingEnemy{-0.2f, 0.3f, -0.05f, 0.001f, -0.004f, 0.0005f, 45.0f, &ufodamaged}};
    bombs = {Bomb{0.05f, 0.2f, 0.0003f, -0.005f}};
}

struct Change {
    const char* name;
    std::function<void()> make;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> c = {
        {"the clock", [] { ++physicsactual; }},
        {"theta", [] { nudge(theta); }},
        {"the plane's place", [] { nudge(shipx); }},
        {"the plane's speed", [] { nudge(shipv); }},
        {"the plane's acceleration", [] { nudge(shipa); }},
        {"the bank", [] { shipangle = -2; }},
        {"health", [] { --health; }},
        {"the last spawn", [] { ++lastspawn; }},
        {"the missile counter", [] { ++countsincemissile; }},
        {"the random state", [] { setgamerandstate(gamerandstate() ^ 1u); }},
        {"a missile's x", [] { nudge(missiles[0].x); }},
        {"a missile's y", [] { nudge(missiles[0].y); }},
        {"a missile's vy", [] { nudge(missiles[0].vy); }},
        {"a missile's vx", [] { nudge(missiles[0].vx); }},
        {"a missile's ay", [] { nudge(missiles[0].ay); }},
        {"an enemy's x", [] { nudge(enemies[0].x); }},
        {"an enemy's y", [] { nudge(enemies[0].y); }},
        {"an enemy's vy", [] { nudge(enemies[0].vy); }},
        {"an enemy's sway speed", [] { nudge(enemies[0].swayspeed); }},
        {"an enemy's sway amplitude", [] { nudge(enemies[0].swayamp); }},
        {"an enemy's sway centre", [] { nudge(enemies[0].swaycenter); }},
        {"an enemy's tilt phase", [] { nudge(enemies[0].tiltphase); }},
        {"an enemy's last bomb", [] { nudge(enemies[0].lastbomb); }},
        {"an enemy's hits", [] { --enemies[0].hits; }},
        {"an enemy's model", [] { enemies[0].model = &ufo4; }},
        {"an enemy's bomb odds", [] { ++enemies[0].bombodds; }},
        {"an enemy's bomb gap", [] { ++enemies[0].bombgap; }},
        {"an enemy's damaged form", [] { enemies[0].damaged = &ufo4damaged; }},
        {"an enemy's damaged form gone", [] { enemies[0].damaged = nullptr; }},
        {"the second enemy's x", [] { nudge(enemies[1].x); }},
        {"the enemies' order", [] { std::swap(enemies[0], enemies[1]); }},
        {"an explosion's x", [] { nudge(explosions[0].x); }},
        {"an explosion's y", [] { nudge(explosions[0].y); }},
        {"an explosion's frames", [] { --explosions[0].frames; }},
        {"a wreck's x", [] { nudge(fallingenemies[0].x); }},
        {"a wreck's y", [] { nudge(fallingenemies[0].y); }},
        {"a wreck's z", [] { nudge(fallingenemies[0].z); }},
        {"a wreck's vx", [] { nudge(fallingenemies[0].vx); }},
        {"a wreck's vy", [] { nudge(fallingenemies[0].vy); }},
        {"a wreck's vz", [] { nudge(fallingenemies[0].vz); }},
        {"a wreck's spin", [] { nudge(fallingenemies[0].spin); }},
        {"a wreck's model", [] { fallingenemies[0].model = &ufo4damaged; }},
        {"a bomb's x", [] { nudge(bombs[0].x); }},
        {"a bomb's y", [] { nudge(bombs[0].y); }},
        {"a bomb's vx", [] { nudge(bombs[0].vx); }},
        {"a bomb's vy", [] { nudge(bombs[0].vy); }},
        {"one missile more", [] { missiles.push_back(missiles[0]); }},
        {"no missile", [] { missiles.clear(); }},
        {"one enemy fewer", [] { enemies.pop_back(); }},
        {"no explosion", [] { explosions.clear(); }},
        {"no wreck", [] { fallingenemies.clear(); }},
        {"one bomb more", [] { bombs.push_back(bombs[0]); }},
    };
    return c;
}

TEST(Worldhash, EveryValueOfTheWorldCounts) {
    baseworld();
    const std::uint64_t base = worldhash();
    baseworld();
    ASSERT_EQ(worldhash(), base) << "the same world hashes the same";
    std::vector<std::pair<std::string, std::uint64_t>> hashes = {{"the base world", base}};
    for (const Change& c : changes()) {
        baseworld();
        c.make();
        hashes.emplace_back(c.name, worldhash());
    }
    simtest::freshworld();
    for (std::size_t i = 0; i < hashes.size(); ++i)
        for (std::size_t j = i + 1; j < hashes.size(); ++j)
            EXPECT_NE(hashes[i].second, hashes[j].second)
                << hashes[i].first << " and " << hashes[j].first << " hash alike";
}

// The thirteen models in the table's order, and each of a box's bounds.
Wavefront* const tablemodels[] = {&planemesh, &ufo,    &ufodamaged,    &ufo2,        &ufo3,   &ufo3damaged, &ufo4,
                                  &ufo4damaged, &bombmesh, &bigufo, &bigufodamaged, &explodemesh, &missile};
float Box::* const bounds[] = {&Box::minx, &Box::maxx, &Box::miny, &Box::maxy, &Box::minz, &Box::maxz};

TEST(Modelsdigest, EveryBoundOfEveryModelCounts) {
    std::vector<std::pair<std::string, std::uint64_t>> digests = {{"the models as read", modelsdigest()}};
    for (std::size_t m = 0; m < std::size(tablemodels); ++m) {
        for (std::size_t b = 0; b < std::size(bounds); ++b) {
            float& bound = tablemodels[m]->box.*bounds[b];
            const float kept = bound;
            nudge(bound);
            digests.emplace_back("model " + std::to_string(m) + " bound " + std::to_string(b), modelsdigest());
            bound = kept;
        }
    }
    // The order counts too: two models' boxes swapped.
    std::swap(ufo.box, ufo3.box);
    digests.emplace_back("ufo and ufo3 swapped", modelsdigest());
    std::swap(ufo.box, ufo3.box);
    ASSERT_EQ(modelsdigest(), digests[0].second);
    for (std::size_t i = 0; i < digests.size(); ++i)
        for (std::size_t j = i + 1; j < digests.size(); ++j)
            EXPECT_NE(digests[i].second, digests[j].second)
                << digests[i].first << " and " << digests[j].first << " digest alike";
}

}  // namespace
