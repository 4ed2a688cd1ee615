#include "graphics/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
  for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.expected) << c.v;
}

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
        for (double w : {v, std::nextafter(v, inf), std::nextafter(v, -inf)}) {
          const double expected = std::nearbyint(w);
          if (expected > std::numeric_limits<int>::max() ||
              expected < std::numeric_limits<int>::min())
            continue;
          EXPECT_EQ(Round(w), static_cast<int>(expected)) << std::hexfloat << w;
        }
      }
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
  for (const auto& c : cases)
    EXPECT_EQ(FormatReal(c.v, c.width, c.decimals), c.expected)
        << c.v << " " << c.width << " " << c.decimals;
}

TEST(FormatReal, NeverLongerThanEightyCharacters) {
  EXPECT_EQ(FormatReal(1, 200, 0).size(), 80u);
  EXPECT_EQ(FormatReal(1e300, 0, 0).size(), 80u);
}
