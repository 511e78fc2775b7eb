// What the simulation costs: one tick of a busy world (a dozen enemies and
// plenty of missiles, bombs, wrecks and explosions), and a whole game of
// 43251 ticks through the main loop's batches. A tick has 14 ms; the aim is
// a busy tick under 1 % of that and a whole game under 0.2 s.
//   bench_sim   (run from anywhere: the models' boxes are set here)
#include <benchmark/benchmark.h>

#include <vector>

#include "models/modeltable.h"
#include "models/wavefront.h"
#include "shell/game.h"
#include "sim/tick.h"
#include "sim/world.h"
#include "tests/sim/freshworld.h"
#include "tests/support/fakeplatform.h"

namespace {

// Boxes of about the art's size, so that hits happen as in a real game
// whatever the assets folder holds.
void setboxes() {
    const Box saucer{-0.06f, 0.06f, -0.03f, 0.03f, -0.06f, 0.06f};
    planemesh.box = Box{-0.125f, 0.125f, -0.03f, 0.03f, -0.06f, 0.06f};
    for (Wavefront* m : {&ufo, &ufodamaged, &ufo2, &ufo3, &ufo3damaged, &ufo4, &ufo4damaged}) m->box = saucer;
    bigufo.box = Box{-0.25f, 0.25f, -0.06f, 0.06f, -0.12f, 0.12f};
    bigufodamaged.box = bigufo.box;
    bombmesh.box = Box{-0.008f, 0.008f, -0.015f, 0.015f, -0.008f, 0.008f};
    missile.box = Box{-0.004f, 0.004f, -0.015f, 0.015f, -0.004f, 0.004f};
}

// A world in the thick of stage 3: twelve swaying saucers above the plane,
// ten missiles climbing between them, thirty bombs falling beside the plane,
// ten wrecks and fifteen explosions. Nothing hits anything in the measured
// tick, so every missile is tested against every enemy.
struct Busy {
    std::vector<Enemy> enemies;
    std::vector<Missile> missiles;
    std::vector<Bomb> bombs;
    std::vector<FallingEnemy> wrecks;
    std::vector<Explosion> explosions;

    Busy() {
        for (int i = 0; i < 12; ++i) {
            Enemy e(0, 0.55f - 0.06f * i);
            e.model = &ufo4;
            e.damaged = &ufo4damaged;
            e.vy = -0.001f;
            e.swayspeed = 0.05f;
            e.swayamp = 0.05f;
            e.swaycenter = -0.55f + 0.1f * i;
            e.hits = 12;
            e.bombodds = 10;
            e.bombgap = 30;
            e.lastbomb = 1e9f;  // drawing, never dropping: the world stays the same size
            enemies.push_back(e);
        }
        for (int i = 0; i < 10; ++i) missiles.push_back(Missile{0.7f, -0.3f + 0.08f * i, 0.006f, 0, 0});
        for (int i = 0; i < 30; ++i) bombs.push_back(Bomb{-0.6f + 0.01f * i, 0.5f - 0.03f * i, 0.001f, -0.004f});
        for (int i = 0; i < 10; ++i)
            wrecks.push_back(FallingEnemy{-0.3f + 0.06f * i, 0.2f, -0.1f, 0, 0.002f, -0.005f, 30, &ufo4damaged});
        for (int i = 0; i < 15; ++i) explosions.push_back(Explosion{0.1f * i - 0.7f, 0.1f, 15});
    }

    void restore() const {
        ::enemies = enemies;
        ::missiles = missiles;
        ::bombs = bombs;
        ::fallingenemies = wrecks;
        ::explosions = explosions;
        shipx = 0.5f;
        shipv = 0.01f;
        countsincemissile = 5;
    }
};

void BM_restorebusyworld(benchmark::State& state) {
    setboxes();
    simtest::freshworld();
    const Busy busy;
    for (auto _ : state) {
        busy.restore();
        benchmark::DoNotOptimize(::enemies.data());
    }
}
BENCHMARK(BM_restorebusyworld);

// Includes the restore above; subtract it for the tick alone.
void BM_busytick(benchmark::State& state) {
    setboxes();
    simtest::freshworld();
    const Busy busy;
    fake::heldkeys = {VK_RIGHT, VK_RCONTROL};
    for (auto _ : state) {
        busy.restore();
        physicsloop();
        benchmark::DoNotOptimize(::enemies.data());
        fake::keyqueries.clear();
    }
    state.counters["enemies"] = static_cast<double>(::enemies.size());
    state.counters["bombs"] = static_cast<double>(::bombs.size());
}
BENCHMARK(BM_busytick);

// A whole game, won or lost, always all 43251 ticks: fire held, the plane
// swept from side to side, batches of three ticks with shipa cleared between
// them as after each drawn frame.
void BM_wholegame(benchmark::State& state) {
    setboxes();
    std::size_t explosionsheard = 0;
    for (auto _ : state) {
        simtest::freshworld();
        while (physicsactual < 43251) {
            const bool right = (physicsactual / 150) % 2 == 0;
            fake::heldkeys = {right ? VK_RIGHT : VK_LEFT, VK_RCONTROL};
            fake::keyqueries.clear();
            physicsgoal += 3;
            runticks();
            shipa = 0;
        }
        explosionsheard = fake::sounds.size();
    }
    state.counters["explosions"] = static_cast<double>(explosionsheard);
    state.counters["ticks"] = static_cast<double>(physicsactual);
}
BENCHMARK(BM_wholegame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
