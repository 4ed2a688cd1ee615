// Correct rounding by Ziv's strategy: an estimate with a proven error bound is rounded only
// when the whole interval it allows rounds to one double; otherwise the estimate is made again
// with more bits. Every step is an IEEE operation on doubles or integer arithmetic, compiled
// without contraction, so the answers are the same in every build.
#include "app/rounded_math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// tools/make_math_tables.py writes these; the tests compute them again from other formulas.
constexpr uint64_t twoOverPiBits[34] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041,
    0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0, 0x06492EEA09D1921C,
    0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41,
    0x3991D639835339F4, 0x9C845F8BBDF9283B, 0x1FF897FFDE05980F,
    0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D,
    0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08,
    0x56033046FC7B6BAB, 0xF0CFBC209AF4361D, 0xA9E391615EE61B08,
    0x6599855F14A06840, 0x8DFFD8804D732731, 0x06061556CA73A8C9,
    0x60E27BC08C6B47C4, 0x19C367CDDCE8092A, 0x8359C4768B961CA6,
    0xDDAF44D15719053E, 0xA5FF07053F7E33E8, 0x32C2DE4F98327DBB,
    0xC33D26EF6B1E5EF8, 0x9F3A1F35CAF27F1D, 0x87F121907C7C246A,
    0xFA6ED5772D30433B,
};
constexpr uint64_t quarterPiBits[17] = {
    0xC90FDAA22168C234, 0xC4C6628B80DC1CD1, 0x29024E088A67CC74,
    0x020BBEA63B139B22, 0x514A08798E3404DD, 0xEF9519B3CD3A431B,
    0x302B0A6DF25F1437, 0x4FE1356D6D51C245, 0xE485B576625E7EC6,
    0xF44C42E9A637ED6B, 0x0BFF5CB6F406B7ED, 0xEE386BFB5A899FA5,
    0xAE9F24117C4B1FE6, 0x49286651ECE45B3D, 0xC2007CB8A163BF05,
    0x98DA48361C55D39A, 0x69163FA8FD24CF5F,
};
constexpr uint64_t ln2Bits[17] = {
    0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D,
    0x8A0D175B8BAAFA2B, 0xE7B876206DEBAC98, 0x559552FB4AFA1B10,
    0xED2EAE35C1382144, 0x27573B291169B825, 0x3E96CA16224AE8C5,
    0x1ACBDA11317C387E, 0xB9EA9BC3B136603B, 0x256FA0EC7657F74B,
    0x72CE87B19D6548CA, 0xF5DFA6BD38303248, 0x655FA1872F20E3A2,
    0xDA2D97C50F3FD5C6, 0x07F4CA11FB5BFB90,
};

constexpr int maxLimbs = 16;
// The reduction of the largest doubles reads 2/pi up to word 15 + limbs + 1.
static_assert(std::size(twoOverPiBits) >= 15 + maxLimbs + 2);
static_assert(std::size(quarterPiBits) >= maxLimbs && std::size(ln2Bits) >= maxLimbs);

constexpr double infinity = std::numeric_limits<double>::infinity();

// std::bit_cast, which the page's C++ library does not have yet.
template <class To, class From>
constexpr To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

// 2^e for a normal result, -1022 <= e <= 1023.
constexpr double Pow2(int e) { return BitCast<double>(static_cast<uint64_t>(e + 1023) << 52); }

double Abs(double x) { return BitCast<double>(BitCast<uint64_t>(x) & ~(uint64_t{1} << 63)); }

// The nearest integer to v, ties to even, for 0 <= v < 2^53 (above 2^52 every double is one).
double NearestInteger(double v) { return v < 0x1p52 ? (v + 0x1p52) - 0x1p52 : v; }

// ---- Constants as doubles, cut from the tables ----------------------------------------------

constexpr bool TableBit(const uint64_t* words, int position) {  // position 1: the first bit after the point
  return (words[(position - 1) / 64] >> (63 - (position - 1) % 64)) & 1;
}

struct Chunk {
  double value;
  int end;  // the position after its last bit
};

// The 53 bits of a table from its first set bit at or after `position`, truncated: consecutive
// chunks add up to the constant, each exactly a double.
constexpr Chunk TableChunk(const uint64_t* words, int position) {
  while (!TableBit(words, position)) ++position;
  uint64_t bits = 0;
  for (int i = 0; i < 53; ++i) bits = bits << 1 | TableBit(words, position + i);
  return {static_cast<double>(bits) * Pow2(-(position + 52)), position + 53};
}

constexpr Chunk quarterPi1 = TableChunk(quarterPiBits, 1);
constexpr Chunk quarterPi2 = TableChunk(quarterPiBits, quarterPi1.end);
constexpr Chunk quarterPi3 = TableChunk(quarterPiBits, quarterPi2.end);
// pi/2 = halfPi1 + halfPi2 + halfPi3 + less than 2^-155.
constexpr double halfPi1 = 2 * quarterPi1.value;
constexpr double halfPi2 = 2 * quarterPi2.value;
constexpr double halfPi3 = 2 * quarterPi3.value;
constexpr Chunk ln2Chunk1 = TableChunk(ln2Bits, 1);
constexpr Chunk ln2Chunk2 = TableChunk(ln2Bits, ln2Chunk1.end);
constexpr Chunk ln2Chunk3 = TableChunk(ln2Bits, ln2Chunk2.end);
// ln 2 = ln2Part1 + ln2Part2 + ln2Part3 + less than 2^-158.
constexpr double ln2Part1 = ln2Chunk1.value;
constexpr double ln2Part2 = ln2Chunk2.value;
constexpr double ln2Part3 = ln2Chunk3.value;
// Only for guessing the multiple to take away; the reductions are exact whatever it is.
constexpr double twoOverPi = TableChunk(twoOverPiBits, 1).value;
constexpr double invLn2 = 1 / ln2Part1;

// The quick stage's own error, relative to its result: the series and the double-double
// operations add up to below 2^-99; the bound leaves a wide margin.
constexpr double quickError = 0x1p-90;
// Below this |x| is reduced no further: sin's series converges fast enough on [0, pi/4).
constexpr double quarterPiBelow = 0.785;

// ---- Answers without evaluation --------------------------------------------------------------

bool SinAtOnce(double x, double& result) {
  const double ax = Abs(x);
  if (!(ax < infinity)) {  // infinities and NaN
    result = x - x;
    return true;
  }
  // sin x = x (1 - x^2/6 + ...): below 2^-26 the relative change is under 2^-54.5, less than
  // half the gap to either neighbour of x (zero and the subnormals included).
  if (ax < 0x1p-26) {
    result = x;
    return true;
  }
  return false;
}

bool ExpAtOnce(double x, double& result) {
  if (x != x) {
    result = x + x;
    return true;
  }
  if (x > 710) {  // ln(largest double) = 709.78...
    result = infinity;
    return true;
  }
  if (x < -746) {  // below ln(2^-1075) = -745.13...: nearer zero than the smallest subnormal
    result = 0;
    return true;
  }
  // Within 2^-54 of 0, exp x lies nearer 1 than the midpoints 1 - 2^-54 and 1 + 2^-53.
  if (Abs(x) < 0x1p-54) {
    result = 1;
    return true;
  }
  return false;
}

// ---- Double-double arithmetic: hi + lo with |lo| at most half an ulp of hi ------------------
// Dekker's and Knuth's exact sums and products, and the additions, products and quotients
// whose relative errors are at most 3u^2, 7u^2 and 3.5u^2 (u = 2^-53) without a fused
// multiply-add.

struct DD {
  double hi, lo;
};

DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DD FastTwoSum(double a, double b) {  // |a| >= |b|
  const double s = a + b;
  return {s, b - (s - a)};
}

DD Split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

DD TwoProduct(double a, double b) {
  const double p = a * b;
  const DD x = Split(a), y = Split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DD Negate(DD x) { return {-x.hi, -x.lo}; }

DD Add(DD x, DD y) {
  const DD s = TwoSum(x.hi, y.hi);
  const DD t = TwoSum(x.lo, y.lo);
  const DD v = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(v.hi, t.lo + v.lo);
}

DD Add(DD x, double y) {
  const DD s = TwoSum(x.hi, y);
  return FastTwoSum(s.hi, x.lo + s.lo);
}

DD Multiply(DD x, DD y) {
  const DD c = TwoProduct(x.hi, y.hi);
  return FastTwoSum(c.hi, c.lo + (x.hi * y.lo + x.lo * y.hi));
}

DD Divide(DD x, double y) {
  const double q = x.hi / y;
  const DD p = TwoProduct(q, y);
  const double d = ((x.hi - p.hi) - p.lo) + x.lo;
  return FastTwoSum(q, d / y);
}

// Taylor series of sin r, cos r (|r| <= pi/4) and exp r (|r| <= ln 2 / 2), summed until a term
// falls below 2^-110 of the sum; what is left is smaller still.
DD SinSeries(DD r) {
  const DD r2 = Multiply(r, r);
  DD term = r, sum = r;
  for (int i = 1; i < 40; ++i) {
    term = Divide(Multiply(term, r2), (2.0 * i) * (2.0 * i + 1));
    if (Abs(term.hi) <= 0x1p-110 * Abs(sum.hi)) break;
    sum = Add(sum, i % 2 ? Negate(term) : term);
  }
  return sum;
}

DD CosSeries(DD r) {
  const DD r2 = Multiply(r, r);
  DD term = {1, 0}, sum = {1, 0};
  for (int i = 1; i < 40; ++i) {
    term = Divide(Multiply(term, r2), (2.0 * i - 1) * (2.0 * i));
    if (Abs(term.hi) <= 0x1p-110) break;
    sum = Add(sum, i % 2 ? Negate(term) : term);
  }
  return sum;
}

DD ExpSeries(DD r) {
  DD term = {1, 0}, sum = {1, 0};
  for (int i = 1; i < 60; ++i) {
    term = Divide(Multiply(term, r), i);
    if (Abs(term.hi) <= 0x1p-110) break;
    sum = Add(sum, term);
  }
  return sum;
}

// The double nearest every real within err of y, if one double is: the interval must reach
// no midpoint between neighbours. |y| must be at least 2^-960, and err at least 2^-104 |y| so
// that the rounding of the test itself cannot mislead it.
bool RoundWithin(DD y, double err, double& result) {
  const double u = y.hi + y.lo;
  const double e = y.lo - (u - y.hi);  // y == u + e exactly
  if (u == 0) return false;
  const uint64_t bits = BitCast<uint64_t>(u) & ~(uint64_t{1} << 63);
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  // Half the gaps to the neighbours: half an ulp, but towards zero a quarter at a power of two.
  const bool powerOfTwo = (bits & ((uint64_t{1} << 52) - 1)) == 0;
  const double away = Pow2(exponent - 53), towards = powerOfTwo ? away / 2 : away;
  const double outwards = u > 0 ? e : -e;
  if (!(outwards + 2 * err < away && 2 * err - outwards < towards)) return false;
  result = u;
  return true;
}

// y 2^k rounded, y in [1/2, 2), err the bound on y's error.
bool ScaleWithin(DD y, double err, int k, double& result) {
  const int exponent = y.hi >= 1 ? 0 : -1;
  if (k + exponent >= -1021) {
    double u;
    if (!RoundWithin(y, err, u)) return false;
    // Exact, or beyond the largest double when it should be.
    result = k > 1023 ? u * Pow2(1023) * Pow2(k - 1023) : u * Pow2(k);
    return true;
  }
  // Below 2^-1021 the doubles are the multiples of 2^-1074: round y 2^(k+1074) to an integer.
  const double scale = Pow2(k + 1074);
  const double zh = y.hi * scale, zl = y.lo * scale;
  double n = NearestInteger(zh);
  double f = (zh - n) + zl;  // zh - n is exact; f is out by at most 2^-53 of itself
  if (f > 0.5 || f < -0.5) {  // zh was a half-integer, and zl pulls away from n
    n += f > 0 ? 1 : -1;
    f += f > 0 ? -1 : 1;
  }
  if (!(Abs(f) + 0x1p-52 + 2 * err * scale < 0.5)) return false;
  result = BitCast<double>(static_cast<uint64_t>(n));
  return true;
}

// ---- Fixed point of many words ---------------------------------------------------------------
// limb[0] is the integer part, limb[1..n] the fraction, most significant first. Results are
// truncated, each out by less than one unit of the last word.

struct Wide {
  uint64_t limb[maxLimbs + 1];
};

using Product = unsigned __int128;

Wide FromTable(const uint64_t* words, int n) {
  Wide w = {};
  for (int i = 1; i <= n; ++i) w.limb[i] = words[i - 1];
  return w;
}

// Exact for 0 <= a < 2^64 whose last bit is worth at least 2^-64n.
Wide FromDouble(double a, int n) {
  Wide w = {};
  const uint64_t bits = BitCast<uint64_t>(a);
  const int field = static_cast<int>(bits >> 52);
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (field ? uint64_t{1} << 52 : 0);
  // a = mantissa 2^(shift - 64n), with bit 0 of limb n worth 2^-64n
  const int shift = (field ? field : 1) - 1075 + 64 * n;
  const int limb = n - shift / 64, bit = shift % 64;
  w.limb[limb] = mantissa << bit;
  if (bit > 0 && limb > 0) w.limb[limb - 1] = mantissa >> (64 - bit);
  return w;
}

bool IsZero(const Wide& a, int n) {
  for (int i = 0; i <= n; ++i)
    if (a.limb[i] != 0) return false;
  return true;
}

int Compare(const Wide& a, const Wide& b, int n) {
  for (int i = 0; i <= n; ++i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

void AddTo(Wide& a, const Wide& b, int n) {
  uint64_t carry = 0;
  for (int i = n; i >= 0; --i) {
    const Product s = Product{a.limb[i]} + b.limb[i] + carry;
    a.limb[i] = static_cast<uint64_t>(s);
    carry = static_cast<uint64_t>(s >> 64);
  }
}

void SubtractFrom(Wide& a, const Wide& b, int n) {  // a >= b
  uint64_t borrow = 0;
  for (int i = n; i >= 0; --i) {
    const uint64_t d = a.limb[i] - b.limb[i] - borrow;
    borrow = (a.limb[i] < b.limb[i]) || (a.limb[i] == b.limb[i] && borrow) ? 1 : 0;
    a.limb[i] = d;
  }
}

Wide Units(uint64_t count, int n) {  // count units of the last word
  Wide w = {};
  w.limb[n] = count;
  return w;
}

Wide Multiply(const Wide& a, const Wide& b, int n) {
  // The whole product, least significant word first, then its words from 2^0 down to 2^-64n.
  uint64_t p[2 * (maxLimbs + 1)] = {};
  for (int i = 0; i <= n; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j <= n; ++j) {
      const Product t = Product{a.limb[n - i]} * b.limb[n - j] + p[i + j] + carry;
      p[i + j] = static_cast<uint64_t>(t);
      carry = static_cast<uint64_t>(t >> 64);
    }
    p[i + n + 1] = carry;
  }
  Wide w;
  for (int t = 0; t <= n; ++t) w.limb[t] = p[2 * n - t];
  return w;
}

void MultiplySmall(Wide& a, uint64_t k, int n) {
  uint64_t carry = 0;
  for (int i = n; i >= 0; --i) {
    const Product t = Product{a.limb[i]} * k + carry;
    a.limb[i] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
}

// By halves of 32 bits, so that no division wider than 64 bits is needed.
void DivideSmall(Wide& a, uint32_t d, int n) {
  uint64_t rest = 0;
  for (int i = 0; i <= n; ++i) {
    uint64_t quotient = 0;
    for (int half = 1; half >= 0; --half) {
      const uint64_t part = rest << 32 | ((a.limb[i] >> (32 * half)) & 0xFFFFFFFF);
      quotient = quotient << 32 | part / d;
      rest = part % d;
    }
    a.limb[i] = quotient;
  }
}

// The nearest double to top 2^(exponent-63), plus a little more when sticky; top's leading bit
// set. Subnormal results keep the bits down to 2^-1074; beyond the largest double is infinite.
double RoundBits(uint64_t top, bool sticky, int exponent) {
  if (exponent > 1023) return infinity;
  int drop = 11;  // bits of top below the result's last place
  if (exponent < -1022) drop += -1022 - exponent;
  if (drop > 64) return 0;  // below 2^-1075
  uint64_t kept = drop == 64 ? 0 : top >> drop;
  const uint64_t half = uint64_t{1} << (drop - 1);
  const uint64_t rest = top & (half | (half - 1));
  if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
  if (exponent < -1022) return BitCast<double>(kept);  // 2^52 is the smallest normal
  if (kept == uint64_t{1} << 53) {
    kept >>= 1;
    if (++exponent > 1023) return infinity;
  }
  return BitCast<double>(static_cast<uint64_t>(exponent + 1023) << 52 |
                               (kept & ((uint64_t{1} << 52) - 1)));
}

// The nearest double to v 2^scale.
double RoundWide(const Wide& v, int n, int scale) {
  int t = 0;
  while (t <= n && v.limb[t] == 0) ++t;
  if (t > n) return 0;
  const int lead = 63 - std::countl_zero(v.limb[t]);
  uint64_t top = v.limb[t] << (63 - lead);
  const uint64_t next = t < n ? v.limb[t + 1] : 0;
  bool sticky;
  if (lead < 63) {
    top |= next >> (lead + 1);
    sticky = (next << (63 - lead)) != 0;
  } else {
    sticky = next != 0;
  }
  for (int i = t + 2; i <= n; ++i) sticky = sticky || v.limb[i] != 0;
  return RoundBits(top, sticky, lead - 64 * t + scale);
}

// Whether v 2^scale, give or take the error bound, rounds to one double; the rounding of v
// itself in `result` either way.
bool RoundWideWithin(const Wide& v, uint64_t error, int n, int scale, double& result) {
  result = RoundWide(v, n, scale);
  const Wide e = Units(error, n);
  if (Compare(v, e, n) <= 0) return false;
  Wide low = v, high = v;
  SubtractFrom(low, e, n);
  AddTo(high, e, n);
  return BitCast<uint64_t>(RoundWide(low, n, scale)) ==
         BitCast<uint64_t>(RoundWide(high, n, scale));
}

// Bound on the careful stages' error, in units of their last word: the reduction's and the
// series' truncations, a few units each over at most a few hundred terms, and for exp up to
// 1077 times the truncation of ln 2.
constexpr uint64_t carefulError = uint64_t{1} << 14;

// ---- Reduction by multiples of pi/2 (Payne and Hanek) ----------------------------------------

struct Reduced {
  int quadrant;   // x 2/pi = 4j + quadrant + fraction, or 4j + quadrant - fraction if negative
  bool negative;
  Wide fraction;  // at most 1/2, to n words, short of the truth by less than 1.01 units
};

// x = m 2^e. Bits of 2/pi above 2^-(e-1) give multiples of 4 and are skipped; from there a
// window of n + 2 words holds every bit that reaches the fraction's n words.
Reduced ReduceByHalfPi(double x, int n) {
  const uint64_t bits = BitCast<uint64_t>(x);
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | uint64_t{1} << 52;  // x > 0.78
  const int e = static_cast<int>(bits >> 52) - 1075;
  const int first = e - 1 > 1 ? e - 1 : 1;
  const int word = (first - 1) / 64;
  const int length = n + 2;
  // m times the window, least significant word first
  uint64_t p[maxLimbs + 3] = {};
  uint64_t carry = 0;
  for (int u = 0; u < length; ++u) {
    const Product t = Product{m} * twoOverPiBits[word + length - 1 - u] + carry;
    p[u] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
  p[length] = carry;
  // 64 bits of the product from bit `at` up; nothing lies beyond its length + 1 words
  auto bitsAt = [&p, length](int at) {
    const int w = at / 64, b = at % 64;
    const uint64_t low = w <= length ? p[w] >> b : 0;
    const uint64_t high = b > 0 && w + 1 <= length ? p[w + 1] << (64 - b) : 0;
    return low | high;
  };
  const int point = 64 * (word + length) - e;  // the product is x 2/pi times 2^point
  Reduced r = {static_cast<int>(bitsAt(point) & 3), false, {}};
  for (int t = 1; t <= n; ++t) r.fraction.limb[t] = bitsAt(point - 64 * t);
  if (r.fraction.limb[1] >> 63) {  // at least 1/2: the next multiple is nearer
    uint64_t carry = 1;  // 1 - fraction: the words' two's complement
    for (int t = n; t >= 1; --t) {
      r.fraction.limb[t] = ~r.fraction.limb[t] + carry;
      carry = carry && r.fraction.limb[t] == 0;
    }
    r.quadrant = (r.quadrant + 1) & 3;
    r.negative = true;
  }
  return r;
}

// The fraction as a double-double, out by less than 2^-105 of itself.
DD WideFractionToDD(const Wide& f, int n) {
  int t = 1;
  while (t <= n && f.limb[t] == 0) ++t;
  if (t > n) return {0, 0};
  const int lead = std::countl_zero(f.limb[t]);
  const uint64_t top = f.limb[t] << lead | (lead && t < n ? f.limb[t + 1] >> (64 - lead) : 0);
  const uint64_t second = t < n ? f.limb[t + 1] << lead | (lead && t + 1 < n ? f.limb[t + 2] >> (64 - lead) : 0) : 0;
  // top's leading bit is worth 2^-(64(t-1) + lead + 1)
  const int exponent = -(64 * (t - 1) + lead + 1);
  const double hi = static_cast<double>(top >> 11) * Pow2(exponent - 52);
  const double lo = static_cast<double>((top & 0x7FF) << 42 | second >> 22) * Pow2(exponent - 105);
  return FastTwoSum(hi, lo);
}

}  // namespace

namespace rounded_math_stages {

bool SinQuick(double x, double& result) {
  if (SinAtOnce(x, result)) return true;
  const double ax = Abs(x);
  DD r;
  double rError;  // absolute
  int quadrant;
  if (ax < quarterPiBelow) {
    r = {ax, 0};
    rError = 0;
    quadrant = 0;
  } else if (ax < 0x1p20) {
    // Cody and Waite: the products are exact, and ax - k halfPi1 is by Sterbenz's lemma.
    const double k = NearestInteger(ax * twoOverPi);
    quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    const DD p1 = TwoProduct(k, halfPi1), p2 = TwoProduct(k, halfPi2);
    r = Add(Add(TwoSum(ax - p1.hi, -p1.lo), Negate(p2)), -(k * halfPi3));
    rError = Abs(r.hi) * 0x1p-100 + 0x1p-128;
  } else {
    const Reduced reduced = ReduceByHalfPi(ax, 2);
    quadrant = reduced.quadrant;
    const DD halfPi = FastTwoSum(halfPi1, halfPi2);
    r = Multiply(WideFractionToDD(reduced.fraction, 2), halfPi);
    if (reduced.negative) r = Negate(r);
    rError = Abs(r.hi) * 0x1p-100 + 0x1p-126;
  }
  const bool cosine = quadrant & 1;
  const DD y = cosine ? CosSeries(r) : SinSeries(r);
  // An error d in r moves sin and cos by at most d.
  if (!RoundWithin(y, Abs(y.hi) * quickError + rError, result)) return false;
  if ((quadrant >= 2) != (x < 0)) result = -result;
  return true;
}

bool SinCareful(double x, int n, double& result) {
  if (SinAtOnce(x, result)) return true;
  const double ax = Abs(x);
  Wide r;
  int quadrant = 0;
  bool rNegative = false;
  if (ax < quarterPiBelow) {
    r = FromDouble(ax, n);
  } else {
    Reduced reduced = ReduceByHalfPi(ax, n);
    quadrant = reduced.quadrant;
    rNegative = reduced.negative;
    MultiplySmall(reduced.fraction, 2, n);
    r = Multiply(reduced.fraction, FromTable(quarterPiBits, n), n);
  }
  const bool cosine = quadrant & 1;
  const Wide r2 = Multiply(r, r, n);
  Wide term = cosine ? Units(0, n) : r;
  if (cosine) term.limb[0] = 1;
  Wide sum = term;
  // Partial sums of these alternating series stay positive, so no sign is needed.
  for (uint32_t i = 1;; ++i) {
    term = Multiply(term, r2, n);
    DivideSmall(term, cosine ? (2 * i - 1) * (2 * i) : (2 * i) * (2 * i + 1), n);
    if (IsZero(term, n)) break;
    if (i % 2) SubtractFrom(sum, term, n);
    else AddTo(sum, term, n);
  }
  const bool certain = RoundWideWithin(sum, carefulError, n, 0, result);
  if (((quadrant >= 2) != (x < 0)) != (rNegative && !cosine)) result = -result;
  return certain;
}

bool ExpQuick(double x, double& result) {
  if (ExpAtOnce(x, result)) return true;
  const double k = x < 0 ? -NearestInteger(-x * invLn2) : NearestInteger(x * invLn2);
  DD r = {x, 0};
  double rError = 0;
  if (k != 0) {  // as for sin: exact products, and x - k ln2Part1 exact
    const DD p1 = TwoProduct(k, ln2Part1), p2 = TwoProduct(k, ln2Part2);
    r = Add(Add(TwoSum(x - p1.hi, -p1.lo), Negate(p2)), -(k * ln2Part3));
    rError = Abs(r.hi) * 0x1p-100 + 0x1p-125;
  }
  const DD y = ExpSeries(r);
  // An error d in r scales exp by e^d, within 2d here.
  return ScaleWithin(y, y.hi * (quickError + 2 * rError), static_cast<int>(k), result);
}

bool ExpCareful(double x, int n, double& result) {
  if (ExpAtOnce(x, result)) return true;
  // x = k ln2 + r with 0 <= r < ln 2, found exactly against ln 2 truncated to n words.
  const Wide ax = FromDouble(Abs(x), n);
  const Wide ln2 = FromTable(ln2Bits, n);
  int64_t k = static_cast<int64_t>(Abs(x) * invLn2);
  Wide multiple = ln2;
  MultiplySmall(multiple, static_cast<uint64_t>(k), n);
  Wide r;
  if (x > 0) {  // k ln2 <= ax < (k+1) ln2
    while (k > 0 && Compare(multiple, ax, n) > 0) --k, SubtractFrom(multiple, ln2, n);
    r = ax;
    SubtractFrom(r, multiple, n);
    while (Compare(r, ln2, n) >= 0) ++k, SubtractFrom(r, ln2, n);
  } else {  // (k-1) ln2 < ax <= k ln2, and exp x = 2^-k exp(k ln2 - ax)
    while (Compare(multiple, ax, n) < 0) ++k, AddTo(multiple, ln2, n);
    r = multiple;
    SubtractFrom(r, ax, n);
    while (Compare(r, ln2, n) >= 0) --k, SubtractFrom(r, ln2, n);
    k = -k;
  }
  Wide term = Units(0, n);
  term.limb[0] = 1;
  Wide sum = term;
  for (uint32_t i = 1;; ++i) {
    term = Multiply(term, r, n);
    DivideSmall(term, i, n);
    if (IsZero(term, n)) break;
    AddTo(sum, term, n);
  }
  return RoundWideWithin(sum, carefulError, n, static_cast<int>(k), result);
}

std::span<const uint64_t> TwoOverPiBits() { return twoOverPiBits; }
std::span<const uint64_t> QuarterPiBits() { return quarterPiBits; }
std::span<const uint64_t> Ln2Bits() { return ln2Bits; }

}  // namespace rounded_math_stages

double RoundedSin(double x) {
  using namespace rounded_math_stages;
  double result;
  if (SinQuick(x, result)) return result;
  for (int limbs : carefulLimbs)
    if (SinCareful(x, limbs, result)) return result;
  // The hardest doubles known need a small part of these 1024 bits; this is their rounding.
  return result;
}

double RoundedExp(double x) {
  using namespace rounded_math_stages;
  double result;
  if (ExpQuick(x, result)) return result;
  for (int limbs : carefulLimbs)
    if (ExpCareful(x, limbs, result)) return result;
  return result;
}
