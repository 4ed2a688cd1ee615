// The normal-mode display: its decades, its bars against the closed-form energy of each mode,
// the starting harmonic picked out, its labels and its read-out.
#include "app/mode_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr int blue = 9;
constexpr int yellow = 14;

// The first string with the normal modes chosen, in a start of modes 1 and p: y = a sin(j s_1)
// + b sin(j s_p), which holds m omega_n^2 a^2 (N+1)/4 in mode 1 and the same with b in mode p.
class ModeDisplay : public ::testing::Test {
 protected:
  void Start(double harmonic, int p, double b) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.graphType = 4;
    model.harmonic = harmonic;
    DeriveSpacing();
    StartingShape();
    for (int j = 1; j <= model.N; ++j) model.y[j] += b * std::sin(j * p * pi / (model.N + 1));
    NoteStart();
    DefineRunLayout();
    SetUpRunScreen();
    DrawGraphPanel();
  }

  static double EnergyOf(int n, double a) {
    const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(n * pi / (2 * (model.N + 1)));
    return model.m * omega * omega * a * a * (model.N + 1) / 4;
  }

  // The top row of the bar over mode n, or -1 when the column holds no bar.
  static int BarTop(int n, int& colour) {
    SelectViewport(energyViewport);
    SelectScale(modeScale);
    int px, py;
    WorldToScreen(n, 0, px, py);
    const PixelRect& r = viewports[energyViewport];
    for (int y = r.top + 1; y < r.bottom; ++y) {
      const int c = PagePixel(VisualPage(), r.left + px, y);
      if (c == blue || c == yellow) {
        colour = c;
        return y;
      }
    }
    return -1;
  }
};

TEST(ModeScaleRange, TwelveDecadesDownFromTheStartsEnergy) {
  EXPECT_DOUBLE_EQ(ModeScaleRangeOf(0.05).top, std::log10(0.05));
  EXPECT_DOUBLE_EQ(ModeScaleRangeOf(0.05).bottom, std::log10(0.05) - 12);
  EXPECT_EQ(ModeScaleRangeOf(0).top, 0);
  EXPECT_EQ(ModeScaleRangeOf(0).bottom, -12);
  EXPECT_EQ(PowerOfTenLabel(-3), "10^-3");
  EXPECT_EQ(PowerOfTenLabel(0), "10^0");
}

// A bar stands to the row of its mode's energy on the log scale, the starting harmonic's in
// yellow; a mode with no energy beyond rounding has none.
TEST_F(ModeDisplay, EachBarStandsAtItsModesEnergyTheHarmonicsInYellow) {
  Start(1, 5, 0.01);
  const double top = std::log10(StartEnergy());
  EXPECT_NEAR(StartEnergy(), EnergyOf(1, 1.5) + EnergyOf(5, 0.01), 1e-12 * StartEnergy());
  const PixelRect& r = viewports[energyViewport];
  struct Case {
    int n;
    double energy;  // 0: no bar
    int colour;
  };
  const Case cases[] = {{1, EnergyOf(1, 1.5), yellow}, {5, EnergyOf(5, 0.01), blue},
                        {2, 0, 0}, {20, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    int colour = 0;
    const int row = BarTop(c.n, colour);
    if (c.energy == 0) {
      EXPECT_EQ(row, -1);
      continue;
    }
    const double fraction = (top - std::log10(c.energy)) / modeDecades;
    EXPECT_NEAR(row, r.top + fraction * (r.bottom - r.top), 1.0);
    EXPECT_EQ(colour, c.colour);
  }
}

// A harmonic that is no mode of the string picks none out.
TEST_F(ModeDisplay, AHarmonicThatIsNoModePicksNoneOut) {
  Start(2.5, 1, 0);
  int yellowBars = 0;
  for (int n = 1; n <= model.N; ++n) {
    int colour = 0;
    if (BarTop(n, colour) >= 0) yellowBars += colour == yellow;
  }
  EXPECT_EQ(yellowBars, 0);
}

TEST_F(ModeDisplay, ReadsTheModeNearestAClickAndItsEnergy) {
  Start(1, 5, 0.01);
  char energy[40];
  std::snprintf(energy, sizeof energy, "%.3E", EnergyOf(5, 0.01));
  EXPECT_EQ(ModeReadOut(5.4), std::string("      mode 5 : energy ") + energy + " microjoule");
  EXPECT_EQ(ModeReadOut(4.6), ModeReadOut(5.4));
  // Past either end: the end mode.
  EXPECT_NE(ModeReadOut(-3).find("mode 1 :"), std::string::npos);
  EXPECT_NE(ModeReadOut(99).find("mode 20 :"), std::string::npos);
}

}  // namespace
