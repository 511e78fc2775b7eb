// The plane hit is felt on the pad: every bomb and every ramming saucer asks
// the platform for one 150 ms rumble in the tick it hits; a missile's hit on
// a saucer and a bomb that misses ask for none.
#include <string>
#include <vector>

#include "tests/sim/simworld.h"

namespace {

using simtest::still;

// Where a bomb or a saucer must be to hit the plane at shipx 0.
constexpr float planey = -0.4f;

struct RumbleCase {
    const char* name;
    int bombs;     // bombs hitting the plane in the tick
    bool ram;      // a saucer ramming it
    bool missile;  // a missile hitting a saucer high above
    bool miss;     // a bomb falling past the plane
    std::vector<int> rumbles;
};

class Rumble : public simtest::World, public ::testing::WithParamInterface<RumbleCase> {};

TEST_P(Rumble, OneShortRumbleForEveryHitOnThePlane) {
    const RumbleCase c = GetParam();
    for (int i = 0; i < c.bombs; ++i) bombs.push_back(Bomb{0.0078125f * i, planey + 0.004f, 0, -0.004f});
    if (c.ram) enemies.push_back(still(0.03125f, planey + 0.03125f, 7));
    if (c.missile) {
        enemies.push_back(still(0, 0.25f));
        missiles.push_back(Missile{0, 0.25f, 0.006f, 0, 0});
    }
    if (c.miss) bombs.push_back(Bomb{0.5f, planey, 0, -0.004f});
    physicsloop();
    EXPECT_EQ(fake::rumbles, c.rumbles);
}

INSTANTIATE_TEST_SUITE_P(
    sim, Rumble,
    ::testing::Values(RumbleCase{"bomb", 1, false, false, false, {150}},
                      RumbleCase{"two_bombs", 2, false, false, false, {150, 150}},
                      RumbleCase{"ram", 0, true, false, false, {150}},
                      RumbleCase{"bomb_and_ram", 1, true, false, false, {150, 150}},
                      RumbleCase{"missile_on_a_saucer", 0, false, true, false, {}},
                      RumbleCase{"bomb_falling_past", 0, false, false, true, {}}),
    [](const ::testing::TestParamInfo<RumbleCase>& info) { return std::string(info.param.name); });

}  // namespace
