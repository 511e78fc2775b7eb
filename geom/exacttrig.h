// Sine and cosine rounded exactly: the double nearest the true value, so that
// the simulation's sway gives the same bits on every system and processor
// (the C libraries differ in the last bit of some four in a hundred sines).
#pragma once

// sin x and cos x rounded to the nearest double, for every finite x, the
// sign of a zero sine kept; NaN for what is not a number or infinite. The
// tests hold them to quadruple precision over every float of windows across
// the whole range, random floats and doubles, the sway's phase from any
// clock, and the floats and doubles nearest multiples of pi/2. A value
// within 2^-240 of a midpoint between two doubles would be rounded by its
// first 256 bits; no sine or cosine of a double is known to lie that close.
double exactsin(double x);
double exactcos(double x);

// The same values by the careful route alone, 256-bit fixed point, which
// the two above take only near a multiple of pi/2 or where their quick
// result lies too close to a rounding boundary to be sure of. For the tests,
// which check it on its own; some fourteen times slower.
double exactsincareful(double x);
double exactcoscareful(double x);
