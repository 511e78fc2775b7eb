// Improved 3D gradient noise (Perlin, 2002), computed exactly as its published
// reference computes it, and the colour map that turns a direction into a sky
// colour between pale and deep blue.
#pragma once

#include "geom/triangle.h"

// The published permutation of 0..255, in its published order.
extern const int permutation[256];
// The permutation twice over, so p[k + 1] stays in bounds for every k that
// pnoise forms; all zero until init has run, read-only afterwards.
extern int p[512];

// Fills p from the permutation; calling it again writes the same values.
void init();
// The noise at (x, y, z); repeats every 256 units along each axis. Needs init.
double pnoise(double x, double y, double z);

// The three steps of pnoise, defined here so it can inline them: it calls
// them a dozen times per point, 745,464 points while the sky is painted.

// The quintic ease curve 6t^5 - 15t^4 + 10t^3.
inline double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// a + t * (b - a): the weight comes first.
inline double lerp(double t, double a, double b) { return a + t * (b - a); }

// The dot product of (x, y, z) with one of twelve edge directions picked by
// the low four bits of hash: the first term is x if h < 8, else y; the second
// is y if h < 4, else x for h 12 and 14, else z; bit 0 of h negates the first
// term and bit 1 the second. Done by table rather than by branches, which the
// random hashes would mispredict half the time; negating is multiplying by
// -1, exactly, so every value is the same.
inline double grad(int hash, double x, double y, double z) {
    static constexpr unsigned char first[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr unsigned char second[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};
    static constexpr double sign[4] = {1, -1, 1, -1};
    const int h = hash & 15;
    const double at[3] = {x, y, z};
    return sign[h & 1] * at[first[h]] + sign[(h >> 1) & 1] * at[second[h]];
}

// The sky colour for the direction (x, y, z): blue always 255, red and green
// lower where the noise is higher. Needs init.
Color procmap(float x, float y, float z);
