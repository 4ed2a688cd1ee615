/*
 * Checks the rounding of doubles to int and the fixed-point formatting of numbers. Small tables
 * pin down the chosen cases, and wide sweeps compare Round with nearbyint and FormatReal with
 * snprintf, after applying the limits on width, decimals and length that FormatReal keeps. Both
 * references round exact ties to even in the default rounding mode, which is the rule the tables
 * expect too.
 */
#include "graphics/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

TEST(Round, HalvesGoToTheEvenNeighbour) {
  struct {
    double v;
    int expected;
  } cases[] = {
      {139.5, 140}, {140.5, 140}, {0.5, 0},   {1.5, 2},    {2.5, 2},   {-0.5, 0},
      {-1.5, -2},   {-2.5, -2},   {2.4, 2},   {2.6, 3},    {-2.6, -3}, {0, 0},
      {511.0, 511}, {3.5, 4},     {1e12, std::numeric_limits<int>::max()},
      {-1e12, std::numeric_limits<int>::min()},
  };
  // Ties show the rule: 139.5 and 140.5 both give 140. Values beyond int stop at its nearest
  // limit, as 1e12 does.
  for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.expected) << c.v;
}

// Converting NaN to int directly is undefined in C++, so the result has to be settled by Round
// itself.
TEST(Round, NaNGivesZero) { EXPECT_EQ(Round(std::nan("")), 0); }

// Near zero Round takes a path of its own; on both sides of where it ends, and far beyond,
// it gives what nearbyint gives.
TEST(Round, IsNearbyintEverywhereInTheIntRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {0x1p30, 0x1p31 - 1, 0x1p52, 0.5, 1e-300, 0x1p-1074};
  for (double edge : edges)
    for (double sign : {1.0, -1.0})
      for (double offset : {-1.5, -1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0, 1.5}) {
        const double v = sign * (edge + offset);
        // The doubles just above and below each point catch a boundary that is off by one bit: 0.5
        // gives 0, but the next double up gives 1.
        for (double w : {v, std::nextafter(v, inf), std::nextafter(v, -inf)}) {
          const double expected = std::nearbyint(w);
          // The cast below is undefined outside the int range, so such values are skipped:
          // 2147483647.5 rounds to 2147483648, one too many. The infinities after the loops cover
          // the limits.
          if (expected > std::numeric_limits<int>::max() ||
              expected < std::numeric_limits<int>::min())
            continue;
          EXPECT_EQ(Round(w), static_cast<int>(expected)) << std::hexfloat << w;
        }
      }
  // This is the largest double below one half; adding 0.5 and taking the floor would wrongly give
  // 1.
  EXPECT_EQ(Round(0.49999999999999994), 0);
  EXPECT_EQ(Round(-0.0), 0);
  EXPECT_EQ(Round(inf), std::numeric_limits<int>::max());
  EXPECT_EQ(Round(-inf), std::numeric_limits<int>::min());
}

TEST(FormatReal, FixedPointPaddedOnTheLeft) {
  struct {
    double v;
    int width;
    int decimals;
    const char* expected;
  } cases[] = {
      {50, 0, 0, "50"},        {3, 2, 0, " 3"},       {12.35, 0, 3, "12.350"},
      {-4, 3, 0, " -4"},       {1.5, 4, 1, " 1.5"},   {-10000, 4, 0, "-10000"},
      {10.25, 4, 2, "10.25"},  {-0.5, 4, 2, "-0.50"}, {0, 0, 3, "0.000"},
      {2.0, 1, 0, "2"},        {7.9, 0, 0, "8"},      {0.125, 0, 2, "0.12"},
  };
  // Width is a minimum, so -10000 keeps its six characters at width 4. 0.125 is an exact tie and
  // goes to the even 0.12.
  for (const auto& c : cases)
    EXPECT_EQ(FormatReal(c.v, c.width, c.decimals), c.expected)
        << c.v << " " << c.width << " " << c.decimals;
}

// Whatever way it takes, it writes what snprintf writes: ties at every number of decimals,
// tiny and huge values, negative zero, values that are not finite, all widths.
TEST(FormatReal, IsWhatSnprintfWrites) {
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e-300, -1e-320,
                                5e-324, 1e22, 1e23, 9.999999999999999e22, 1.7976931348623157e308,
                                -1.7976931348623157e308, 0.1, 0.2, 0.3, 12.345, 12.3455,
                                1234567.8905, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan("")};
  // A fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> clock(0, 5000);
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 400; ++i) {
    values.push_back(clock(random));
    values.push_back(std::round(clock(random) * 8) / 8);  // eighths: exact ties
    double any;
    // Random bits read as a double reach every kind of value, from subnormals to infinities and
    // NaN.
    const uint64_t b = bits(random);
    std::memcpy(&any, &b, sizeof any);
    values.push_back(any);
  }
  for (double v : values)
    for (int decimals : {-1, 0, 1, 2, 3, 6, 17, 30, 31})
      for (int width : {-3, 0, 1, 4, 12, 80, 90}) {
        // The longest text fits: 309 digits, a sign, a point and 30 decimals make 341 characters.
        char text[512];
        // The clamps matter to snprintf too: a negative width would pad on the right, and negative
        // decimals would mean the default six.
        std::snprintf(text, sizeof text, "%*.*f", std::clamp(width, 0, 80),
                      std::clamp(decimals, 0, 30), v);
        std::string expected(text);
        if (expected.size() > 80) expected.resize(80);
        ASSERT_EQ(FormatReal(v, width, decimals), expected)
            << std::hexfloat << v << " " << width << " " << decimals;
      }
}

TEST(FormatReal, NeverLongerThanEightyCharacters) {
  // A width of 200 is held to 80, and the 301 digits of 1e300 are cut to the same length.
  EXPECT_EQ(FormatReal(1, 200, 0).size(), 80u);
  EXPECT_EQ(FormatReal(1e300, 0, 0).size(), 80u);
}
