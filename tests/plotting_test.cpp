/*
 * Checks how a series is fitted to a scale and drawn, mostly by comparing whole screens. The
 * picture that AutoScale or PlotSeries leaves is kept, the screen is cleared, and the expected
 * picture is built from plain axes, moves and lines. Viewport and colour are set again before that
 * second drawing, because both pictures depend on this shared state, as they do on the scales
 * table and the current scale. Every case restarts the toolkit first, so that no scale or message
 * of one reaches the next. Refused axes are checked in a child process, which reports on standard
 * error.
 */
#include "graphics/plotting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "graphics/axes.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "test_support.h"
#include "toolkit/message_line.h"

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Points are numbered from 1, as the plotting calls read them: xs[1] and ys[1] hold the first
// point, element 0 stays zero and is not part of the series, and n is the number of the last
// point.
struct Series {
  SeriesArray xs = {};
  SeriesArray ys = {};
  int n = 0;
};

// Times 0 to 20, one a second, with values between -0.37 and 0.52.
Series SwingingSeries() {
  Series s;
  s.n = 21;
  for (int i = 1; i <= s.n; ++i) {
    s.xs[i] = i - 1;
    // The pattern stays between -0.1 and 0.14, so the two values planted below are the extremes
    // that decide the fitted y range.
    s.ys[i] = 0.04 * (i % 7) - 0.1;
  }
  s.ys[6] = -0.37;
  s.ys[13] = 0.52;
  return s;
}

// Moves zero-based lists to the one-based arrays. The length of xs alone sets n, so ys must be at
// least as long.
Series SeriesOf(const std::vector<double>& xs, const std::vector<double>& ys) {
  Series s;
  s.n = static_cast<int>(xs.size());
  for (int i = 1; i <= s.n; ++i) {
    s.xs[i] = xs[i - 1];
    s.ys[i] = ys[i - 1];
  }
  return s;
}

// Times 0 to 20 with every value v.
Series FlatSeries(double v) {
  Series s;
  s.n = 21;
  for (int i = 1; i <= s.n; ++i) {
    s.xs[i] = i - 1;
    s.ys[i] = v;
  }
  return s;
}

// The expected line, drawn through the viewport and scale current at the call. It reads point 1
// before looking at n, so the series must have at least one point.
void PolylineIn(const Series& s) {
  int px, py;
  WorldToScreen(s.xs[1], s.ys[1], px, py);
  MoveTo(px, py);
  for (int i = 2; i <= s.n; ++i) {
    WorldToScreen(s.xs[i], s.ys[i], px, py);
    LineTo(px, py);
  }
}

}  // namespace

// The step is the largest power of ten within the range: 0.89 gives 0.1, so -0.37 and 0.52 round
// out to -0.4 and 0.6. With every value 3, floor and ceiling coincide and are widened to 2 and 4,
// while 2.5 already lies between 2 and 3. An axis goes through the lower bound where zero is
// outside the range.
TEST(AutoScale, BoundsRoundedOutwardsToPowerOfTenStepsWithAxesThroughZero) {
  Series swinging = SwingingSeries();
  Series blownUp = SwingingSeries();
  // NaN fails every comparison and an infinity would swallow any range. The extremes at points 6
  // and 13 are left alone, so the expected bounds are those of the swinging series.
  blownUp.ys[3] = notANumber;
  blownUp.ys[9] = infinity;
  struct {
    const char* name;
    Series series;
    double xMin, xMax, yMin, yMax;
    double x0, y0, xStep, yStep;
  } cases[] = {
      {"swinging", swinging, 0, 20, -0.4, 0.6, 0, 0, 10, 0.1},
      {"all 3", FlatSeries(3), 0, 20, 2, 4, 0, 2, 10, 1},
      {"all 2.5", FlatSeries(2.5), 0, 20, 2, 3, 0, 2, 10, 1},
      {"negative", SeriesOf({-7.2, -3, -1.1}, {0, 20, 5}), -8, -1, 0, 20, -8, 0, 1, 10},
      {"thousands", SeriesOf({0.5, 3.7}, {150, 1234}), 0, 4, 0, 2000, 0, 0, 1, 1000},
      // Values that are not finite take no part in the bounds.
      {"blown up", blownUp, 0, 20, -0.4, 0.6, 0, 0, 10, 0.1},
      {"nothing finite", FlatSeries(notANumber), 0, 20, -1, 1, 0, 0, 10, 1},
  };
  for (const auto& c : cases) {
    StartReplayToolkit();
    SelectViewport(0);
    SetColor(15);
    AutoScale(6, c.series.xs, c.series.ys, c.series.n);
    EXPECT_EQ(settings.currentScale, 6) << c.name;
    EXPECT_NEAR(scales[6].xMin, c.xMin, 1e-12) << c.name;
    EXPECT_NEAR(scales[6].xMax, c.xMax, 1e-12) << c.name;
    EXPECT_NEAR(scales[6].yMin, c.yMin, 1e-12) << c.name;
    EXPECT_NEAR(scales[6].yMax, c.yMax, 1e-12) << c.name;
    // Scale 0 must stay as the start left it: the fit belongs to scale 6 alone.
    EXPECT_EQ(scales[0].xMax, 0) << c.name;
    EXPECT_EQ(messageLine.text, "") << c.name;
    std::string actual = WholeScreen();
    ClearScreen();
    SelectViewport(0);
    SetColor(15);
    DrawAxes(c.x0, c.y0, c.xStep, c.yStep);
    EXPECT_TRUE(SameScreen(actual, WholeScreen())) << c.name;
  }
}

TEST(AutoScale, ACountBelowOneUsesPointOne) {
  for (int n : {0, -5}) {
    StartReplayToolkit();
    Series s = SeriesOf({50, 80}, {2.5, 7});
    SelectViewport(0);
    // Another scale is selected first, so that ending on 6 shows AutoScale's own selection.
    SelectScale(2);
    AutoScale(6, s.xs, s.ys, n);
    EXPECT_EQ(settings.currentScale, 6) << n;
    // Point 1 alone: (50, 2.5), each range zero, step 1, widened by 1 around the floor and
    // ceiling.
    EXPECT_EQ(scales[6].xMin, 49) << n;
    EXPECT_EQ(scales[6].xMax, 51) << n;
    EXPECT_EQ(scales[6].yMin, 2) << n;
    EXPECT_EQ(scales[6].yMax, 3) << n;
  }
}

TEST(PlotSeries, WithScaleZeroFitsTheScaleAndDrawsAxesAndLine) {
  StartReplayToolkit();
  Series s = SwingingSeries();
  settings.viewportColor = 0;
  SetColor(7);
  EraseViewport(0);
  SelectScale(0);
  SetColor(15);
  PlotSeries(s.xs, s.ys, s.n);
  EXPECT_EQ(settings.currentScale, 0);
  EXPECT_NEAR(scales[0].yMin, -0.4, 1e-12);
  EXPECT_NEAR(scales[0].yMax, 0.6, 1e-12);
  ExpectScreenMatchesReference("plot_series_autoscale");
  std::string actual = WholeScreen();

  ClearScreen();
  SetColor(7);
  EraseViewport(0);
  SetColor(15);
  // The scale comes before the axes and the line, since both are placed through it.
  DefineScale(0, 0, 20, -0.4, 0.6);
  DrawAxes(0, 0, 10, 0.1);
  SelectViewport(0);
  PolylineIn(s);
  EXPECT_TRUE(SameScreen(actual, WholeScreen()));
}

TEST(PlotSeries, WithAnotherScaleDrawsOnlyTheClampedLine) {
  StartReplayToolkit();
  Series s = SeriesOf({0, 50, 200, 300}, {1, 0, -1, 5});
  SelectViewport(0);
  DefineScale(5, 0, 200, -1, 1);
  SetColor(14);
  PlotSeries(s.xs, s.ys, s.n);
  EXPECT_EQ(settings.currentScale, 5);
  EXPECT_EQ(scales[5].xMax, 200);
  EXPECT_EQ(scales[5].yMin, -1);
  std::string actual = WholeScreen();

  ClearScreen();
  // The viewport is 512 by 280 pixels. Time 50 of 200 falls at 0.25 * 511 = 127.75, so column 128,
  // and value 0 at half of 279, so row 140.
  SetViewPort(64, 35, 575, 314, true);
  SetColor(14);
  MoveTo(0, 0);
  LineTo(128, 140);
  LineTo(511, 279);
  LineTo(511, 0);  // (300, 5) lands on the top right corner
  EXPECT_TRUE(SameScreen(actual, WholeScreen()));
}

TEST(PlotSeries, OnePointMovesThereAndDrawsNothing) {
  StartReplayToolkit();
  Series s = SeriesOf({50}, {0});
  SelectViewport(0);
  DefineScale(5, 0, 200, -1, 1);
  SetColor(15);
  std::string blank = WholeScreen();
  PlotSeries(s.xs, s.ys, 1);
  EXPECT_TRUE(SameScreen(WholeScreen(), blank));
  // The drawing position cannot be seen by itself; a line from it to the corner makes it visible.
  LineTo(0, 0);
  std::string actual = WholeScreen();

  ClearScreen();
  SetViewPort(64, 35, 575, 314, true);
  SetColor(15);
  MoveTo(128, 140);
  LineTo(0, 0);
  EXPECT_TRUE(SameScreen(actual, WholeScreen()));
}

TEST(PlotSeries, BelowOnePointStillUsesPointOneForTheScaleAxesAndPosition) {
  // As with one point: scale 0 fitted to point 1, its axes drawn, the drawing position moved
  // there, no line.
  Series s = SeriesOf({50, 80}, {2.5, 7});
  StartReplayToolkit();
  SelectViewport(0);
  SelectScale(0);
  SetColor(15);
  std::string blank = WholeScreen();
  PlotSeries(s.xs, s.ys, 1);
  LineTo(0, 0);
  const std::string onePoint = WholeScreen();
  const WorldRange fitted = scales[0];
  // Guards the comparisons below, which two blank screens would also pass.
  EXPECT_FALSE(SameScreen(onePoint, blank));
  for (int n : {0, -5}) {
    SCOPED_TRACE(n);
    StartReplayToolkit();
    SelectViewport(0);
    SelectScale(0);
    SetColor(15);
    PlotSeries(s.xs, s.ys, n);
    LineTo(0, 0);
    EXPECT_TRUE(SameScreen(WholeScreen(), onePoint));
    EXPECT_EQ(scales[0].xMin, fitted.xMin);
    EXPECT_EQ(scales[0].yMax, fitted.yMax);
  }
}

TEST(PlotSeries, ACountAboveTheCapacityIsTakenAsTheCapacity) {
  Series s;
  for (int i = 1; i <= seriesCapacity; ++i) {
    s.xs[i] = i;
    // Values alternate, so that each further point adds a slanting stroke and a series cut short
    // would show.
    s.ys[i] = (i % 2) ? -1 : 1;
  }
  std::string pictures[2];
  int counts[2] = {seriesCapacity, 1000};
  for (int i = 0; i < 2; ++i) {
    StartReplayToolkit();
    SelectViewport(0);
    DefineScale(5, 0, 450, -2, 2);
    SetColor(15);
    PlotSeries(s.xs, s.ys, counts[i]);
    pictures[i] = WholeScreen();
  }
  EXPECT_TRUE(SameScreen(pictures[1], pictures[0]));
}

namespace {

// Ends the child process of a death test, whose standard error and exit code are all that the
// parent can check.
[[noreturn]] void ReportAndExit(const std::string& report) {
  std::cerr << report << std::flush;
  std::exit(0);
}

}  // namespace

// A degenerate range is widened by 1 and keeps its tiny step, so the axes are refused with
// the message and a key; the line is drawn all the same, flat across the middle.
TEST(PlotSeriesDeathTest, ASpreadBelowAMillionthRefusesTheAxesButDrawsTheLine) {
  // At 1e17 neighbouring doubles lie 16 apart, so adding 1 changes nothing; widening by the value
  // itself gives 0 and 2e17.
  struct {
    const char* name;
    double low, high;
    const char* report;
  } cases[] = {
      {"spread 3e-7", 0.25, 0.25 + 3e-7,
       "message=Error in ticSize or Scale Selection;key=120;yMin=-0.7500001;yMax=1.2500003;"
       "line=0000\neeee\n0000;axis=0"},
      // Too large for a widening by 1 to change: widened by its own size.
      {"all 1e17", 1e17, 1e17,
       "message=Error in ticSize or Scale Selection;key=120;yMin=0.0000000;"
       "yMax=200000000000000000.0000000;line=0000\neeee\n0000;axis=0"},
  };
  for (const auto& c : cases) {
    // Enter answers the message and x is left for ReadKey, so key=120 shows that the plot took
    // exactly one key. In the pixel rows e is colour 14, expected in row 192 alone.
    EXPECT_EXIT(
        {
          StartReplayToolkit();
          std::string error;
          LoadReplayScriptText("key Enter\nkey x\n", TEST_OUTPUT_DIR, error);
          Series s = FlatSeries(c.low);
          s.ys[s.n] = c.high;
          DefineViewport(4, 0.1, 0.9, 0.3, 0.6);  // 64, 140 to 575, 244: 104 pixels high
          SelectViewport(4);
          SelectScale(0);
          SetColor(14);
          PlotSeries(s.xs, s.ys, s.n);
          std::string report = "message=" + messageLine.text;
          report += ";key=" + std::to_string(ReadKey());
          report += ";yMin=" + FormatReal(scales[0].yMin, 0, 7);
          report += ";yMax=" + FormatReal(scales[0].yMax, 0, 7);
          report += ";line=" + PixelRows(164, 191, 167, 193);  // row 140 + 52
          report += ";axis=" + PixelRows(64, 160, 64, 160);     // the y axis at time 0
          ReportAndExit(report);
        },
        testing::ExitedWithCode(0), std::string("^") + c.report + "$")
        << c.name;
  }
}
