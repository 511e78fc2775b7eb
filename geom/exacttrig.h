// Sine and cosine rounded exactly: the double nearest the true value, so that
// the simulation's sway gives the same bits on every system and processor
// (the C libraries differ in the last bit of some four in a hundred sines).
// For the nearest double they agree with glibc's, which is exact too.
#pragma once

// sin x and cos x, rounded to the nearest double, for |x| below 800000
// (a saucer's phase reaches a few thousand in a whole game); beyond that the
// system's own, and NaN for what is not a number or infinite.
double exactsin(double x);
double exactcos(double x);
