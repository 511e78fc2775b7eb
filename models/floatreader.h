// The models' number reader for floats, the game's own: the same text gives
// the same float on every system the game is built for, whatever its
// standard library has (or lacks) of std::from_chars for floats.
#pragma once

// Reads the float that text from from (up to end) begins with, as
// std::from_chars does in its general format: an optional '-', decimal
// digits with an optional point and at least one digit, an optional
// exponent ('e' or 'E', an optional sign, digits), or "inf", "infinity",
// "nan" or "nan(chars)" in any case. The value is the float nearest the
// text's exact number, ties to even. Returns where the number ends, with
// the value in *value; null, with *value untouched, when the text begins
// with no number or with one no float holds (beyond the largest float, or
// so near 0 that it rounds to 0).
const char* readfloat(const char* from, const char* end, float* value);
