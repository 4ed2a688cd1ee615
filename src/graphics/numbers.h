// Number helpers that every layer above the platform shares.
#pragma once

#include <string>

// The integer nearest to v, a value exactly halfway going to the even neighbour. Every real
// that becomes a pixel goes through it. Values beyond the int range saturate, NaN gives 0.
int Round(double v);

// v in fixed-point notation with exactly `decimals` digits after the point (none and no point
// for 0), a minus sign when negative, padded on the left with blanks to at least `width`
// characters, at most 80 characters in all.
std::string FormatReal(double v, int width, int decimals);
