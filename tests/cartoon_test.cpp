#include "app/cartoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/axes.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

constexpr int red = 12;
constexpr int yellow = 14;
constexpr int grey = 7;

// The data screen's first values on a blank screen, and the cartoon's viewport erased as one
// step does it.
class Cartoon : public ::testing::Test {
 protected:
  void Start(int N = 20, int graphType = 2) {
    StartReplayToolkit();
    FillSampleAxis();
    settings.viewportColor = 0;
    SetDefaults();
    model.N = static_cast<int16_t>(N);
    model.harmonic = 1;
    model.graphType = static_cast<int16_t>(graphType);
    DeriveSpacing();
    StartingShape();
    DefineRunLayout();
  }

  void Draw() {
    ClearScreen();
    SetColor(grey);
    EraseViewport(5);
    DrawCartoon();
  }

  // The screen pixel of a world point of the cartoon.
  static void Pixel(double wx, double wy, int& sx, int& sy) {
    SelectViewport(5);
    SelectScale(5);
    int px, py;
    WorldToScreen(wx, wy, px, py);
    sx = viewports[5].left + px;
    sy = viewports[5].top + py;
  }

  static int At(int sx, int sy) { return PagePixel(0, sx, sy); }

  static int CentreColour(int i) {
    int sx, sy;
    Pixel(model.x[i], model.y[i], sx, sy);
    return At(sx, sy);
  }

  // A spring's line passes its middle column within a pixel of the straight line's row.
  static bool SpringDrawn(int i) {
    int x1, y1, x2, y2;
    Pixel(model.x[i], model.y[i], x1, y1);
    Pixel(model.x[i + 1], model.y[i + 1], x2, y2);
    int mx = (x1 + x2) / 2;
    int my = static_cast<int>(std::lround(y1 + (y2 - y1) * double(mx - x1) / (x2 - x1)));
    for (int dy = -1; dy <= 1; ++dy)
      if (At(mx, my + dy) == grey) return true;
    return false;
  }
};

}  // namespace

TEST_F(Cartoon, DiscsOfThreePixelsAcrossTwoHighOverTheSprings) {
  Start(20, 1);
  Draw();
  for (int i = 1; i <= model.N + 1; ++i) {
    SCOPED_TRACE(i);
    int sx, sy;
    Pixel(model.x[i], model.y[i], sx, sy);
    // Radius 3 across, trunc(3 * 7292 / 10000) = 2 up and down.
    EXPECT_EQ(At(sx, sy), red);
    if (i <= model.N) {  // the right end's disc stands over the frame
      EXPECT_EQ(At(sx + 3, sy), red);
      EXPECT_NE(At(sx + 4, sy), red);
    }
    EXPECT_EQ(At(sx - 3, sy), red);
    EXPECT_NE(At(sx - 4, sy), red);
    EXPECT_EQ(At(sx, sy - 2), red);
    EXPECT_NE(At(sx, sy - 3), red);
    EXPECT_EQ(At(sx, sy + 2), red);
    EXPECT_NE(At(sx, sy + 3), red);
  }
  for (int i = 0; i <= model.N; ++i) EXPECT_TRUE(SpringDrawn(i)) << i;
  // The left fixed end has no disc.
  int sx, sy;
  Pixel(0, 0, sx, sy);
  for (int dx = 0; dx <= 3; ++dx) EXPECT_NE(At(sx + dx, sy), red) << dx;
}

TEST_F(Cartoon, AMassBeyondTheRangeIsDrawnOnTheEdgeWithItsSpringsEndingThere) {
  Start();
  model.y[5] = 10;
  model.y[6] = -10;
  model.x[7] = 25;  // beyond the right end
  Draw();
  const PixelRect& r = viewports[5];
  int sx, sy;
  Pixel(model.x[5], 2, sx, sy);
  EXPECT_EQ(sy, r.top);
  EXPECT_EQ(At(sx, r.top), red);
  Pixel(model.x[6], -2, sx, sy);
  EXPECT_EQ(sy, r.bottom);
  EXPECT_EQ(At(sx, r.bottom), red);
  Pixel(model.x[7], model.y[7], sx, sy);
  EXPECT_EQ(sx, r.right);
  EXPECT_EQ(At(sx, sy), red);
  // Nothing of those discs lies above or below the viewport, where the page switch never
  // clears: it would leave a trail on the frame frame after frame.
  for (int i : {5, 6}) {
    Pixel(model.x[i], 0, sx, sy);
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = 1; dy <= 3; ++dy) {
        EXPECT_NE(At(sx + dx, r.top - dy), red) << i << " " << dx << " " << dy;
        EXPECT_NE(At(sx + dx, r.bottom + dy), red) << i << " " << dx << " " << dy;
      }
  }
  // The springs from mass 4 and to mass 7 end on the edges: in the column just beside the
  // disc each has a pixel in the first rows inside the edge.
  auto ColumnHas = [](int x, int yFrom, int yTo, int colour) {
    for (int y = yFrom; y <= yTo; ++y)
      if (At(x, y) == colour) return true;
    return false;
  };
  Pixel(model.x[5], 2, sx, sy);
  EXPECT_TRUE(ColumnHas(sx - 5, r.top, r.top + 8, grey));
  Pixel(model.x[6], -2, sx, sy);
  EXPECT_TRUE(ColumnHas(sx + 5, r.bottom - 8, r.bottom, grey));
}

TEST_F(Cartoon, FiftyMassesGiveFiftyOneSpringsAndFiftyOneDiscsTheLastOnTheRightEnd) {
  Start(50, 1);
  Draw();
  for (int i = 1; i <= 51; ++i) EXPECT_EQ(CentreColour(i), red) << i;
  for (int i = 0; i <= 50; ++i) EXPECT_TRUE(SpringDrawn(i)) << i;
  int sx, sy;
  Pixel(model.x[51], model.y[51], sx, sy);
  EXPECT_EQ(model.x[51], 20);
  EXPECT_EQ(sx, viewports[5].right);
}

TEST_F(Cartoon, OnlyTheTimeGraphsAndPhasePlotsPickOutTheirTracedMovingMassesInYellow) {
  struct {
    const char* name;
    int graphType;
    int atom1;
    int atom2;
    int yellowDiscs;
    int type2 = 2;
  } cases[] = {
      {"energy display", 1, 2, 10, 0},
      {"time graphs", 2, 2, 10, 2},
      {"one traced mass twice", 2, 7, 7, 1},
      {"phase plots", 3, 2, 10, 2},
      {"normal modes", 4, 2, 10, 0},
      {"another graph type", 5, 2, 10, 0},
      // The right end is recorded by a graph but stays red, and so do indices off the string.
      {"right end", 2, 21, 0, 0},
      {"off the string", 2, -1, 60, 0},
      // The total energy and its drift trace no mass.
      {"energy traced", 2, 2, 10, 1, 5},
      {"drift traced", 3, 2, 10, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(20, c.graphType);
    model.atom1 = static_cast<int16_t>(c.atom1);
    model.atom2 = static_cast<int16_t>(c.atom2);
    model.type2 = static_cast<int16_t>(c.type2);
    Draw();
    int yellowCentres = 0;
    for (int i = 1; i <= model.N + 1; ++i) {
      int colour = CentreColour(i);
      EXPECT_TRUE(colour == red || colour == yellow) << i;
      yellowCentres += colour == yellow;
      if (colour == yellow) {
        EXPECT_TRUE(i == c.atom1 || i == c.atom2) << i;
      }
    }
    EXPECT_EQ(yellowCentres, c.yellowDiscs);
    const PixelRect& r = viewports[5];
    if (c.yellowDiscs == 0) {
      EXPECT_EQ(PixelRows(r.left, r.top, r.right, r.bottom).find('e'), std::string::npos);
    }
  }
}

TEST_F(Cartoon, TheTimeTitleShowsTheClockWithThreeDecimals) {
  struct {
    double time;
    const char* title;
  } cases[] = {{0, "Time: 0.000"}, {0.5, "Time: 0.500"}, {12.35, "Time: 12.350"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Start();
    model.amplitude = 0;  // a straight string, away from the title
    StartingShape();
    model.time = c.time;
    const PixelRect& r = viewports[5];
    // The title alone, where the toolkit puts a title inside the top of the viewport.
    ClearScreen();
    SetColor(grey);
    SelectViewport(5);
    PutTitle(titleInside, c.title);
    const std::string expected = PixelRows(r.left + 1, r.top + 1, r.right - 1, r.top + 40);
    ASSERT_NE(expected.find('7'), std::string::npos);
    Draw();
    EXPECT_EQ(PixelRows(r.left + 1, r.top + 1, r.right - 1, r.top + 40), expected);
  }
}
