// sin and exp against GCC's quad-precision library: the answer must be the double nearest the
// 113-bit value, for hard cases, for special values and for many random arguments; and each
// stage on its own must be right whenever it says it is sure.
#include "app/rounded_math.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace rounded_math_stages;

namespace {

std::string Hex(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// ---- The reference ----------------------------------------------------------------------------

// sinq and expq are within a few units of 2^-112 of the exact value; a value nearer than this
// to the midpoint of two doubles cannot tell which of them is nearer.
const __float128 referenceMargin = 0x1p-110;

struct Reference {
  bool decided;
  double nearest;
  double midpointDistance;  // relative to the value
};

Reference NearestDouble(__float128 q) {
  const double d = static_cast<double>(q);
  __float128 midUp, midDown;
  const __float128 beyondLargest = static_cast<__float128>(DBL_MAX) + 0x1p970;
  if (std::isinf(d)) {
    midDown = d > 0 ? beyondLargest : -HUGE_VALQ;
    midUp = d > 0 ? HUGE_VALQ : -beyondLargest;
  } else {
    const double up = std::nextafter(d, INFINITY), down = std::nextafter(d, -INFINITY);
    midUp = std::isinf(up) ? beyondLargest : (static_cast<__float128>(d) + up) / 2;
    midDown = std::isinf(down) ? -beyondLargest : (static_cast<__float128>(d) + down) / 2;
  }
  const __float128 room = fminq(q - midDown, midUp - q);
  const __float128 size = fabsq(q);
  return {room > referenceMargin * size, d, static_cast<double>(room / size)};
}

Reference SinReference(double x) { return NearestDouble(sinq(x)); }
Reference ExpReference(double x) { return NearestDouble(expq(x)); }

bool Same(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

struct Function {
  const char* name;
  double (*rounded)(double);
  bool (*quick)(double, double&);
  bool (*careful)(double, int, double&);
  Reference (*reference)(double);
};

const Function sinFunction = {"sin", RoundedSin, SinQuick, SinCareful, SinReference};
const Function expFunction = {"exp", RoundedExp, ExpQuick, ExpCareful, ExpReference};

// The quick stage's bound is 2^-90 of the result: nearer a midpoint than about that, it must
// hand over.
constexpr double quickMustDecline = 0x1p-92;

struct Tally {
  int checked = 0, undecided = 0, quickDeclined = 0;
};

// Every stage that says it is sure must give the reference's double; `everyLevel` also runs
// the 512- and 1024-bit stages, which only the rarest arguments ever reach.
void CheckArgument(const Function& f, double x, bool everyLevel, Tally& tally) {
  const Reference ref = f.reference(x);
  if (!ref.decided) {
    ++tally.undecided;
    return;
  }
  ++tally.checked;
  const std::string where = std::string(f.name) + "(" + Hex(x) + ")";
  EXPECT_PRED2(Same, f.rounded(x), ref.nearest) << where << ": " << Hex(f.rounded(x)) << " not " << Hex(ref.nearest);
  double result;
  if (f.quick(x, result)) {
    EXPECT_PRED2(Same, result, ref.nearest) << where << " quick: " << Hex(result);
    EXPECT_GE(ref.midpointDistance, quickMustDecline) << where << " quick was sure so near a midpoint";
  } else {
    ++tally.quickDeclined;
  }
  for (int limbs : carefulLimbs) {
    if (limbs > carefulLimbs[0] && !everyLevel) break;
    EXPECT_TRUE(f.careful(x, limbs, result)) << where << " careful " << limbs << " unsure";
    EXPECT_PRED2(Same, result, ref.nearest) << where << " careful " << limbs << ": " << Hex(result);
  }
}

}  // namespace

// ---- The constants ------------------------------------------------------------------------------

namespace {

// Fixed point with `fractionBits` bits after the point, as 32-bit words, least significant
// first, one word for the integer part.
struct Fixed {
  int fractionBits;
  std::vector<uint32_t> words;
};

Fixed FixedOne(int fractionBits) {
  Fixed f{fractionBits, std::vector<uint32_t>(fractionBits / 32 + 1, 0)};
  f.words.back() = 1;
  return f;
}

Fixed FixedZero(int fractionBits) { return {fractionBits, std::vector<uint32_t>(fractionBits / 32 + 1, 0)}; }

void DivideBy(Fixed& f, uint32_t d) {
  uint64_t rest = 0;
  for (size_t i = f.words.size(); i-- > 0;) {
    const uint64_t part = rest << 32 | f.words[i];
    f.words[i] = static_cast<uint32_t>(part / d);
    rest = part % d;
  }
}

void AddScaled(Fixed& sum, const Fixed& f, int64_t factor) {  // sum += factor f, staying >= 0
  const bool minus = factor < 0;
  const uint64_t k = static_cast<uint64_t>(minus ? -factor : factor);
  int64_t carry = 0;
  for (size_t i = 0; i < sum.words.size(); ++i) {
    const int64_t product = static_cast<int64_t>(f.words[i] * k);
    int64_t v = static_cast<int64_t>(sum.words[i]) + (minus ? -product : product) + carry;
    carry = v >> 32;  // arithmetic shift: floor division by 2^32
    sum.words[i] = static_cast<uint32_t>(v & 0xFFFFFFFF);
  }
}

bool AtLeast(const Fixed& a, const Fixed& b) {
  for (size_t i = a.words.size(); i-- > 0;)
    if (a.words[i] != b.words[i]) return a.words[i] > b.words[i];
  return true;
}

// arctan(1/q), or atanh(1/q) when hyperbolic, by their series.
Fixed InverseArctan(uint32_t q, bool hyperbolic, int fractionBits) {
  Fixed term = FixedOne(fractionBits), sum = FixedZero(fractionBits);
  DivideBy(term, q);
  for (uint32_t k = 0;; ++k) {
    Fixed part = term;
    DivideBy(part, 2 * k + 1);
    AddScaled(sum, part, hyperbolic || k % 2 == 0 ? 1 : -1);
    DivideBy(term, q * q);
    if (std::all_of(term.words.begin(), term.words.end(), [](uint32_t w) { return w == 0; })) break;
  }
  return sum;
}

// Bit i after the point (i = 1 is worth 1/2).
bool FractionBit(const Fixed& f, int i) {
  const int position = f.fractionBits - i;
  return (f.words[position / 32] >> (position % 32)) & 1;
}

void ExpectTableMatches(std::span<const uint64_t> table, const Fixed& value, const char* name) {
  for (size_t w = 0; w < table.size(); ++w) {
    uint64_t expected = 0;
    for (int b = 1; b <= 64; ++b) expected = expected << 1 | FractionBit(value, static_cast<int>(64 * w) + b);
    EXPECT_EQ(table[w], expected) << name << " word " << w;
  }
}

}  // namespace

// pi by Stormer's formula and ln 2 by a three-term one, neither what wrote the tables.
TEST(RoundedMath, ConstantTablesMatchPiAndLn2FromOtherFormulas) {
  const int bits = 64 * 40;
  Fixed quarterPi = FixedZero(bits);
  const struct { uint32_t q; int64_t factor; } machinLike[] = {{57, 44}, {239, 7}, {682, -12}, {12943, 24}};
  for (const auto& term : machinLike) AddScaled(quarterPi, InverseArctan(term.q, false, bits), term.factor);
  Fixed ln2 = FixedZero(bits);
  const struct { uint32_t q; int64_t factor; } logTerms[] = {{26, 18}, {4801, -2}, {8749, 8}};
  for (const auto& term : logTerms) AddScaled(ln2, InverseArctan(term.q, true, bits), term.factor);
  // 2/pi = (1/2) / (pi/4), one bit at a time
  Fixed twoOverPi = FixedZero(bits), rest = FixedOne(bits);
  DivideBy(rest, 2);
  for (int i = 1; i <= bits - 64; ++i) {
    AddScaled(rest, rest, 1);
    if (AtLeast(rest, quarterPi)) {
      AddScaled(rest, quarterPi, -1);
      const int position = bits - i;
      twoOverPi.words[position / 32] |= uint32_t{1} << (position % 32);
    }
  }
  ExpectTableMatches(QuarterPiBits(), quarterPi, "pi/4");
  ExpectTableMatches(Ln2Bits(), ln2, "ln 2");
  ExpectTableMatches(TwoOverPiBits(), twoOverPi, "2/pi");
}

// ---- Special and hard cases ------------------------------------------------------------------

TEST(RoundedMath, SpecialValues) {
  const double nan = std::nan(""), inf = INFINITY;
  const struct {
    double (*function)(double);
    double x, expected;
  } cases[] = {
      {RoundedSin, 0.0, 0.0},   {RoundedSin, -0.0, -0.0},   {RoundedSin, inf, nan},
      {RoundedSin, -inf, nan},  {RoundedSin, nan, nan},     {RoundedSin, 0x1p-1074, 0x1p-1074},
      {RoundedSin, -0x1p-1022, -0x1p-1022},
      {RoundedExp, 0.0, 1.0},   {RoundedExp, -0.0, 1.0},    {RoundedExp, inf, inf},
      {RoundedExp, -inf, 0.0},  {RoundedExp, nan, nan},     {RoundedExp, 710.0, inf},
      {RoundedExp, -746.0, 0.0}, {RoundedExp, DBL_MAX, inf}, {RoundedExp, -DBL_MAX, 0.0},
      {RoundedExp, 0x1p-1074, 1.0},
  };
  for (const auto& c : cases)
    EXPECT_PRED2(Same, c.function(c.x), c.expected) << (c.function == RoundedSin ? "sin(" : "exp(") << Hex(c.x) << ")";
}

// Arguments whose result lies within 2^-48 of an ulp of a midpoint, too near for the quick
// stage, but not for the reference: sin x = x - x^3/6 + ... crosses midpoints slowly for small
// x, and exp x = 1 + x + x^2/2 + ... straddles 1 +- half an ulp near 2^-53; the doubles nearest
// multiples of pi/2 (the last the nearest of all, within 2^-61); the edges of exp's range.
TEST(RoundedMath, HardCases) {
  const double sinCases[] = {
      0x1.7137449123ef6p-26, 0x1.8db9cb7511e9ep-25, 0x1.30c7efbee12aep-24, 0x1.b3763ec73f6f6p-23,
      0x1.71b22e0deba0ap-22, 0x1.921fb54442d18p+0,  0x1.921fb54442d18p+1,  0x1.921fb54442d18p+2,
      0x1.2d97c7f3321d2p+2,  0x1.5fdbbe9bba775p+3,  0x1.6a09e667f3bcdp-1,  0x1.921fb54442d19p-1,
      0x1.921fb54442d18p-1,  6381956970095103.0 * 0x1p797, 0x1p1023, DBL_MAX, 0x1p-26,
      3.0, 22.0, 355.0, 1e22, 0x1.0p+20, 0x1.fffffffffffffp+19,
  };
  const double expCases[] = {
      0x1p-53, 0x1.fffffffffffffp-54, -0x1p-54, -0x1.0000000000001p-54, 0x1p-54, 1.0, -1.0,
      0.5, 0x1.62e42fefa39efp-1, 0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9,
      -0x1.74910d52d3051p+9, -0x1.74910d52d3052p+9, -0x1.6232bdd7abcd2p+9, -0x1.6232bdd7abcd3p+9,
      -708.0, -709.0, -744.0, -745.0, 709.0, 100.0, -100.0, 0x1.62e42fefa39efp+4,
  };
  for (const auto& [function, cases] : {std::pair{&sinFunction, std::vector(std::begin(sinCases), std::end(sinCases))},
                                        std::pair{&expFunction, std::vector(std::begin(expCases), std::end(expCases))}}) {
    for (double x : cases)
      for (double signed_x : {x, -x}) {
        Tally tally;
        CheckArgument(*function, signed_x, true, tally);
        EXPECT_EQ(tally.checked, 1) << function->name << "(" << Hex(signed_x) << ") is too hard for the reference";
      }
  }
  // The first cases of each table are the ones the quick stage must hand over.
  double result;
  for (double x : {sinCases[0], sinCases[1], sinCases[2], sinCases[3], sinCases[4]})
    EXPECT_FALSE(SinQuick(x, result)) << "sin(" << Hex(x) << ")";
  for (double x : {expCases[0], expCases[1], expCases[2], expCases[3]})
    EXPECT_FALSE(ExpQuick(x, result)) << "exp(" << Hex(x) << ")";
}

// ---- Random arguments ------------------------------------------------------------------------

namespace {

std::mt19937_64 randomBits(20240519);

double RandomBetween(double low, double high) {
  return low + (high - low) * std::uniform_real_distribution<double>(0, 1)(randomBits);
}

// Uniform in the exponent: m 2^e with m in [1, 2), e in [low, high).
double RandomLogUniform(int low, int high) {
  const int e = std::uniform_int_distribution<int>(low, high - 1)(randomBits);
  return std::ldexp(RandomBetween(1, 2), e);
}

double RandomSign(double x) { return randomBits() & 1 ? -x : x; }

double RandomFiniteBits() {
  for (;;) {
    const double x = std::bit_cast<double>(randomBits());
    if (std::isfinite(x)) return x;
  }
}

// A few ulps from the double nearest k c.
double NearMultiple(__float128 c, double kLow, double kHigh) {
  const double k = std::floor(RandomBetween(kLow, kHigh));
  double x = static_cast<double>(k * c);
  for (int steps = std::uniform_int_distribution<int>(-3, 3)(randomBits); steps != 0; steps -= steps > 0 ? 1 : -1)
    x = std::nextafter(x, steps > 0 ? INFINITY : -INFINITY);
  return x;
}

struct ArgumentClass {
  const char* name;
  double (*make)();
};

void CheckClasses(const Function& f, const std::vector<ArgumentClass>& classes, int perClass) {
  for (const ArgumentClass& c : classes) {
    Tally tally;
    for (int i = 0; i < perClass; ++i) CheckArgument(f, c.make(), i % 8 == 0, tally);
    // Random arguments are never that near a midpoint; when they are, the reference is wrong.
    EXPECT_LE(tally.undecided, 1) << f.name << " " << c.name;
    EXPECT_GE(tally.checked, perClass - 1) << f.name << " " << c.name;
    ::testing::Test::RecordProperty(std::string(f.name) + "_" + c.name + "_quick_declined", tally.quickDeclined);
  }
}

}  // namespace

TEST(RoundedMath, RandomSinArguments) {
  const std::vector<ArgumentClass> classes = {
      {"small", [] { return RandomSign(RandomLogUniform(-30, 0)); }},
      {"moderate", [] { return RandomSign(RandomBetween(1, 0x1p20)); }},
      {"near_half_pi_multiples", [] { return RandomSign(NearMultiple(acosq(0), 1, 0x1p20)); }},
      {"near_large_multiples", [] { return RandomSign(NearMultiple(acosq(0), 0x1p20, 0x1p45)); }},
      {"huge", [] { return RandomSign(RandomLogUniform(20, 1024)); }},
      {"subnormal_and_tiny", [] { return RandomSign(RandomLogUniform(-1074, -20)); }},
      {"any_bits", RandomFiniteBits},
  };
  CheckClasses(sinFunction, classes, 3000);
}

TEST(RoundedMath, RandomExpArguments) {
  const std::vector<ArgumentClass> classes = {
      {"near_zero", [] { return RandomSign(RandomLogUniform(-56, -8)); }},
      {"ordinary", [] { return RandomBetween(-40, 40); }},
      {"whole_range", [] { return RandomBetween(-746, 710); }},
      {"subnormal_results", [] { return RandomBetween(-745.2, -708.3); }},
      {"overflow_edge", [] { return RandomBetween(709.7, 709.8); }},
      {"near_ln2_multiples", [] { return RandomSign(NearMultiple(logq(2), 1, 1075)); }},
      {"any_bits", [] { return RandomSign(std::fmod(std::fabs(RandomFiniteBits()), 760.0)); }},
  };
  CheckClasses(expFunction, classes, 3000);
}
