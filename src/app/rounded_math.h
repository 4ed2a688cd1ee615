// sin and exp rounded correctly: the double nearest the exact value, for every double. The
// page's C library and the native one differ in sin's last place here and there; these give
// the window, the replay and the page the same starting shapes.
#pragma once

#include <cstdint>
#include <span>

double RoundedSin(double x);
double RoundedExp(double x);

// The stages on their own, for checking each. A quick estimate in double-double arithmetic
// answers almost always; where the exact value may lie too near the midpoint of two doubles
// for its error bound to tell which one is nearer, it declines, and a fixed-point evaluation
// with `limbs` 64-bit words of fraction takes over, with more words until one is sure. Each
// stage leaves its rounding in `result` and says whether that is certain to be the nearest.
namespace rounded_math_stages {
constexpr int carefulLimbs[] = {4, 8, 16};
bool SinQuick(double x, double& result);
bool ExpQuick(double x, double& result);
bool SinCareful(double x, int limbs, double& result);
bool ExpCareful(double x, int limbs, double& result);
// The bits after the binary point of 2/pi, pi/4 and ln 2, 64 to a word.
std::span<const uint64_t> TwoOverPiBits();
std::span<const uint64_t> QuarterPiBits();
std::span<const uint64_t> Ln2Bits();
}  // namespace rounded_math_stages
