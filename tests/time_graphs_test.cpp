// The time graphs: the sample axis, the traced histories recorded from the model, and the
// graphs drawn from them.
#include "app/time_graphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/integrators.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

constexpr int white = 15;

// The data screen's first values, the time graphs' static part drawn, a run's frames.
class TimeGraphs : public ::testing::Test {
 protected:
  void Start() {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.harmonic = 1;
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

  static void DrawPanel() {
    SetUpRunScreen();
    DrawGraphPanel();
  }

  static std::string Inside(int v) {
    const PixelRect& r = viewports[v];
    return PixelRows(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }

  // Screen points of one colour inside viewport v.
  static std::vector<std::pair<int, int>> PointsOf(int v, int colour) {
    std::vector<std::pair<int, int>> points;
    const PixelRect& r = viewports[v];
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (PagePixel(VisualPage(), x, y) == colour) points.push_back({x, y});
    return points;
  }
};

}  // namespace

TEST_F(TimeGraphs, TheTimeAxisRunsOverTwoHundredFramesInSecondsWithFourIntervals) {
  Start();
  model.dt = 0.02;
  model.displayEvery = 10;
  model.type1 = 2;
  model.type2 = 4;
  ClearScreen();
  SetColor(7);
  EraseViewport(1);
  SetUpTimeAxes(2);
  EXPECT_EQ(scales[timeAxisScale].xMin, 0);
  EXPECT_EQ(scales[timeAxisScale].xMax, 40);
  EXPECT_EQ(scales[timeAxisScale].yMin, -2);
  EXPECT_EQ(scales[timeAxisScale].yMax, 2);
  EXPECT_EQ(settings.currentScale, 2);  // the graph's own scale for what follows
  // Tic marks every 10 s, 56 pixels apart, up from the bottom edge and down from the top.
  const PixelRect& r = viewports[1];
  std::string tics;
  for (int x = r.left + 1; x < r.right; ++x)
    if (PagePixel(0, x, r.bottom - 2) == 7) tics += std::to_string(x - r.left) + " ";
  EXPECT_EQ(tics, "56 112 168 ");
  EXPECT_EQ(PixelRows(r.left + 56, r.top, r.left + 56, r.top + 4), "7\n7\n7\n7\n0");
  // A label under the last tic at 40 s, none beyond.
  const int labelRow = r.bottom + 6;
  EXPECT_NE(PixelRows(r.right - 12, labelRow, r.right + 12, labelRow + 7).find('7'),
            std::string::npos);
  EXPECT_EQ(PixelRows(r.right + 13, labelRow, r.right + 40, labelRow + 7),
            PixelRows(0, 340, 27, 347));  // blank
  // The second graph's scale 7 holds its own vertical range.
  EraseViewport(2);
  SetUpTimeAxes(4);
  EXPECT_EQ(scales[timeAxisScale].xMax, 40);
  EXPECT_EQ(scales[timeAxisScale].yMax, runLayout.velocityBound);
}

TEST_F(TimeGraphs, ASingleSampleShowsNoLine) {
  Start();
  ASSERT_EQ(model.sampleCount, 1);
  DrawPanel();
  EXPECT_TRUE(PointsOf(1, white).empty());
  EXPECT_TRUE(PointsOf(2, white).empty());
  Frames(1);
  DrawPanel();
  EXPECT_FALSE(PointsOf(1, white).empty());
}

TEST_F(TimeGraphs, IndicesAtOrBeyondTheRightEndDrawAFlatLine) {
  Start();
  model.atom1 = 30;  // beyond the string: records 0
  model.type1 = 2;
  model.atom2 = static_cast<int16_t>(model.N + 1);  // the right end: its fixed place
  model.type2 = 1;
  StartingShape();  // the first sample of these
  Frames(20);
  DrawPanel();
  for (int v : {1, 2}) {
    SCOPED_TRACE(v);
    const PixelRect& r = viewports[v];
    std::vector<std::pair<int, int>> points = PointsOf(v, white);
    ASSERT_FALSE(points.empty());
    // Both scales are symmetric about 0, whose row is the middle one (69.5 to even).
    for (auto [x, y] : points) EXPECT_EQ(y, r.top + 70) << x;
    EXPECT_EQ(points.front().first, r.left);
    EXPECT_EQ(points.back().first, r.left + 22);  // sample 21 at 20 of 200
  }
}

TEST_F(TimeGraphs, OneMassTracedTwiceGivesTwoIdenticalGraphs) {
  Start();
  model.atom1 = model.atom2 = 5;
  model.type1 = model.type2 = 4;
  StartingShape();
  Frames(60);
  DrawPanel();
  EXPECT_FALSE(PointsOf(1, white).empty());
  EXPECT_EQ(Inside(1), Inside(2));
}

TEST_F(TimeGraphs, NoTimeRangeLeavesTheTimeAxisWithoutTicsAndTheRestDrawn) {
  for (int displayEvery : {0, -5}) {
    SCOPED_TRACE(displayEvery);
    Start();
    Frames(10);
    model.displayEvery = static_cast<int16_t>(displayEvery);
    DrawPanel();
    EXPECT_EQ(scales[timeAxisScale].xMax, 200 * model.dt * displayEvery);
    const PixelRect& r = viewports[1];
    // No time labels under the graph...
    EXPECT_EQ(PixelRows(r.left - 30, r.bottom + 6, r.right + 30, r.bottom + 13).find('7'),
              std::string::npos);
    // ... but its unit, the vertical labels and the curve.
    EXPECT_NE(PixelRows(r.left, r.bottom + 14, r.right, r.bottom + 30).find('7'),
              std::string::npos);
    EXPECT_NE(PixelRows(r.left - 50, r.top - 4, r.left - 1, r.bottom + 4).find('7'),
              std::string::npos);
    EXPECT_FALSE(PointsOf(1, white).empty());
  }
}

TEST_F(TimeGraphs, ATypeCodeOutsideOneToSixLeavesItsGraphEmpty) {
  for (int type : {0, 7, 25, -1}) {
    SCOPED_TRACE(type);
    Start();
    model.type1 = static_cast<int16_t>(type);
    Frames(10);
    DrawPanel();
    const PixelRect& r = viewports[1];
    // Framed and blank inside...
    EXPECT_EQ(Inside(1).find_first_not_of("0\n"), std::string::npos);
    EXPECT_EQ(PixelRows(r.left, r.top, r.right, r.top), std::string(r.right - r.left + 1, '7'));
    // ... with no labels or titles beside it; the other graph is drawn as always.
    EXPECT_EQ(PixelRows(r.left - 50, r.top, r.left - 1, r.bottom + 30).find('7'),
              std::string::npos);
    EXPECT_FALSE(PointsOf(2, white).empty());
  }
}

namespace {

TEST(SampleAxisTest, HoldsSampleNumbersFromZero) {
  for (int i = 0; i <= historyCapacity; ++i) sampleAxis[i] = 0;
  FillSampleAxis();
  for (int i = 1; i <= historyLength; ++i) EXPECT_EQ(sampleAxis[i], i - 1) << i;
  for (int i = historyLength + 1; i <= historyCapacity; ++i) EXPECT_EQ(sampleAxis[i], 0.0) << i;
}

// A model whose four arrays hold values that tell every index and quantity apart.
class RecordSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = {};
    SetDefaults();
    DeriveSpacing();
    model.harmonic = 1;
    StartingShape();
    for (int i = 1; i <= model.N; ++i) {
      model.x[i] = i * model.l + 0.01 * i;
      model.y[i] = 100.0 + i;
      model.vx[i] = 200.0 + i;
      model.vy[i] = 300.0 + i;
    }
    for (int i = model.N + 2; i < pointCapacity; ++i) {
      model.x[i] = model.y[i] = model.vx[i] = model.vy[i] = -999.0;
    }
  }
};

TEST_F(RecordSampleTest, RecordsTheTracedQuantityOrZeroBeyondTheString) {
  constexpr double kept = 12345.0;  // the entry's content before the sample
  struct Case {
    int16_t atom;
    int16_t type;
    double expected;
  };
  const Case cases[] = {
      {2, 1, 0.02},  // displacement from rest, not the position
      {2, 2, 102.0}, {2, 3, 202.0}, {2, 4, 302.0}, {20, 4, 320.0}, {0, 2, 0.0},
      {0, 1, 0.0},   {21, 1, 0.0},  {21, 2, 0.0},  // the right end, at rest at x = 20
      {22, 2, 0.0},  {51, 3, 0.0},  {300, 2, 0.0}, {-1, 2, 0.0},   {-32768, 4, 0.0},
      {-1, 9, 0.0},  {2, 0, kept},  {2, 7, kept},  {21, -3, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "atom " << c.atom << " type " << c.type);
    for (int channel = 1; channel <= 2; ++channel) {
      SCOPED_TRACE(channel);
      TimeHistory& history = channel == 1 ? history1 : history2;
      model.atom1 = channel == 1 ? c.atom : 3;
      model.type1 = channel == 1 ? c.type : 2;
      model.atom2 = channel == 2 ? c.atom : 3;
      model.type2 = channel == 2 ? c.type : 2;
      model.sampleCount = 6;
      history[7] = kept;
      RecordSample();
      ASSERT_EQ(model.sampleCount, 7);
      EXPECT_NEAR(history[7], c.expected, 1e-12);
      EXPECT_EQ((channel == 1 ? history2 : history1)[7], 103.0);
    }
  }
}

// The total energy and its drift are the whole string's: recorded whatever the traced index,
// beyond the string or not.
TEST_F(RecordSampleTest, RecordsTheEnergyAndItsDriftOfTheWholeString) {
  for (int16_t atom : {2, 300, -1}) {
    SCOPED_TRACE(atom);
    model.atom1 = atom;
    model.type1 = 5;
    model.atom2 = atom;
    model.type2 = 6;
    model.sampleCount = 6;
    RecordSample();
    EXPECT_EQ(history1[7], TotalEnergy());
    EXPECT_EQ(history2[7], EnergyDrift());
    EXPECT_NE(history1[7], 0.0);
  }
}

TEST_F(RecordSampleTest, WrapsAfterTheLastEntryContinuingTheSweep) {
  model.atom1 = 4;
  model.type1 = 2;
  model.atom2 = 6;
  model.type2 = 4;
  StartingShape();
  // Each sample is told apart by the number of the frame that took it.
  for (int frame = 1; frame <= 205; ++frame) {
    model.y[4] = frame;
    model.vy[6] = -frame;
    RecordSample();
    ASSERT_EQ(model.sampleCount, frame < historyLength ? frame + 1 : frame - 199) << frame;
    if (frame == historyLength - 1) {
      EXPECT_EQ(history1[historyLength], 200.0);
      EXPECT_EQ(history2[historyLength], -200.0);
    }
  }
  // Frame 200 filled entry 201; frame 201 wrapped: entry 1 continues it, entry 2 is new.
  EXPECT_EQ(history1[1], 200.0);
  EXPECT_EQ(history2[1], -200.0);
  EXPECT_EQ(history1[2], 201.0);
  EXPECT_EQ(history2[2], -201.0);
  EXPECT_EQ(history1[6], 205.0);
  // Entries beyond the new sweep still hold the old one.
  EXPECT_EQ(history1[7], 6.0);
  EXPECT_EQ(history1[historyLength], 200.0);
  EXPECT_EQ(model.sampleCount, 6);
}

}  // namespace
