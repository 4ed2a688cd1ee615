// Number helpers that every layer above the platform shares.
#pragma once

#include <string>

// The integer nearest to v, a value exactly halfway going to the even neighbour. Every real
// that becomes a pixel goes through it. Values beyond the int range saturate, NaN gives 0.
inline int Round(double v);
int RoundFar(double v);  // Round's way for every v, with nearbyint's call

inline int Round(double v) {
  // Within 2^30 of zero, adding and taking away 1.5 * 2^52 leaves v rounded to an integer as
  // nearbyint rounds it, without its call: the sum's last bit is a unit, and halves go to the
  // even one. NaN fails both tests.
  constexpr double shifter = 0x1.8p52;
  if (v > -0x1p30 && v < 0x1p30) return static_cast<int>((v + shifter) - shifter);
  return RoundFar(v);
}

// v in fixed-point notation with exactly `decimals` digits after the point (none and no point
// for 0), a minus sign when negative, padded on the left with blanks to at least `width`
// characters, at most 80 characters in all.
std::string FormatReal(double v, int width, int decimals);
