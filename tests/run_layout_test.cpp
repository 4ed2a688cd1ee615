/*
 * Checks how bounds, tic spacings, viewports, scales and axis names are worked out from the
 * string's values, and which value is blamed when a bound cannot be shown. NiceBound is tried
 * alone first, since its rounding explains the numbers expected later. The layout tests then fill
 * the shared model, call DefineRunLayout and read the results back from model, runLayout,
 * viewports and scales. These are globals that outlive a test, so what a result depends on has to
 * be set before the call. CheckDisplayFit takes its values as arguments, and those it accepts are
 * finally run through the layout itself.
 */
#include "app/run_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "test_support.h"

namespace {

// Powers of ten come out of exp and log, so a bound may lie an ulp or two off its decimal.
void ExpectClose(double actual, double expected, const char* what) {
  // The tolerance is relative, so an expected 0 allows no error: the lower end of scale 6 must be
  // exactly 0.
  EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
}

// The values the data screen first offers, and the spacing it derives from N.
void FirstData(int N = 20, double harmonic = 1) {
  // SetDefaults goes first because it would overwrite N and harmonic, and DeriveSpacing must
  // follow the new N: 20 masses give a separation of 20/21, 50 give 20/51.
  SetDefaults();
  model.N = static_cast<int16_t>(N);
  model.harmonic = harmonic;
  DeriveSpacing();
  StartingShape();
}

}  // namespace

TEST(NiceBound, RoundsUpToTwoFiveOrTenTimesAPowerOfTen) {
  // The spacing follows from the bound's leading digit: a quarter of a bound that starts with 2, a
  // fifth of one that starts with 5 or 1. So 12345 goes up to 20000 with 5000 between tics, and 3
  // goes up to 5 with 1.
  struct {
    double v;
    double bound;
    double spacing;
  } cases[] = {
      {1.5, 2, 0.5},        {3, 5, 1},        {7, 10, 2},     {0.942, 1, 0.2},
      {0.0444, 0.05, 0.01}, {12345, 20000, 5000},
      // A mantissa of exactly 2 or 5 falls into the higher band, at every power of ten.
      {2, 5, 1},            {5, 10, 2},       {20, 50, 10},   {500, 1000, 200},
      {0.2, 0.5, 0.1},      {0.05, 0.1, 0.02},
      // A power of ten above 1 goes up to twice itself; one of 1 or less stays.
      {10, 20, 5},          {100, 200, 50},   {1, 1, 0.2},    {0.1, 0.1, 0.02},
      {0.001, 0.001, 0.0002},
      {1.0001, 2, 0.5},     {0.9999, 1, 0.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    // NiceBound rounds its argument up in place and returns the spacing, so it is given a copy of
    // the table's value.
    double v = c.v;
    double spacing = NiceBound(v);
    EXPECT_EQ(v, c.bound);
    ExpectClose(spacing, c.spacing, "spacing");
  }
}

TEST(NiceBound, LeavesAValueThatIsNotPositiveAndFiniteAndGivesNoSpacing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double value : {0.0, -1.5, -inf, inf}) {
    double v = value;
    EXPECT_EQ(NiceBound(v), 0) << value;
    EXPECT_EQ(v, value);
  }
  // NaN is unequal to itself, so it cannot go through the EXPECT_EQ(v, value) of the loop above
  // and needs isnan.
  double v = nan;
  EXPECT_EQ(NiceBound(v), 0);
  EXPECT_TRUE(std::isnan(v));
}

TEST(DefineRunLayout, TheDataScreensFirstValues) {
  StartReplayToolkit();
  FirstData();
  // Zeroed so that the 6 expected below must come from DefineRunLayout, which leaves scale 6
  // current.
  settings.currentScale = 0;
  DefineRunLayout();
  const double l = 20.0 / 21;
  ExpectClose(model.yScaleTop, 2, "yScaleTop");
  ExpectClose(model.yScaleBottom, -2, "yScaleBottom");
  // The y and vy tics stand twice as far apart as NiceBound's spacing: a bound of 2 gives 0.5,
  // drawn as 1, and a bound of 1 gives 0.2, drawn as 0.4. The energy keeps NiceBound's 0.01 for
  // 0.05.
  ExpectClose(runLayout.yTicSpacing, 1, "yTicSpacing");
  ExpectClose(runLayout.velocityBound, 1, "velocityBound");
  ExpectClose(runLayout.vyTicSpacing, 0.4, "vyTicSpacing");
  ExpectClose(runLayout.energyBound, 0.05, "energyBound");
  ExpectClose(runLayout.energyTicSpacing, 0.01, "energyTicSpacing");
  EXPECT_EQ(settings.currentScale, 6);

  // Viewport 6 takes the same rows as 1 and 2 and spans the columns of both, so it overlaps them.
  struct {
    int number;
    int left, top, right, bottom;
  } ports[] = {
      // Screen fractions of 639 x 349, rounded halves to even: 0.5 of 349 is row 174.
      {1, 64, 35, 288, 174},
      {2, 351, 35, 575, 174},
      {5, 64, 209, 607, 314},
      {6, 64, 35, 607, 174},
  };
  for (const auto& p : ports) {
    SCOPED_TRACE(p.number);
    const PixelRect& r = viewports[p.number];
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
    EXPECT_EQ(r.right, p.right);
    EXPECT_EQ(r.bottom, p.bottom);
  }

  // Scales 2 and 5 share the y bound, 4 has the velocity bound and 6 runs from 0 up to the energy
  // bound, while 1 and 3 reach one separation to either side of 0.
  struct {
    int number;
    double xMin, xMax, yMin, yMax;
  } ranges[] = {
      {1, 0, 200, -l, l},  {2, 0, 200, -2, 2}, {3, 0, 200, -l, l},
      {4, 0, 200, -1, 1},  {5, 0, 20, -2, 2},  {6, 0, 20, 0, 0.05},
  };
  for (const auto& s : ranges) {
    SCOPED_TRACE(s.number);
    const WorldRange& w = scales[s.number];
    EXPECT_EQ(w.xMin, s.xMin);
    EXPECT_EQ(w.xMax, s.xMax);
    ExpectClose(w.yMin, s.yMin, "yMin");
    ExpectClose(w.yMax, s.yMax, "yMax");
  }

  struct {
    int entry;
    const char *xName, *yName, *xUnit, *yUnit;
  } names[] = {
      {1, "time", "x", "s", "m"},     {2, "time", "y", "s", "mm"},
      {3, "time", "vx", "s", "m/s"},  {4, "time", "vy", "s", "mm/s"},
      {5, "x", "y", "m", "mm"},       {6, "x", "energy", "m", "microjoule"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.entry);
    EXPECT_EQ(runLayout.graphNames[n.entry].xName, n.xName);
    EXPECT_EQ(runLayout.graphNames[n.entry].yName, n.yName);
    EXPECT_EQ(runLayout.graphUnits[n.entry].xUnit, n.xUnit);
    EXPECT_EQ(runLayout.graphUnits[n.entry].yUnit, n.yUnit);
  }
}

TEST(DefineRunLayout, FiftyMassesNarrowTheSeparationAndShareTheEnergyBetweenMore) {
  StartReplayToolkit();
  FirstData(50);
  DefineRunLayout();
  EXPECT_EQ(scales[1].yMin, -20.0 / 51);
  EXPECT_EQ(scales[1].yMax, 20.0 / 51);
  EXPECT_EQ(scales[3].yMin, -20.0 / 51);
  EXPECT_EQ(scales[3].yMax, 20.0 / 51);
  // 0.2 (1.5 pi)^2 / 250 = 0.0178, up to 0.02 with a quarter of it between tics.
  ExpectClose(runLayout.energyBound, 0.02, "energyBound");
  ExpectClose(runLayout.energyTicSpacing, 0.005, "energyTicSpacing");
  ExpectClose(model.yScaleTop, 2, "yScaleTop");
}

TEST(DefineRunLayout, ALargerHarmonicLowersTheVelocityBoundAndRaisesTheEnergyBound) {
  StartReplayToolkit();
  FirstData(20, 1);
  DefineRunLayout();
  // A copy, because the next DefineRunLayout overwrites runLayout. FirstData resets the rest of
  // the model, so the harmonic alone differs between the two layouts.
  const RunLayout first = runLayout;
  FirstData(20, 3);
  DefineRunLayout();
  // 1.5 (pi/5) / 3 = 0.314 up to 0.5; 0.0444 times 9 = 0.400 up to 0.5.
  ExpectClose(runLayout.velocityBound, 0.5, "velocityBound");
  ExpectClose(runLayout.vyTicSpacing, 0.2, "vyTicSpacing");
  ExpectClose(runLayout.energyBound, 0.5, "energyBound");
  ExpectClose(runLayout.energyTicSpacing, 0.1, "energyTicSpacing");
  EXPECT_LT(runLayout.velocityBound, first.velocityBound);
  EXPECT_GT(runLayout.energyBound, first.energyBound);
  ExpectClose(scales[4].yMax, 0.5, "scale 4");
  ExpectClose(scales[6].yMax, 0.5, "scale 6");
}

TEST(DefineRunLayout, UnusableValuesKeepTheBoundsInForceAndNeverEndTheProgram) {
  StartReplayToolkit();
  // These values give sound bounds to fall back on; the energy, 0.2 (21 pi)^2 / 100 = 8.7, goes up
  // to 10.
  FirstData(20, 3);
  model.amplitude = 7;
  DefineRunLayout();  // y up to 10, vy 1.5 (pi/5)... from amplitude 7: 1.47 up to 2
  const RunLayout before = runLayout;
  const double yTop = model.yScaleTop;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    const char* name;
    double amplitude;
    double harmonic;
    double m;
    int N;
    // True demands that the old bound stays; false leaves it unchecked. The energy goes with the
    // square of amplitude and harmonic, so a negative one still gives a usable energy bound, while
    // the velocity bound turns negative and is refused.
    bool keepsY, keepsVelocity, keepsEnergy;
  } cases[] = {
      {"amplitude 0", 0, 3, 0.2, 20, true, true, true},
      {"amplitude negative", -1.5, 3, 0.2, 20, true, true, false},
      {"harmonic 0", 7, 0, 0.2, 20, false, true, true},
      {"harmonic negative", 7, -1, 0.2, 20, false, true, false},
      {"m 0", 7, 3, 0, 20, false, false, true},
      {"m negative", 7, 3, -0.2, 20, false, false, true},
      {"N 0", 7, 3, 0.2, 0, false, false, true},
      {"N negative", 7, 3, 0.2, -4, false, false, true},
      {"amplitude NaN", nan, 3, 0.2, 20, true, true, true},
      // Bounds beyond the largest real.
      {"amplitude huge", 1e308, 3, 0.2, 20, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must start from the same bounds. Without this, the energy bound of 0.5 that
    // "amplitude negative" leaves would be taken for the one in force by "harmonic 0", which
    // expects 10.
    runLayout = before;
    model.yScaleTop = yTop;
    model.yScaleBottom = -yTop;
    model.amplitude = c.amplitude;
    model.harmonic = c.harmonic;
    model.m = c.m;
    // DeriveSpacing is not run again, so the separation derived from 20 masses stays in the model
    // even when N is 0 or negative.
    model.N = static_cast<int16_t>(c.N);
    DefineRunLayout();
    for (int s = 1; s <= 6; ++s) {
      EXPECT_TRUE(std::isfinite(scales[s].yMin) && std::isfinite(scales[s].yMax)) << s;
      EXPECT_LT(scales[s].yMin, scales[s].yMax) << s;
    }
    if (c.keepsY) {
      EXPECT_EQ(model.yScaleTop, yTop);
      EXPECT_EQ(runLayout.yTicSpacing, before.yTicSpacing);
    }
    if (c.keepsVelocity) {
      EXPECT_EQ(runLayout.velocityBound, before.velocityBound);
      EXPECT_EQ(runLayout.vyTicSpacing, before.vyTicSpacing);
    }
    if (c.keepsEnergy) {
      EXPECT_EQ(runLayout.energyBound, before.energyBound);
      EXPECT_EQ(runLayout.energyTicSpacing, before.energyTicSpacing);
    }
    EXPECT_EQ(model.yScaleBottom, -model.yScaleTop);
  }
}

TEST(DefineRunLayout, BoundsNeverMadeSoundTakeThoseOfTheFirstValues) {
  StartReplayToolkit();
  model = StringModel{};  // no defaults, no spacing: everything 0
  // Earlier tests in the same process may have left sound bounds here, which DefineRunLayout would
  // keep instead of falling back on the first values.
  runLayout.yTicSpacing = runLayout.velocityBound = runLayout.vyTicSpacing = 0;
  runLayout.energyBound = runLayout.energyTicSpacing = 0;
  for (WorldRange& s : scales) s = {};
  DefineRunLayout();
  EXPECT_EQ(model.yScaleTop, 2);
  EXPECT_EQ(model.yScaleBottom, -2);
  EXPECT_EQ(runLayout.yTicSpacing, 1);
  EXPECT_EQ(runLayout.velocityBound, 1);
  EXPECT_EQ(runLayout.vyTicSpacing, 0.4);
  EXPECT_EQ(runLayout.energyBound, 0.05);
  EXPECT_EQ(runLayout.energyTicSpacing, 0.01);
  // Without a separation the x and vx graphs take that of the default 20 masses.
  EXPECT_EQ(scales[1].yMax, 20.0 / 21);
  EXPECT_EQ(scales[3].yMin, -20.0 / 21);
}

TEST(CheckDisplayFit, NamesTheFirstBoundTheDisplayCannotShow) {
  // The bounds are tried in the order y, velocity, energy, and the first failure is named.
  // Amplitude 1e300 with harmonic 1e-10 overflows both velocity and energy, yet the answer is
  // harmonicTooSmall.
  struct {
    int N;
    double m, amplitude, harmonic;
    DisplayFit fit;
  } cases[] = {
      {20, 0.2, 1.5, 1, DisplayFit::fits},
      {20, 0.2, 99999, 1, DisplayFit::fits},
      {1, 0.2, 1e100, 1, DisplayFit::fits},
      {20, 0.2, 9e307, 1, DisplayFit::amplitudeTooLarge},  // the range 2e308 overflows
      {20, 0.2, 1e308, 1, DisplayFit::amplitudeTooLarge},  // its bound of 2e308 does
      // Below the normal reals the bounds round up to 1e-308; the energies cannot follow.
      {20, 0.2, 1e-320, 1, DisplayFit::energiesTooSmall},
      {20, 0.2, 1e300, 1e-10, DisplayFit::harmonicTooSmall},
      {20, 0.2, 1e-300, 1e30, DisplayFit::harmonicTooLarge},
      {20, 0.2, 1e160, 1, DisplayFit::energiesTooLarge},
      {20, 1e300, 1e10, 1, DisplayFit::energiesTooLarge},
      {50, 1e-300, 1e-100, 1, DisplayFit::energiesTooSmall},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckDisplayFit(c.N, c.m, c.amplitude, c.harmonic), c.fit)
        << c.N << " " << c.m << " " << c.amplitude << " " << c.harmonic;
  }
  // What fits is what the layout then draws: every bound and spacing positive and finite.
  StartReplayToolkit();
  SetDefaults();
  for (const auto& c : cases) {
    if (c.fit != DisplayFit::fits) continue;
    model.N = static_cast<int16_t>(c.N);
    model.m = c.m;
    model.amplitude = c.amplitude;
    model.harmonic = c.harmonic;
    DeriveSpacing();
    DefineRunLayout();
    // The difference is tested, not the top alone: a bound of 1e308 is finite, but from -1e308 to
    // 1e308 is 2e308, beyond the largest double.
    EXPECT_TRUE(std::isfinite(model.yScaleTop - model.yScaleBottom));
    EXPECT_GT(runLayout.vyTicSpacing, 0);
    EXPECT_TRUE(std::isfinite(runLayout.energyBound));
    EXPECT_GT(runLayout.energyTicSpacing, 0);
  }
}
