#include "app/energy_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

constexpr char kinetic = 'e';    // yellow
constexpr char potential = '9';  // light blue

// The energy display of the data screen's first values, drawn as a frame draws it.
class EnergyDisplay : public ::testing::Test {
 protected:
  void Start(int N = 20) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.N = static_cast<int16_t>(N);
    model.harmonic = 1;
    model.graphType = 1;
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
  }

  void Draw() {
    ClearScreen();
    SetColor(7);
    DrawEnergyDisplay();
  }

  // The viewport's rows below its title, where only bars are drawn.
  static std::string BelowTitle() {
    const PixelRect& r = viewports[6];
    return PixelRows(r.left + 1, r.top + 30, r.right - 1, r.bottom - 1);
  }

  // The pixel column of a world position along the string, relative to the viewport.
  static int Column(double wx) {
    return static_cast<int>(std::nearbyint((viewports[6].right - viewports[6].left) / 20.0 * wx));
  }
};

}  // namespace

TEST_F(EnergyDisplay, TheStartingShapeAtRestShowsOnlyThePotentialEnergyOfTheStretchedSprings) {
  Start();
  Draw();
  EXPECT_EQ(BelowTitle().find(kinetic), std::string::npos);
  EXPECT_NE(BelowTitle().find(potential), std::string::npos);
  for (int i = 0; i <= model.N; ++i) EXPECT_GT(PotentialEnergy(i), 0) << i;
  // The title reads in both colours.
  const PixelRect& r = viewports[6];
  std::string title = PixelRows(r.left + 1, r.top + 1, r.right - 1, r.top + 29);
  EXPECT_NE(title.find(kinetic), std::string::npos);
  EXPECT_NE(title.find(potential), std::string::npos);
}

TEST_F(EnergyDisplay, TheStraightStringAtRestShowsNoBars) {
  for (double L0 : {0.0, 0.5}) {
    SCOPED_TRACE(L0);
    Start();
    model.L0 = L0;
    model.amplitude = 0;
    StartingShape();
    Draw();
    for (int i = 0; i <= model.N + 1; ++i) EXPECT_EQ(KineticEnergy(i), 0) << i;
    for (int i = 0; i <= model.N; ++i) EXPECT_NEAR(PotentialEnergy(i), 0, 1e-12) << i;
    std::string below = BelowTitle();
    EXPECT_EQ(below.find(kinetic), std::string::npos);
    EXPECT_EQ(below.find(potential), std::string::npos);
  }
}

TEST_F(EnergyDisplay, ASpringShorterThanTheSeparationHasNegativeEnergyAndNoBar) {
  Start();
  model.amplitude = 0;
  StartingShape();
  model.x[1] = 0.5 * model.l;  // spring 0 shortened, spring 1 stretched
  Draw();
  EXPECT_LT(PotentialEnergy(0), 0);
  EXPECT_GT(PotentialEnergy(1), 0);
  const PixelRect& r = viewports[6];
  const int row = r.bottom - 1;
  const int spring0From = Column(model.barSpan / 2) + 1;
  const int spring0To = Column(model.l / 2 + model.barSpan / 2);
  EXPECT_EQ(PixelRows(r.left + spring0From, row, r.left + spring0To, row),
            std::string(spring0To - spring0From + 1, '0'));
  EXPECT_NE(PixelRows(r.left + spring0To + 1, row, r.left + Column(2 * model.l), row)
                .find(potential),
            std::string::npos);
}

TEST_F(EnergyDisplay, BarsFillTheAxisFromColumnOneWithoutGapsAndAreCutAtTheTop) {
  for (int N : {20, 50}) {
    SCOPED_TRACE(N);
    Start(N);
    // Every point moving and every spring stretched far beyond the bound.
    for (int i = 0; i <= model.N + 1; ++i) {
      model.y[i] = i % 2 ? 1 : -1;
      model.vy[i] = 1;
    }
    Draw();
    // Point i's bar ends at i l + l/4, spring i's at i l + 3 l/4; the right end's bar
    // reaches the viewport's right edge.
    const PixelRect& r = viewports[6];
    const int w = r.right - r.left;
    std::string expected;
    for (int i = 0; i <= model.N; ++i) {
      expected.resize(Column(i * model.l + model.l / 4), kinetic);
      expected.resize(Column(i * model.l + 3 * model.l / 4), potential);
    }
    expected.resize(w, kinetic);
    int kineticBars = 0;
    for (size_t c = 0; c < expected.size(); ++c)
      kineticBars += expected[c] == kinetic && (c == 0 || expected[c - 1] != kinetic);
    EXPECT_EQ(kineticBars, N + 2);  // points 0 to N+1
    for (int row : {int{r.top}, r.top + 70, int{r.bottom}}) {
      SCOPED_TRACE(row);
      EXPECT_EQ(PixelRows(r.left + 1, row, r.right, row), expected);
    }
    EXPECT_EQ(PixelRows(r.left, r.top + 70, r.left, r.top + 70), "7");
    // Nothing above the viewport's top edge.
    EXPECT_EQ(PixelRows(r.left, r.top - 1, r.right, r.top - 1), std::string(w + 1, '0'));
  }
}

TEST_F(EnergyDisplay, ABarWhoseRightEdgeLiesLeftOfItsLeftEdgeIsFilledBetweenThem) {
  Start();
  model.k = 0;  // no potential bars
  model.amplitude = 0;
  StartingShape();
  model.x[1] = 0;   // mass 1 on the left end, left of where the bar of spring 0 ended
  model.vy[1] = 1;  // far above the bound
  Draw();
  const PixelRect& r = viewports[6];
  const int right = Column(model.barSpan / 2);                   // 6
  const int left = Column(model.l / 2 + model.barSpan / 2) + 1;  // 20
  ASSERT_LT(right, left);
  std::string expected(r.right - r.left, '0');
  for (int c = right; c <= left; ++c) expected[c - 1] = kinetic;
  expected.back() = '7';  // the frame
  EXPECT_EQ(PixelRows(r.left + 1, r.top + 70, r.right, r.top + 70), expected);
}
