// Improved gradient noise and the sky's colour map. The noise follows the
// reference step for step (same hashing, gradients, fade and order of
// interpolation) in double precision, so every value matches it exactly.
#include "backdrop/noise.h"

#include <cmath>

const int permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
    140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
    247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
    57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
    74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
    65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
    200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
    52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
    218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
    81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
    184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
};

int p[512];

namespace {

// The two ends of the sky's colour ramp: pale at t = 0, deep blue at t = 1.
constexpr float white[3] = {1.0f, 1.0f, 1.0f};
constexpr float blue[3] = {0.0f, 0.0f, 1.0f};

// The cell index along one axis: the floor's two's-complement low byte, so
// floor(-0.5) = -1 gives 255 and the noise repeats every 256 units.
int cell(double x) { return static_cast<int>(std::floor(x)) & 255; }

}  // namespace

void init() {
    for (int i = 0; i < 256; ++i) p[i] = p[i + 256] = permutation[i];
}

double pnoise(double x, double y, double z) {
    const int X = cell(x), Y = cell(y), Z = cell(z);
    x -= std::floor(x);
    y -= std::floor(y);
    z -= std::floor(z);
    const double u = fade(x), v = fade(y), w = fade(z);
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return lerp(w,
                lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                     lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
                lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                     lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

Color procmap(float x, float y, float z) {
    // Sampled at twice the unit sphere's scale, shifted half a cell along x.
    const double n = pnoise(2.0 * x + 0.5, 2.0 * y, 2.0 * z);
    // Noise in [-1, 1] gives t in [1/3, 1], each step rounded to single precision.
    float t = static_cast<float>(n * 0.5 + 1);
    t = static_cast<float>(t / 1.5);
    float mix[3];
    for (int k = 0; k < 3; ++k) mix[k] = t * blue[k] + (1 - t) * white[k];
    return Color(mix[0], mix[1], mix[2]);
}
