// The phase plots: what their histories record, how they are drawn, what F12 saves of them,
// and that a mode goes round a closed loop under Euler and spirals out under the half step.
#include "app/phase_plots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/history_csv.h"
#include "app/integrators.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "test_support.h"

namespace {

// The data screen's first values with the phase plots chosen; frames as the run loop makes
// them.
class PhasePlots : public ::testing::Test {
 protected:
  void Start(int16_t type1, int16_t type2, int16_t method = 1, double dt = 0.02,
             int16_t N = 20) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.N = N;
    model.harmonic = 1;
    model.dt = dt;
    model.method = method;
    model.graphType = 3;
    model.type1 = type1;
    model.type2 = type2;
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
  }

  static void Frames(int count) {
    for (int f = 0; f < count; ++f) {
      for (int i = 0; i < model.displayEvery; ++i) {
        model.time += model.dt;
        Step();
      }
      RecordSample();
    }
  }
};

// Along the string for x and vx (x from rest), across it for y and vy and for the energies,
// which have no direction; 0 for an index off the string.
TEST_F(PhasePlots, RecordThePlaceAndVelocityAlongTheTracedDirection) {
  Start(2, 2);
  for (int i = 0; i <= 21; ++i) {
    model.x[i] = i * model.l + 0.01 * i;
    model.y[i] = 100.0 + i;
    model.vx[i] = 200.0 + i;
    model.vy[i] = 300.0 + i;
  }
  struct Case {
    int16_t atom, type;
    double place, velocity;
  };
  const Case cases[] = {{3, 1, 0.03, 203}, {3, 3, 0.03, 203}, {4, 2, 104, 304}, {4, 4, 104, 304},
                        {5, 5, 105, 305},  {6, 6, 106, 306},  {22, 2, 0, 0},    {-1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "atom " << c.atom << " type " << c.type);
    model.atom1 = model.atom2 = c.atom;
    model.type1 = model.type2 = c.type;
    model.sampleCount = 9;
    RecordSample();
    EXPECT_NEAR(phasePlace1[10], c.place, 1e-12);
    EXPECT_EQ(phaseVelocity1[10], c.velocity);
    EXPECT_NEAR(phasePlace2[10], c.place, 1e-12);
    EXPECT_EQ(phaseVelocity2[10], c.velocity);
  }
  // A new sweep starts from the last point of the old one.
  model.sampleCount = 201;
  phasePlace1[201] = 7;
  phaseVelocity2[201] = 8;
  RecordSample();
  EXPECT_EQ(model.sampleCount, 2);
  EXPECT_EQ(phasePlace1[1], 7);
  EXPECT_EQ(phaseVelocity2[1], 8);
}

// The curve ends at the newest point, mapped through the plot's scale; the axes cross where 0
// lies, and the plots take the ranges of the y and vy graphs.
TEST_F(PhasePlots, TheCurveIsDrawnAsTheSweepGoesOnAxesThroughTheOrigin) {
  Start(2, 4);
  Frames(30);
  SetUpRunScreen();
  DrawGraphPanel();
  const WorldRange& across = scales[phaseAcrossScale];
  EXPECT_EQ(across.xMin, scales[yGraphScale].yMin);
  EXPECT_EQ(across.xMax, scales[yGraphScale].yMax);
  EXPECT_EQ(across.yMin, scales[vyGraphScale].yMin);
  EXPECT_EQ(across.yMax, scales[vyGraphScale].yMax);
  for (int v : {leftGraphViewport, rightGraphViewport}) {
    SCOPED_TRACE(v);
    SelectViewport(v);
    SelectScale(phaseAcrossScale);
    const TimeHistory& place = v == leftGraphViewport ? phasePlace1 : phasePlace2;
    const TimeHistory& velocity = v == leftGraphViewport ? phaseVelocity1 : phaseVelocity2;
    int px, py;
    WorldToScreen(place[model.sampleCount], velocity[model.sampleCount], px, py);
    const PixelRect& r = viewports[v];
    EXPECT_EQ(PagePixel(VisualPage(), r.left + px, r.top + py), 15);
    int ox, oy;
    WorldToScreen(0, 0, ox, oy);
    // The vertical axis through x = 0, grey where the curve does not cross it.
    int grey = 0;
    for (int y = r.top; y <= r.bottom; ++y) grey += PagePixel(VisualPage(), r.left + ox, y) == 7;
    EXPECT_GT(grey, (r.bottom - r.top) / 2);
  }
}

// The one mode of one mass, in the plane of y and w = vy / omega: the half step turns and
// scales it by sqrt(1 + h^4/4) a step, so that y^2 + w^2 grows by (1 + h^4/4) a step, a spiral
// out. Euler's step is the map (y, w) -> ((1 - h^2) y + h w, -h y + w) of determinant 1, which
// keeps the quadratic form -c y^2 + (a - d) y w + b w^2 of its entries, here
// y^2 - h y w + w^2: a closed loop, an ellipse. (With more masses the half step's top modes,
// seeded by rounding, would soon outgrow the one started.)
TEST_F(PhasePlots, EulerGoesRoundAClosedLoopAndTheHalfStepSpiralsOut) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    Start(2, 2, method, 0.1, 1);
    model.atom1 = 1;
    StartingShape();
    const double omega = 2 * std::sqrt(model.k / model.m) * std::sin(std::numbers::pi / 4);
    const double h = omega * model.dt;
    Frames(200);
    auto w = [&](int j) { return phaseVelocity1[j] / omega; };
    auto y = [&](int j) { return phasePlace1[j]; };
    for (int j = 2; j <= model.sampleCount; ++j) {
      SCOPED_TRACE(j);
      if (method == 1) {
        auto form = [&](int k) { return y(k) * y(k) - h * y(k) * w(k) + w(k) * w(k); };
        ASSERT_NEAR(form(j), form(1), 1e-12 * form(1));
      } else {
        auto radius2 = [&](int k) { return y(k) * y(k) + w(k) * w(k); };
        const double grown = std::pow(1 + h * h * h * h / 4, 10.0 * (j - 1));
        ASSERT_NEAR(radius2(j) / radius2(1), grown, 1e-9);
      }
    }
    // Round more than once: a quarter turn a frame is far too fast to miss.
    EXPECT_GT(omega * model.dt * model.displayEvery * 200, 2 * std::numbers::pi);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// F12 saves both columns of each plot while the phase plots are on show, and nothing once the
// screen is another.
TEST_F(PhasePlots, TheirCsvHoldsThePlaceAndVelocityOfEachMass) {
  Start(2, 1);
  model.atom2 = 7;
  StartingShape();
  Frames(12);
  const std::vector<std::string> lines = Lines(PhaseHistoriesCsvText());
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0],
            "time (s),y of mass 2 (mm),vy of mass 2 (mm/s),x from rest of mass 7 (m),"
            "vx of mass 7 (m/s)");
  std::istringstream row(lines[13]);
  std::vector<double> values;
  for (std::string cell; std::getline(row, cell, ',');) values.push_back(std::stod(cell));
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[0], sampleTimes[13]);
  EXPECT_EQ(values[1], phasePlace1[13]);
  EXPECT_EQ(values[2], phaseVelocity1[13]);
  EXPECT_EQ(values[3], phasePlace2[13]);
  EXPECT_EQ(values[4], phaseVelocity2[13]);
  EXPECT_EQ(HistoriesCsv(), "");  // the run display is not on show yet
  SetUpRunScreen();
  EXPECT_TRUE(PhasePlotsOnScreen());
  EXPECT_FALSE(TimeGraphsOnScreen());
  EXPECT_EQ(HistoriesCsv(), PhaseHistoriesCsvText());
  ClearScreen();
  EXPECT_EQ(HistoriesCsv(), "");
}

// The energy and its drift name no mass in the time graphs' CSV.
TEST_F(PhasePlots, TheEnergyAndItsDriftNameNoMassInTheTimeGraphsCsv) {
  Start(5, 6);
  model.graphType = 2;
  EXPECT_EQ(Lines(HistoriesCsvText())[0], "time (s),total energy E (microjoule),drift E/E0 - 1");
}

}  // namespace
