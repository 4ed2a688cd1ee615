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
