// The world's and the models' fingerprints: FNV-1a over the values laid out
// little-endian, field by field, so that padding and the machine's byte
// order play no part.
#include "sim/worldhash.h"

#include <cstring>
#include <vector>

#include "models/modeltable.h"
#include "sim/world.h"

namespace {

class Hasher {
public:
    void byte(std::uint8_t b) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void box(const Box& b) {
        f32(b.minx);
        f32(b.maxx);
        f32(b.miny);
        f32(b.maxy);
        f32(b.minz);
        f32(b.maxz);
    }
    // A model by its place in the table, so the hash does not hang on where
    // the models lie in memory; 255 for none, 254 for one not in the table.
    void model(const Wavefront* m) {
        if (m == nullptr) {
            byte(255);
            return;
        }
        const Wavefront* const* table = models();
        for (std::uint8_t i = 0; i < modelcount; ++i) {
            if (table[i] == m) {
                byte(i);
                return;
            }
        }
        byte(254);
    }
    // Each list starts with its length, so entries cannot slide from one
    // list into the next unseen.
    void count(std::size_t n) { u64(n); }

    static constexpr std::uint8_t modelcount = 13;
    static const Wavefront* const* models() {
        static const Wavefront* const table[modelcount] = {
            &planemesh, &ufo,    &ufodamaged,    &ufo2,        &ufo3,   &ufo3damaged, &ufo4,
            &ufo4damaged, &bombmesh, &bigufo, &bigufodamaged, &explodemesh, &missile};
        return table;
    }

    std::uint64_t h = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t worldhash() {
    Hasher h;
    h.u64(static_cast<std::uint64_t>(physicsactual));
    h.f32(theta);
    h.f32(shipx);
    h.f32(shipv);
    h.f32(shipa);
    h.f32(shipangle);
    h.i32(health);
    h.i32(lastspawn);
    h.i32(countsincemissile);
    h.u32(gamerandstate());
    h.count(missiles.size());
    for (const Missile& m : missiles) {
        h.f32(m.x);
        h.f32(m.y);
        h.f32(m.vy);
        h.f32(m.vx);
        h.f32(m.ay);
    }
    h.count(enemies.size());
    for (const Enemy& e : enemies) {
        h.f32(e.x);
        h.f32(e.y);
        h.f32(e.vy);
        h.f32(e.swayspeed);
        h.f32(e.swayamp);
        h.f32(e.swaycenter);
        h.f32(e.tiltphase);
        h.f32(e.lastbomb);
        h.i32(e.hits);
        h.model(e.model);
        h.i32(e.bombodds);
        h.i32(e.bombgap);
        h.model(e.damaged);
    }
    h.count(explosions.size());
    for (const Explosion& x : explosions) {
        h.f32(x.x);
        h.f32(x.y);
        h.i32(x.frames);
    }
    h.count(fallingenemies.size());
    for (const FallingEnemy& f : fallingenemies) {
        h.f32(f.x);
        h.f32(f.y);
        h.f32(f.z);
        h.f32(f.vx);
        h.f32(f.vy);
        h.f32(f.vz);
        h.f32(f.spin);
        h.model(f.model);
    }
    h.count(bombs.size());
    for (const Bomb& b : bombs) {
        h.f32(b.x);
        h.f32(b.y);
        h.f32(b.vx);
        h.f32(b.vy);
    }
    return h.h;
}

std::uint64_t modelsdigest() {
    Hasher h;
    const Wavefront* const* table = Hasher::models();
    for (std::uint8_t i = 0; i < Hasher::modelcount; ++i) h.box(table[i]->box);
    return h.h;
}
