// What the simulation tests share: model boxes of known size in place of the
// art, a fresh world and random source for every test, and small makers of
// enemies that stand still where a test puts them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "models/modeltable.h"
#include "models/wavefront.h"
#include "sim/tick.h"
#include "sim/world.h"
#include "tests/sim/freshworld.h"
#include "tests/support/fakeplatform.h"

namespace simtest {

// The thirteen models, in the model table's order.
inline std::array<Wavefront*, 13> allmodels() {
    return {&planemesh, &ufo,     &ufodamaged, &ufo2,   &ufo3,          &ufo3damaged, &ufo4,
            &ufo4damaged, &bombmesh, &bigufo,   &bigufodamaged, &explodemesh, &missile};
}

// Sets the models' boxes to sizes chosen for the tests (binary fractions, so
// sums come out exact) and puts the art's boxes back when it goes. The
// damaged saucers are smaller than their whole forms, so a collision box
// taken from the wrong model shows.
class TestBoxes {
public:
    TestBoxes() {
        for (Wavefront* m : allmodels()) saved.push_back(m->box);
        // Narrowed to a fifth in the tick: 0.025 either side of the plane.
        planemesh.box = Box{-0.125f, 0.125f, -0.03125f, 0.03125f, -0.0625f, 0.0625f};
        const Box saucer{-0.0625f, 0.0625f, -0.03125f, 0.03125f, -0.0625f, 0.0625f};
        const Box damagedsaucer{-0.03125f, 0.03125f, -0.015625f, 0.015625f, -0.03125f, 0.03125f};
        ufo.box = saucer;
        ufodamaged.box = damagedsaucer;
        ufo2.box = saucer;
        ufo3.box = saucer;
        ufo3damaged.box = damagedsaucer;
        ufo4.box = Box{-0.09375f, 0.09375f, -0.03125f, 0.03125f, -0.0625f, 0.0625f};
        ufo4damaged.box = damagedsaucer;
        bigufo.box = Box{-0.25f, 0.25f, -0.0625f, 0.0625f, -0.125f, 0.125f};
        bigufodamaged.box = Box{-0.125f, 0.125f, -0.03125f, 0.03125f, -0.0625f, 0.0625f};
        bombmesh.box = Box{-0.0078125f, 0.0078125f, -0.015625f, 0.015625f, -0.0078125f, 0.0078125f};
        explodemesh.box = Box{-0.0625f, 0.0625f, -0.0625f, 0.0625f, -0.0625f, 0.0625f};
        missile.box = Box{-0.00390625f, 0.00390625f, -0.015625f, 0.015625f, -0.00390625f, 0.00390625f};
    }
    ~TestBoxes() {
        auto models = allmodels();
        for (std::size_t i = 0; i < models.size(); ++i) models[i]->box = saved[i];
    }
    TestBoxes(const TestBoxes&) = delete;
    TestBoxes& operator=(const TestBoxes&) = delete;

private:
    std::vector<Box> saved;
};

// The first n numbers of the random source from its starting state; the
// source is left at its start.
inline std::vector<int> firstdraws(int n) {
    resetgamerand();
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(gamerand());
    resetgamerand();
    return v;
}

// An enemy that stays where it is put: no sway, no descent, and a bomb gap
// no tick count reaches.
inline Enemy still(float x, float y, int hits = 1, Wavefront* damaged = nullptr) {
    Enemy e(x, y);
    e.swaycenter = x;
    e.swayamp = 0;
    e.swayspeed = 0;
    e.vy = 0;
    e.hits = hits;
    e.damaged = damaged;
    e.bombodds = 1;
    e.bombgap = 1 << 30;
    return e;
}

inline void ticks(int n) {
    for (int i = 0; i < n; ++i) physicsloop();
}

// Every simulation test starts from a fresh world on the test boxes and
// leaves a fresh world behind.
class World : public ::testing::Test {
protected:
    void SetUp() override { freshworld(); }
    void TearDown() override {
        freshworld();
        gamestate = statemenu;
    }

private:
    TestBoxes boxes;
};

}  // namespace simtest
