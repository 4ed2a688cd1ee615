/*
 * Checks the tables of viewports and scales, and the mapping that takes world coordinates through
 * them to pixels. DefineViewport and DefineScale fill table entries, while
 * settings.currentViewport and settings.currentScale name the pair that WorldToScreen and
 * WorldLine work with, so both must be set before a point is mapped. Results are read back from
 * the tables, from out parameters or as screen pixels, one hex digit a pixel. A plain second
 * version of the mapping is the yardstick for WorldToScreen over many viewports, scales and
 * points. Misuse ends the program, so it runs in child processes that leave a state dump behind.
 * All of this state is global, so each test starts the toolkit anew.
 */
#include "graphics/viewports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include "app/run_animation.h"
#include "app/run_start.h"
#include "app/string_model.h"
#include "fresh_start.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "test_support.h"

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

// The expected pixels come from 639 and 349, the last column and row. World y grows upwards, so
// yHigh gives the top: for viewport 0, 0.1 * 639 = 63.9 becomes left 64, and (1 - 0.9) * 349 =
// 34.9 becomes top 35.
TEST(DefineViewport, FractionsBecomePixelsRoundedHalfToEven) {
  struct {
    double xLow, xHigh, yLow, yHigh;
    int left, top, right, bottom;
  } cases[] = {
      {0.1, 0.9, 0.1, 0.9, 64, 35, 575, 314},      // viewport 0
      {0, 0.5, 0.5, 1, 0, 0, 320, 174},            // 319.5 and 174.5 go to the even pixel
      {0.9, 0.1, 0.9, 0.1, 575, 314, 64, 35},      // reversed: stored as they come
      {-0.5, 1.5, 0, 1, -320, 0, 958, 349},        // beyond the screen: stored as they come
  };
  for (const auto& c : cases) {
    StartReplayToolkit();
    DefineViewport(19, c.xLow, c.xHigh, c.yLow, c.yHigh);
    EXPECT_EQ(viewports[19].left, c.left) << c.xLow;
    EXPECT_EQ(viewports[19].top, c.top) << c.yHigh;
    EXPECT_EQ(viewports[19].right, c.right) << c.xHigh;
    EXPECT_EQ(viewports[19].bottom, c.bottom) << c.yLow;
  }
}

TEST(DefineViewport, ChangesNeitherTheCurrentViewportNorTheDrawingArea) {
  StartReplayToolkit();
  SelectViewport(0);
  SetColor(15);
  DefineViewport(7, 0.5, 0.6, 0.5, 0.6);
  EXPECT_EQ(settings.currentViewport, 0);
  // One dot at the origin of the drawing area. It must land on 64, 35, the corner of viewport 0;
  // had viewport 7 taken over, it would be at 320, 140.
  Line(0, 0, 0, 0);
  EXPECT_EQ(PixelRows(63, 34, 64, 35), "00\n0f");
}

TEST(EraseViewport, FillsWithTheViewportColourFramedInTheDrawingColour) {
  StartReplayToolkit();
  settings.viewportColor = 8;
  DefineViewport(3, 0.5, 0.6, 0.5, 0.6);  // 320, 140 to 383, 174
  SetColor(14);
  EraseViewport(3);
  EXPECT_EQ(settings.currentViewport, 3);
  // The frame lies on the viewport's own outermost pixels: column 319 and row 139 stay black, 320
  // and 140 carry colour 14 (e), and the fill of 8 begins at 321, 141.
  EXPECT_EQ(PixelRows(319, 139, 322, 142), "0000\n0eee\n0e88\n0e88");
  EXPECT_EQ(PixelRows(381, 172, 384, 175), "88e0\n88e0\neee0\n0000");
  // The viewport is the drawing area now, clipped.
  SetColor(15);
  // Coordinates count from the viewport's corner, so this is screen row 140 + 2. The viewport is
  // 64 pixels wide, and both ends of the line reach past it, to be cut at columns 320 and 383.
  Line(-5, 2, 70, 2);
  EXPECT_EQ(PixelRows(318, 142, 321, 142), "00ff");
  EXPECT_EQ(PixelRows(382, 142, 385, 142), "ff00");
}

TEST(SelectViewport, MakesTheViewportCurrentAndTheClippedDrawingArea) {
  StartReplayToolkit();
  DefineViewport(3, 0.5, 0.6, 0.5, 0.6);
  SelectViewport(3);
  EXPECT_EQ(settings.currentViewport, 3);
  SetColor(15);
  Line(-1, 0, 100, 0);
  EXPECT_EQ(PixelRows(318, 140, 321, 140), "00ff");
  EXPECT_EQ(PixelRows(382, 140, 385, 140), "ff00");
  EXPECT_EQ(PixelRows(320, 141, 321, 141), "00");  // nothing was erased
}

TEST(DefineScale, StoresTheBoundsAndMakesTheScaleCurrent) {
  StartReplayToolkit();
  DefineScale(19, 0, 200, -1, 1);
  EXPECT_EQ(settings.currentScale, 19);
  EXPECT_EQ(scales[19].xMin, 0);
  EXPECT_EQ(scales[19].xMax, 200);
  EXPECT_EQ(scales[19].yMin, -1);
  EXPECT_EQ(scales[19].yMax, 1);
  DefineScale(4, 5, 1, 3, 2);  // reversed bounds are accepted
  EXPECT_EQ(settings.currentScale, 4);
  SelectScale(19);
  EXPECT_EQ(settings.currentScale, 19);
  EXPECT_EQ(scales[4].xMin, 5);
  EXPECT_EQ(scales[4].xMax, 1);
}

// Viewport 0 spans 575 - 64 = 511 pixels across and 314 - 35 = 279 down, and results count from
// its corner. World 50 on 0..200 gives 511 / 200 * 50 = 127.75, so 128. World y is measured down
// from yMax: 0 on -1..1 gives 279 / 2 * 1 = 139.5.
TEST(WorldToScreen, MapsThroughTheCurrentScaleIntoTheCurrentViewport) {
  struct {
    double xMin, xMax, yMin, yMax;
    double x, y;
    int px, py;
  } cases[] = {
      {0, 200, -1, 1, 0, 1, 0, 0},
      {0, 200, -1, 1, 200, -1, 511, 279},
      {0, 200, -1, 1, 250, 5, 511, 0},       // clamped onto the border
      {0, 200, -1, 1, 50, 0, 128, 140},      // 139.5 goes to the even 140
      {0, 200, -1, 1, -10, -3, 0, 279},
      {0, 200, -1, 1, notANumber, notANumber, 0, 279},     // NaN stands for the lower bound
      {0, 200, -1, 1, infinity, infinity, 511, 0},     // an infinity for the bound it points to
      {0, 200, -1, 1, -infinity, -infinity, 0, 279},
      {0, 200, -1, 1, infinity, notANumber, 511, 279},
      {200, 0, 1, -1, 50, 0, 0, 279},        // reversed: every point at xMin and yMin
      {200, 0, 1, -1, -300, 7, 0, 279},
      {200, 0, 1, -1, infinity, -infinity, 0, 279},
      {200, 0, -1, 1, 50, 0, 0, 140},        // reversed x only
      {0, 200, 1, -1, notANumber, infinity, 0, 279},
  };
  for (const auto& c : cases) {
    StartReplayToolkit();
    SelectViewport(0);
    DefineScale(1, c.xMin, c.xMax, c.yMin, c.yMax);
    // No expected result is -1, so an output that was never written shows up as a failure.
    int px = -1, py = -1;
    WorldToScreen(c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << "(" << c.x << ", " << c.y << ") in " << c.xMin << ".." << c.xMax;
    EXPECT_EQ(py, c.py) << "(" << c.x << ", " << c.y << ") in " << c.yMin << ".." << c.yMax;
  }
}

// Equal bounds give pixel 0 on both axes whatever the point. That differs from a NaN in a proper
// scale, which stands for yMin and so lands at the bottom.
TEST(WorldToScreen, AScaleNeverDefinedMapsEveryPointToTheCorner) {
  StartReplayToolkit();
  SelectViewport(0);
  SelectScale(12);  // zeros: equal bounds on both axes
  for (double v : {0.0, 5.0, -5.0, notANumber, infinity, -infinity}) {
    int px = -1, py = -1;
    WorldToScreen(v, v, px, py);
    EXPECT_EQ(px, 0) << v;
    EXPECT_EQ(py, 0) << v;
  }
}

namespace {

// The mapping as it was first written, two divisions and nearbyint for every point: what the
// factors that each scale keeps must give, bit for bit.
int ReferenceRound(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(std::nearbyint(v));
}

// The order of the two comparisons matters for reversed bounds. With low 200 and high 0, a v of 50
// is first pulled down to 0 and then up to 200, so every point ends at low.
double ReferenceClamp(double v, double low, double high) {
  if (std::isnan(v)) v = low;
  if (std::isinf(v)) v = v > 0 ? high : low;
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

void ReferenceWorldToScreen(const PixelRect& r, const WorldRange& s, double x, double y,
                            int& px, int& py) {
  // The quotient is formed first and then multiplied, and this order must stay: another one can
  // round differently in the last bit and move a point that lies halfway between two pixels. The
  // test for equal bounds avoids a division by zero.
  px = s.xMax == s.xMin
           ? 0
           : ReferenceRound((r.right - r.left) / (s.xMax - s.xMin) *
                            (ReferenceClamp(x, s.xMin, s.xMax) - s.xMin));
  py = s.yMax == s.yMin
           ? 0
           : ReferenceRound((r.bottom - r.top) / (s.yMax - s.yMin) *
                            (s.yMax - ReferenceClamp(y, s.yMin, s.yMax)));
}

// Points all over and beyond a scale: its bounds, the world values that land exactly halfway
// between two pixels, random ones, and those that are not finite.
std::vector<double> PointsAlong(double low, double high, int pixels, std::mt19937_64& random) {
  std::vector<double> points = {low, high, -low, -high, 0.0, -0.0, notANumber, infinity,
                                -infinity, 1e300, -1e300, std::nextafter(high, infinity),
                                std::nextafter(low, -infinity)};
  const double span = high - low;
  // A viewport without width would divide by zero, and a span that is NaN or infinite has no
  // midpoints. For 0..200 over 511 pixels, k = 0 gives about 0.196, which maps to half a pixel.
  if (pixels != 0 && std::isfinite(span) && span != 0)
    for (int k = -2; k <= std::abs(pixels) + 2; ++k)
      points.push_back(low + (k + 0.5) * span / pixels);
  // Reaches half a span beyond either bound, so that clamping is tried as well.
  std::uniform_real_distribution<double> unit(-0.5, 1.5);
  for (int i = 0; i < 300; ++i) points.push_back(low + unit(random) * span);
  return points;
}

// Compares WorldToScreen with the reference for one viewport and one scale, and leaves both
// selected. The engine comes by reference, so each call draws new points. A failed ASSERT leaves
// only this function; the caller goes on with its next pair.
void ExpectTheReferenceMapping(int vNum, int sNum, std::mt19937_64& random) {
  SelectViewport(vNum);
  SelectScale(sNum);
  const PixelRect r = viewports[vNum];
  const WorldRange s = scales[sNum];
  const std::vector<double> xs = PointsAlong(s.xMin, s.xMax, r.right - r.left, random);
  const std::vector<double> ys = PointsAlong(s.yMin, s.yMax, r.bottom - r.top, random);
  for (size_t i = 0; i < std::max(xs.size(), ys.size()); ++i) {
    // The shorter list is gone through again until the longer one ends. The stride of 7 keeps
    // special values from meeting only their own kind: at i = 6 the NaN in x is paired with
    // ys[42].
    const double x = xs[i % xs.size()], y = ys[(i * 7) % ys.size()];
    // Different starting values, so that outputs left unwritten by both functions cannot pass as
    // equal.
    int px = -1, py = -1, ex = -2, ey = -2;
    WorldToScreen(x, y, px, py);
    ReferenceWorldToScreen(r, s, x, y, ex, ey);
    ASSERT_EQ(px, ex) << "x " << x << " in " << s.xMin << ".." << s.xMax << ", viewport "
                      << vNum << ", scale " << sNum;
    ASSERT_EQ(py, ey) << "y " << y << " in " << s.yMin << ".." << s.yMax << ", viewport "
                      << vNum << ", scale " << sNum;
  }
}

}  // namespace

TEST(WorldToScreen, GivesTheMappingOfTwoDivisionsAPointForEveryScaleAndViewport) {
  // A fixed seed, so a failure can be repeated with the same points.
  std::mt19937_64 random(19);
  // Every viewport and scale of the run display, with energy bars and with time graphs.
  for (int16_t graphType : {1, 2}) {
    OpenToolkitAfresh();
    StartUpValues();
    model.graphType = graphType;
    StartRunDisplay();
    for (int v = 0; v < tableSize; ++v)
      for (int s = 0; s < tableSize; ++s) ExpectTheReferenceMapping(v, s, random);
    ResetPages();
  }
  // Scales of every shape in viewports of every shape, each scale in turn in every viewport,
  // and written straight into the table between uses as the time axes are.
  StartReplayToolkit();
  // In order: viewport 0, the whole screen, reversed edges, edges beyond the screen, no extent at
  // all, and a single pixel step each way.
  const PixelRect rects[] = {{64, 35, 575, 314}, {0, 0, 639, 349}, {575, 314, 64, 35},
                             {-320, 0, 958, 349}, {100, 100, 100, 100}, {5, 7, 6, 8}};
  const WorldRange ranges[] = {
      {0, -2, 10, 2},         {0, -1e-9, 1e-7, 1e-9},    {-1e300, -1e300, 1e300, 1e300},
      {200, 1, 0, -1},        {3, 3, 3, 3},              {0.1, 0.7, 0.3, 2.9},
      {-1e-300, 5, 1e-300, 5}, {0, notANumber, 1, 2},    {-7.5, 1e15, 12.25, 1e15 + 3}};
  for (const PixelRect& r : rects)
    for (const WorldRange& range : ranges) {
      viewports[3] = r;
      // Differs from viewport 3 by one pixel of width only, so a factor still held for viewport 3
      // gives wrong columns here.
      viewports[4] = {r.left, r.top, static_cast<int16_t>(r.right + 1), r.bottom};
      scales[1] = range;
      ExpectTheReferenceMapping(3, 1, random);
      ExpectTheReferenceMapping(4, 1, random);
      // Changes one bound in place, with viewport and scale number as before, so neither number
      // tells that the factor is out of date. The range of all threes goes from equal x bounds to
      // 3..6.
      scales[1].xMax = range.xMax * 2;
      ExpectTheReferenceMapping(4, 1, random);
      scales[2] = range;
      ExpectTheReferenceMapping(3, 2, random);
    }
}

TEST(WorldLine, ClampsEachEndByItself) {
  StartReplayToolkit();
  SelectViewport(0);
  DefineScale(1, 0, 200, -1, 1);
  SetColor(15);
  // From (50, 1) to (300, 1): the far end lands on the right edge.
  WorldLine(50, 1, 300, 1);
  EXPECT_EQ(PixelRows(190, 35, 193, 35), "00ff");  // starts at 64 + 128
  EXPECT_EQ(PixelRows(573, 35, 577, 35), "fff00");
  // From (0, 0) to (400, -3): drawn to the clamped corner (511, 279), not cut at the border.
  WorldLine(0, 0, 400, -3);
  // Cut at the border instead, the line would leave through the bottom edge where y reaches -1, at
  // x of about 133, and never come near this corner.
  EXPECT_EQ(PixelRows(575, 314, 576, 315), "f0\n00");
  EXPECT_EQ(PixelRows(63, 175, 64, 175), "0f");
}

namespace {

enum class Misuse { defineViewport, eraseViewport, selectViewport, defineScale, selectScale,
                    mapWithCurrentViewport, mapWithCurrentScale };

struct MisuseCase {
  Misuse misuse;
  int number;
  // Makes the upper bound equal to the lower one, 0.1, on a single axis: y for a viewport, x for a
  // scale. One such axis is enough for the error.
  bool equalBounds;
  const char* message;
};

void MisuseToolkit(const MisuseCase& c) {
  double high = c.equalBounds ? 0.1 : 0.9;
  int px, py;
  switch (c.misuse) {
    case Misuse::defineViewport: DefineViewport(c.number, 0.1, 0.9, 0.1, high); break;
    case Misuse::eraseViewport: EraseViewport(c.number); break;
    case Misuse::selectViewport: SelectViewport(c.number); break;
    case Misuse::defineScale: DefineScale(c.number, 0.1, high, 0, 1); break;
    case Misuse::selectScale: SelectScale(c.number); break;
    case Misuse::mapWithCurrentViewport:
      // Written directly, because SelectViewport would refuse the number itself; this way the
      // check made by WorldToScreen is the one reached. The scale case below does the same.
      settings.currentViewport = static_cast<int16_t>(c.number);
      WorldToScreen(0, 0, px, py);
      break;
    case Misuse::mapWithCurrentScale:
      settings.currentScale = static_cast<int16_t>(c.number);
      WorldToScreen(0, 0, px, py);
      break;
  }
}

}  // namespace

// Each case ends the program: the script dumps the state while FatalError waits for its key.
TEST(ViewportsDeathTest, MisusedNumbersAndBoundsEndTheProgramWithTheirMessage) {
  // Where both the number and the bounds are wrong, as with viewport 25 and scale -20, the message
  // about the bounds is expected, so the bounds have to be checked first. Those messages pad the
  // number to two places, hence the double space before 3.
  const MisuseCase cases[] = {
      {Misuse::defineViewport, 20, false,
       "Error in viewport number 20.  vNum must be less than 20."},
      {Misuse::defineViewport, 123, false,
       "Error in viewport number 123.  vNum must be less than 20."},
      {Misuse::defineViewport, -1, false,
       "Error in viewport number -1.  vNum must be less than 20."},
      {Misuse::defineViewport, 3, true, "Error in definition of bounds of viewport  3"},
      {Misuse::defineViewport, 25, true, "Error in definition of bounds of viewport 25"},
      {Misuse::eraseViewport, 20, false,
       "Error in viewport number 20.  vNum must be less than 20."},
      {Misuse::selectViewport, -3, false,
       "Error in viewport number -3.  vNum must be less than 20."},
      {Misuse::defineScale, 3, true, "Error in definition of scale values for scale  3"},
      {Misuse::defineScale, -20, true, "Error in definition of scale values for scale -20"},
      {Misuse::defineScale, 20, false, "Error in scale number 20.  sNum must be less than 20."},
      {Misuse::selectScale, 20, false, "Error in scale number 20.  sNum must be less than 20."},
      {Misuse::selectScale, -1, false, "Error in scale number -1.  sNum must be less than 20."},
      {Misuse::mapWithCurrentViewport, 21, false,
       "Error in viewport number 21.  vNum must be less than 20."},
      {Misuse::mapWithCurrentScale, -2, false,
       "Error in scale number -2.  sNum must be less than 20."},
  };
  const std::filesystem::path dump = std::filesystem::path(TEST_OUTPUT_DIR) / "viewports.json";
  std::filesystem::create_directories(TEST_OUTPUT_DIR);
  for (const MisuseCase& c : cases) {
    // A dump left by the case before could otherwise satisfy the search below.
    std::filesystem::remove(dump);
    // The statement runs in a child process, so its changes to the toolkit do not reach this one
    // and the message can only be read from the dump file. If the misuse went unnoticed, the
    // statement would run to its end without exiting, and that counts as a failure.
    EXPECT_EXIT(
        {
          StartReplayToolkit();
          std::string error;
          LoadReplayScriptText("dump viewports.json\nkey Enter\n", TEST_OUTPUT_DIR, error);
          MisuseToolkit(c);
        },
        testing::ExitedWithCode(0), "")
        << c.message;
    // The closing quote is part of the search, so a message that merely begins with the expected
    // text does not match.
    EXPECT_NE(ReadTextFile(dump.string()).find(std::string("\"message\": \"") + c.message + "\""),
              std::string::npos)
        << "expected " << c.message << " in\n"
        << ReadTextFile(dump.string());
  }
}

// The highest number allowed, next to the 20 that the death test sees refused. EraseViewport and
// DefineScale each make their entry current, so no Select call is needed.
TEST(Viewports, NumberNineteenIsAccepted) {
  StartReplayToolkit();
  DefineViewport(19, 0.1, 0.9, 0.1, 0.9);
  EraseViewport(19);
  DefineScale(19, 0, 1, 0, 1);
  EXPECT_EQ(settings.currentViewport, 19);
  EXPECT_EQ(settings.currentScale, 19);
  EXPECT_EQ(viewports[19].right, 575);
}
