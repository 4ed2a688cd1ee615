// The pages and drawing primitives, checked pixel by pixel on the replay's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/platform_core.h"
#include "test_support.h"

namespace {

// Each test starts on blank pages with the default settings, drawing in colour 15 on page 0, which
// is also the page on show. PixelRows gives one hexadecimal digit per pixel of the shown page, so
// f in the expected pictures is that default colour.
class Pages : public ::testing::Test {
 protected:
  void SetUp() override { StartReplayGraphics(); }
};

// Both ends are inclusive, so a single pixel has left equal to right. The defaulted comparison and
// the stream operator below let EXPECT_EQ compare boxes and print them when they differ.
struct Box {
  int left, top, right, bottom;  // -1 when nothing is drawn
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The smallest box holding every pixel of the visual page that is not colour 0.
Box DrawnBox() {
  Box box = {-1, -1, -1, -1};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      if (PagePixel(VisualPage(), x, y) == 0) continue;
      // The first coloured pixel sets all four sides. Without that, std::min would keep the -1 of
      // the empty box for left and top.
      if (box.left < 0) box = {x, y, x, y};
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

// As every pixel of this character is set, the box drawn by a text made of it is the exact extent
// of its character cells.
const char* const block = "\xdb";  // the font's full 8 x 8 block

}  // namespace

// Coordinates count from the corner of the drawing area: with the area at (2, 1), the line from
// (-2, 1) to (9, 1) covers columns 0 to 11 of screen row 2, of which clipping leaves 2 to 5. In
// the tie from (1, 1) to (3, 2) the exact height at x = 2 is 1.5 and the pixel goes to row 2,
// whichever end the line starts from.
TEST_F(Pages, LinesIncludeBothEndsAndClipToTheDrawingArea) {
  struct Case {
    const char* what;
    int left, top, right, bottom;
    bool clip;
    int x1, y1, x2, y2;
    const char* rows;  // screen (0, 0) to (7, 4)
  } cases[] = {
      {"slope", 0, 0, 639, 349, true, 1, 1, 6, 3,
       "00000000\n0ff00000\n000ff000\n00000ff0\n00000000"},
      {"the same line backwards", 0, 0, 639, 349, true, 6, 3, 1, 1,
       "00000000\n0ff00000\n000ff000\n00000ff0\n00000000"},
      {"a tie, rounded away from the start", 0, 0, 639, 349, true, 1, 1, 3, 2,
       "00000000\n0f000000\n00ff0000\n00000000\n00000000"},
      {"the tie backwards: the same pixels", 0, 0, 639, 349, true, 3, 2, 1, 1,
       "00000000\n0f000000\n00ff0000\n00000000\n00000000"},
      {"a point", 0, 0, 639, 349, true, 3, 2, 3, 2,
       "00000000\n00000000\n000f0000\n00000000\n00000000"},
      {"clipped across", 2, 1, 5, 3, true, -2, 1, 9, 1,
       "00000000\n00000000\n00ffff00\n00000000\n00000000"},
      {"unclipped across", 2, 1, 5, 3, false, -2, 1, 9, 1,
       "00000000\n00000000\nffffffff\n00000000\n00000000"},
      {"clipped down", 2, 1, 5, 3, true, 1, -5, 1, 10,
       "00000000\n000f0000\n000f0000\n000f0000\n00000000"},
      {"unclipped down", 2, 1, 5, 3, false, 1, -5, 1, 10,
       "000f0000\n000f0000\n000f0000\n000f0000\n000f0000"},
      {"wholly outside the area", 2, 1, 5, 3, true, 4, 0, 6, 0,
       "00000000\n00000000\n00000000\n00000000\n00000000"},
  };
  for (const Case& c : cases) {
    // Blanks the pages and resets the drawing area, so that a case sees neither the pixels nor the
    // clipping of the one before it.
    StartReplayGraphics();
    SetViewPort(c.left, c.top, c.right, c.bottom, c.clip);
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelRows(0, 0, 7, 4), c.rows) << c.what;
  }
}

namespace {

// The arguments of SetViewPort: inclusive corners in screen coordinates, which may lie off the
// screen. The left and top corner is also the origin of everything drawn.
struct Area {
  int left, top, right, bottom;
  bool clip;
};

// The rectangle that drawing in the area is clipped to, in screen coordinates.
struct Clip {
  // Kept in 64 bits because the reference code mixes these bounds with coordinates of up to two
  // thousand million, whose sums and differences do not fit an int.
  int64_t left, top, right, bottom;
};

Clip ClipOf(const Area& area) {
  if (!area.clip) return {0, 0, screenWidth - 1, screenHeight - 1};
  // The near sides are held to 0 up to the screen's size and the far sides to -1 up to its last
  // pixel, so an area wholly off the screen becomes an empty span instead of a strip along the
  // edge. An area from column 700 to 800 gives left 640 and right 639, and no loop over it runs.
  return {std::clamp(area.left, 0, screenWidth), std::clamp(area.top, 0, screenHeight),
          std::clamp(area.right, -1, screenWidth - 1),
          std::clamp(area.bottom, -1, screenHeight - 1)};
}

// The line walk as it was first written: every step within the clip rectangle's span of the
// major axis, and each of their pixels tested against the rectangle's other span.
void ReferenceLine(std::vector<uint8_t>& page, const Area& area, int64_t x1, int64_t y1,
                   int64_t x2, int64_t y2, uint8_t c) {
  const auto [clipLeft, clipTop, clipRight, clipBottom] = ClipOf(area);
  int64_t dx = x2 - x1, dy = y2 - y1;
  // The walk takes one step per pixel along the longer axis, so the line has no gaps; at exactly
  // 45 degrees x is taken. From here on a is the coordinate along that axis and b the one across
  // it.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  // Starts from the end with the smaller major coordinate by swapping the ends. This is what makes
  // a line and its reverse cover the same pixels, ties included.
  if (da < 0) {
    a1 += da;
    b1 += db;
    da = -da;
    db = -db;
  }
  // The span along the major axis is moved into the area's own coordinates to be compared with a1,
  // while the limits across it stay in screen coordinates, where b is tested.
  const int64_t aOrigin = xMajor ? area.left : area.top, bOrigin = xMajor ? area.top : area.left;
  const int64_t low = (xMajor ? clipLeft : clipTop) - aOrigin;
  const int64_t high = (xMajor ? clipRight : clipBottom) - aOrigin;
  const int64_t bLow = xMajor ? clipTop : clipLeft, bHigh = xMajor ? clipBottom : clipRight;
  // The range of k is cut to the clip span before the loop starts, so a line thousands of millions
  // of pixels long still takes no more steps than the screen is wide or high.
  for (int64_t k = std::max<int64_t>(0, low - a1); k <= std::min<int64_t>(da, high - a1); ++k) {
    // Rounds k * |db| / da to the nearest whole number with halves going up, in integers. For (1,
    // 1) to (3, 2) at k = 1 that is (2 * 1 * 1 + 2) / 4 = 1, hence row 2. The product can reach
    // about 3.2e19 for the far lines, beyond 64 bits. When da is 0 the line is a single point, and
    // the division has to be avoided.
    const __int128 offset = da == 0 ? 0
                                    : (static_cast<__int128>(2) * k * std::llabs(db) + da) /
                                          (static_cast<__int128>(2) * da);
    const int64_t a = aOrigin + a1 + k;
    // The sign is applied after rounding, so a tie moves away from the starting row whether the
    // line rises or falls.
    const int64_t b = bOrigin + b1 + (db < 0 ? -1 : 1) * static_cast<int64_t>(offset);
    if (b < bLow || b > bHigh) continue;
    const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
    page[y * screenWidth + x] = c;
  }
}

}  // namespace

// Lines of every slope and length, near and far off, in drawing areas on, across and off the
// screen: the pixels the first walk drew.
TEST_F(Pages, LinesAreThePixelsOfTheirWalkWhereverTheyLie) {
  // A fixed seed repeats the same lines on each run, so the round named in a failure can be
  // reproduced.
  std::mt19937_64 random(5);
  // How far beyond the screen the end points may lie. The largest, with the 640 added to it below,
  // still fits an int, so the casts lose nothing.
  const int64_t reaches[] = {8, 700, 100000, 2000000000};
  std::vector<uint8_t> expected(static_cast<size_t>(screenWidth) * screenHeight);
  for (int round = 0; round < 160; ++round) {
    std::uniform_int_distribution<int> corner(-200, 800), size(0, 400);
    Area area;
    area.left = corner(random);
    area.top = corner(random) / 2;
    area.right = area.left + size(random);
    area.bottom = area.top + size(random) / 2;
    area.clip = round % 5 != 0;
    // The first eight rounds replace the random area with ones that cover the whole screen or
    // nearly so, alternately clipped and not, which random corners would hardly ever give.
    if (round < 8) area = {round % 3, round % 2, 639 - round, 349 - round % 4, round % 2 == 0};
    StartReplayGraphics();
    SetViewPort(area.left, area.top, area.right, area.bottom, area.clip);
    std::fill(expected.begin(), expected.end(), 0);
    for (int i = 0; i < 24; ++i) {
      // The index moves on with the round as well, so that the special kinds of line chosen by i %
      // 6 meet all four reaches over the rounds.
      const int64_t reach = reaches[(round + i) % 4];
      std::uniform_int_distribution<int64_t> along(-reach, reach + 640);
      int x1 = static_cast<int>(along(random)), y1 = static_cast<int>(along(random) / 2);
      int x2 = static_cast<int>(along(random)), y2 = static_cast<int>(along(random) / 2);
      if (i % 6 == 1) y2 = y1;
      if (i % 6 == 2) x2 = x1;
      if (i % 6 == 4 || i % 6 == 5) {  // short lines crossing the edges of the area
        std::uniform_int_distribution<int> near(-12, 12);
        x1 = (i % 2 ? area.left : area.right) + near(random);
        y1 = (i % 3 ? area.top : area.bottom) + near(random);
        x2 = x1 + 2 * near(random);
        y2 = y1 + near(random);
      }
      // Here i % 4 + 1 is 4 or 2, so the slope is a quarter or a half and the exact line often
      // passes midway between two pixels, where rounding matters. The difference is taken in 64
      // bits and the result clamped, since y1 plus half of a span of four thousand million can
      // leave the range of int.
      if (i % 6 == 3)  // slopes of whole ratios
        y2 = static_cast<int>(std::clamp<int64_t>(y1 + (int64_t{x2} - x1) / (i % 4 + 1),
                                                   INT32_MIN, INT32_MAX));
      // Colours run from 1 to 15, so no line vanishes into the blank background. Later lines
      // overwrite earlier ones in both pictures, which are compared after the whole round.
      const uint8_t c = static_cast<uint8_t>(1 + i % 15);
      SetColor(c);
      Line(x1, y1, x2, y2);
      ReferenceLine(expected, area, x1, y1, x2, y2, c);
    }
    for (int y = 0; y < screenHeight; ++y)
      ASSERT_EQ(std::memcmp(PageRow(0, y), &expected[y * screenWidth], screenWidth), 0)
          << "row " << y << " of round " << round;
  }
}

namespace {

// The filled ellipse as it was first drawn: a midpoint walk of one quadrant, each of its rows
// filled out to the farthest point the walk found on it, then a second walk outlining it.
void ReferenceEllipse(std::vector<uint8_t>& page, const Area& area, int64_t cx, int64_t cy,
                      int64_t a, int64_t b, uint8_t c, uint8_t fill) {
  // With one radius 0 the two corners given here lie on one row or one column, so the shape is a
  // straight line; with both 0 it is a point. The walk below relies on both radii being positive,
  // and its caller passes their absolute values.
  if (a == 0 || b == 0) {
    ReferenceLine(page, area, cx - a, cy - b, cx + a, cy + b, c);
    return;
  }
  const auto [clipLeft, clipTop, clipRight, clipBottom] = ClipOf(area);
  // Moves a point from area to screen coordinates and drops it outside the clip rectangle. Testing
  // pixel by pixel is slow but leaves no span arithmetic that could be wrong in the same way as
  // the code under test.
  auto plot = [&](int64_t x, int64_t y, uint8_t colour) {
    const int64_t sx = area.left + x, sy = area.top + y;
    if (sx >= clipLeft && sx <= clipRight && sy >= clipTop && sy <= clipBottom)
      page[sy * screenWidth + sx] = colour;
  };
  // The quadrant's points, offsets from the centre, row by row from the top.
  std::vector<std::pair<int64_t, int64_t>> points;
  const int64_t a2 = a * a, b2 = b * b;
  // d is four times the ellipse equation at the midpoint between the two candidate pixels, which
  // keeps the half steps in whole numbers. At (1, b - 1/2) that gives 4 * b2 - 4 * a2 * b + a2;
  // for radii 3 and 2 it is 16 - 72 + 9 = -47.
  int64_t x = 0, y = b, d = 4 * b2 - 4 * a2 * b + a2;
  // The flat part of the quadrant, where x moves on at each step and y drops when the midpoint is
  // not inside the ellipse. With radii 3 and 2, d goes from -47 to 1 to 9 to 121, and the points
  // stored are (0, 2), (1, 2) and (2, 1).
  while (b2 * x < a2 * y) {
    points.push_back({x, y});
    ++x;
    if (d < 0) {
      d += 4 * b2 * (2 * x + 1);
    } else {
      --y;
      d += 4 * b2 * (2 * x + 1) - 8 * a2 * y;
    }
  }
  // The steep part begins: y now drops at each step and x may stay, so d is computed anew for the
  // midpoint (x + 1/2, y - 1). For radii 3 and 2 the walk arrives at (3, 0), stores it and ends.
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    points.push_back({x, y});
    --y;
    if (d > 0) {
      d += 4 * a2 - 8 * a2 * y;
    } else {
      ++x;
      d += 8 * b2 * x - 8 * a2 * y + 4 * a2;
    }
  }
  for (size_t i = 0; i < points.size(); ++i) {
    // x does not shrink along the walk, so a following point on the same row lies farther out.
    // Skipping to the last one fills each row once to its full width: (0, 2) is passed over and
    // (1, 2) fills three pixels.
    if (i + 1 < points.size() && points[i + 1].second == points[i].second) continue;
    const auto [halfWidth, row] = points[i];
    for (int64_t sx = -halfWidth; sx <= halfWidth; ++sx) {
      plot(cx + sx, cy + row, fill);
      plot(cx + sx, cy - row, fill);
    }
  }
  // The outline comes after the whole fill, mirrored into the four quadrants, so that its colour
  // prevails on the rim.
  for (const auto& [px, py] : points)
    for (int64_t sx : {px, -px})
      for (int64_t sy : {py, -py}) plot(cx + sx, cy + sy, c);
}

}  // namespace

// Discs of every size up to well beyond those kept as shapes, inside, across and beyond the
// edges of drawing areas, outlined in the fill's colour and in others: the pixels of the
// first walk.
TEST_F(Pages, FilledEllipsesAreThePixelsOfTheirWalkWhereverTheyLie) {
  std::mt19937_64 random(11);
  std::vector<uint8_t> expected(static_cast<size_t>(screenWidth) * screenHeight);
  std::uniform_int_distribution<int> radius(0, 40), corner(-100, 700), size(0, 500);
  for (int round = 0; round < 120; ++round) {
    Area area = {corner(random), corner(random) / 2, 0, 0, round % 4 != 0};
    area.right = area.left + size(random);
    area.bottom = area.top + size(random) / 2;
    if (round < 4) area = {0, 0, 639, 349, round % 2 == 0};
    StartReplayGraphics();
    SetViewPort(area.left, area.top, area.right, area.bottom, area.clip);
    std::fill(expected.begin(), expected.end(), 0);
    std::uniform_int_distribution<int> across(-60, 700);
    for (int i = 0; i < 30; ++i) {
      // The area's corner is subtracted so that the centre falls between -60 and 700 across the
      // screen wherever the area lies; otherwise most discs in a shifted area would be out of
      // sight.
      const int x = across(random) - area.left, y = across(random) / 2 - area.top;
      const int xRadius = radius(random) * (i % 7 == 0 ? -1 : 1), yRadius = radius(random);
      const uint8_t c = static_cast<uint8_t>(1 + i % 15);
      // Every third disc is filled in its outline's colour. In the others the fill is four colours
      // on, which wraps to 0 when the outline is 12, so a solid fill in the background colour is
      // covered too.
      const uint8_t fill = i % 3 == 0 ? c : static_cast<uint8_t>((c + 4) % 16);
      const bool empty = i % 11 == 5;
      SetColor(c);
      SetFillStyle(empty ? emptyFill : solidFill, fill);
      FillEllipse(x, y, xRadius, yRadius);
      // The reference takes the radius without its sign, since a negative one must draw the same
      // ellipse, and colour 0 for an empty fill, whatever colour was set along with it.
      ReferenceEllipse(expected, area, x, y, std::abs(xRadius), yRadius, c, empty ? 0 : fill);
    }
    for (int y = 0; y < screenHeight; ++y)
      ASSERT_EQ(std::memcmp(PageRow(0, y), &expected[y * screenWidth], screenWidth), 0)
          << "row " << y << " of round " << round;
  }
}

// Off the page on show a framed rectangle takes a pass of its own; it puts the pixels that
// the fill and the outline after it put on the page on show.
TEST_F(Pages, UprightRectanglesFillAlikeOnAndOffThePageOnShow) {
  std::mt19937_64 random(7);
  // Sizes down to -3 also give corners in reverse order and rectangles one or two pixels wide or
  // high, where outline and fill compete for the same pixels.
  std::uniform_int_distribution<int> corner(-120, 760), size(-3, 300);
  for (int round = 0; round < 60; ++round) {
    StartReplayGraphics();
    const int left = corner(random), top = corner(random) / 2;
    const bool clip = round % 4 != 0;
    const int right = left + std::abs(size(random)), bottom = top + std::abs(size(random)) / 2;
    for (int page : {0, 1}) {
      // Reseeded with the round for each page, so that both pages receive the same twelve
      // rectangles. Page 0 is on show after the start and page 1 is not.
      std::mt19937_64 shapes(round);
      SetActivePage(page);
      SetViewPort(left, top, right, bottom, clip);
      for (int i = 0; i < 12; ++i) {
        const int x1 = corner(shapes) - left, y1 = corner(shapes) / 2 - top;
        const int x2 = x1 + size(shapes), y2 = y1 + size(shapes) / 2;
        SetColor(1 + i % 15);
        SetFillStyle(i % 5 == 4 ? emptyFill : solidFill, (i * 7) % 16);
        // The same rectangle listed with an upright edge first and with a level edge first, so
        // that both orders of the corners are drawn.
        const PointType upright[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
        const PointType level[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        FillPoly(4, i % 2 ? upright : level);
      }
    }
    for (int y = 0; y < screenHeight; ++y)
      ASSERT_EQ(std::memcmp(PageRow(0, y), PageRow(1, y), screenWidth), 0)
          << "row " << y << " of round " << round;
  }
}

TEST_F(Pages, FarOffShapesAreClippedWithoutHarm) {
  SetViewPort(0, 0, 639, 349, false);
  Line(-2000000000, 5, 2000000000, 5);
  Line(3, -2000000000, 3, 2000000000);
  EXPECT_EQ(PixelRows(0, 4, 4, 6), "000f0\nfffff\n000f0");
  // The end points differ by four thousand million on both axes, so the slope is exactly 1 and y =
  // x + 10 throughout. A loss of precision in clipping would shift the three pixels checked.
  Line(-2000000000, -1999999990, 2000000000, 2000000010);  // through (10, 20)
  EXPECT_EQ(PixelRows(9, 19, 11, 21), "f00\n0f0\n00f");
  EXPECT_EQ(PagePixel(0, 639, 5), 15);
  EXPECT_EQ(PagePixel(0, 3, 349), 15);
  SetFillStyle(solidFill, 2);
  // The negative radius counts as positive. Its outline lies far off the screen, so all that can
  // be seen is fill: the box covers the whole screen and the pixels at two opposite corners are 2,
  // not 15.
  FillEllipse(320, 175, 2000000000, -2000000000);  // the screen lies wholly inside it
  EXPECT_EQ(DrawnBox(), (Box{0, 0, 639, 349}));
  EXPECT_EQ(PixelRows(0, 0, 1, 0) + PixelRows(638, 349, 639, 349), "2222");
  // A polygon whose edges span more than an int: filled left of its edge x = 2y, which
  // crosses row 100 at pixels 199 and 200.
  SetFillStyle(solidFill, 3);
  PointType far[] = {
      {-2000000000, -1000000000}, {2000000000, 1000000000}, {-2000000000, 1000000000}};
  FillPoly(3, far);
  // On the edge, x = 199 gives y = 99.5, rounded to 100, and x = 200 gives 100 exactly, while x =
  // 201 gives 100.5 and goes to row 101. Hence two outline pixels in this row, with the new fill
  // before them and the ellipse's colour 2 after them.
  EXPECT_EQ(PixelRows(0, 100, 1, 100) + PixelRows(198, 100, 202, 100), "333ff22");
}

// In the clipped case the area starts at (2, 1), so the rectangle from (-1, 0) to (2, 5) has its
// screen corners at (1, 1) and (4, 6). Its left side and bottom fall outside the area, which
// leaves the top from column 2 to 4 and two more pixels of the right side.
TEST_F(Pages, OutlinesFollowTheirPoints) {
  struct Case {
    const char* what;
    int shape;  // 0 Rectangle, 1 DrawPoly, 2 MoveTo and LineTo
    int left, top, right, bottom;
    std::vector<PointType> points;
    const char* rows;  // screen (0, 0) to (7, 4)
  } cases[] = {
      {"rectangle", 0, 0, 0, 639, 349, {{1, 1}, {5, 3}},
       "00000000\n0fffff00\n0f000f00\n0fffff00\n00000000"},
      {"rectangle from its other corners", 0, 0, 0, 639, 349, {{5, 1}, {1, 3}},
       "00000000\n0fffff00\n0f000f00\n0fffff00\n00000000"},
      {"rectangle clipped, relative to the area", 0, 2, 1, 5, 3, {{-1, 0}, {2, 5}},
       "00000000\n00fff000\n0000f000\n0000f000\n00000000"},
      {"open polyline: no closing segment", 1, 0, 0, 639, 349, {{1, 1}, {5, 1}, {5, 3}},
       "00000000\n0fffff00\n00000f00\n00000f00\n00000000"},
      {"closed polyline", 1, 0, 0, 639, 349, {{1, 1}, {5, 1}, {5, 3}, {1, 3}, {1, 1}},
       "00000000\n0fffff00\n0f000f00\n0fffff00\n00000000"},
      {"polyline of one point draws nothing", 1, 0, 0, 639, 349, {{1, 1}},
       "00000000\n00000000\n00000000\n00000000\n00000000"},
      {"LineTo from the position it left", 2, 1, 1, 639, 349, {{0, 0}, {4, 0}, {4, 2}},
       "00000000\n0fffff00\n00000f00\n00000f00\n00000000"},
  };
  for (const Case& c : cases) {
    StartReplayGraphics();
    SetViewPort(c.left, c.top, c.right, c.bottom, true);
    const std::vector<PointType>& p = c.points;
    if (c.shape == 0) {
      Rectangle(p[0].x, p[0].y, p[1].x, p[1].y);
    } else if (c.shape == 1) {
      DrawPoly(static_cast<int>(p.size()), p.data());
    } else {
      // LineTo starts from the current position and leaves it at its end point, so the loop draws
      // a connected path from the single MoveTo.
      MoveTo(p[0].x, p[0].y);
      for (size_t i = 1; i < p.size(); ++i) LineTo(p[i].x, p[i].y);
    }
    EXPECT_EQ(PixelRows(0, 0, 7, 4), c.rows) << c.what;
  }
}

// Fill is colour 1 and outline colour 15, so the pictures tell the two apart. FillPoly closes its
// outline by itself and draws it over the fill, while Bar uses the fill colour alone and leaves no
// frame.
TEST_F(Pages, FillsUseTheFillColourAndOutlinesTheDrawingColour) {
  struct Case {
    const char* what;
    int shape;  // 0 FillPoly, 1 Bar, 2 FillEllipse (x, y, rx, ry in the first two points)
    std::vector<PointType> points;
    const char* rows;  // screen (0, 0) to (6, 6)
  } cases[] = {
      {"polygon: filled inside, outlined", 0, {{1, 1}, {1, 3}, {5, 3}, {5, 1}},
       "0000000\n0fffff0\n0f111f0\n0fffff0\n0000000\n0000000\n0000000"},
      {"diamond, closed implicitly", 0, {{3, 0}, {6, 3}, {3, 6}, {0, 3}},
       "000f000\n00f1f00\n0f111f0\nf11111f\n0f111f0\n00f1f00\n000f000"},
      {"polygon of no width: the outline only", 0, {{2, 1}, {2, 5}, {2, 5}, {2, 1}, {2, 1}},
       "0000000\n00f0000\n00f0000\n00f0000\n00f0000\n00f0000\n0000000"},
      {"bar: inclusive, no outline, corners in any order", 1, {{5, 3}, {1, 1}},
       "0000000\n0111110\n0111110\n0111110\n0000000\n0000000\n0000000"},
      {"ellipse", 2, {{3, 3}, {3, 2}},
       "0000000\n00fff00\n0f111f0\nf11111f\n0f111f0\n00fff00\n0000000"},
      {"ellipse, negative radii as positive", 2, {{3, 3}, {-3, -2}},
       "0000000\n00fff00\n0f111f0\nf11111f\n0f111f0\n00fff00\n0000000"},
      {"ellipse of no width: a line", 2, {{3, 3}, {0, 2}},
       "0000000\n000f000\n000f000\n000f000\n000f000\n000f000\n0000000"},
      {"ellipse of no height: a line", 2, {{3, 3}, {3, 0}},
       "0000000\n0000000\n0000000\nfffffff\n0000000\n0000000\n0000000"},
      {"ellipse of no size: a point", 2, {{3, 3}, {0, 0}},
       "0000000\n0000000\n0000000\n000f000\n0000000\n0000000\n0000000"},
  };
  for (const Case& c : cases) {
    StartReplayGraphics();
    SetColor(15);
    SetFillStyle(solidFill, 1);
    const std::vector<PointType>& p = c.points;
    if (c.shape == 0)
      FillPoly(static_cast<int>(p.size()), p.data());
    else if (c.shape == 1)
      Bar(p[0].x, p[0].y, p[1].x, p[1].y);
    else
      FillEllipse(p[0].x, p[0].y, p[1].x, p[1].y);
    EXPECT_EQ(PixelRows(0, 0, 6, 6), c.rows) << c.what;
  }
}

// The colour 4 passed with the empty style has no effect: the inner bar writes 0 over columns 1 to
// 3 and so cuts a hole into the first bar.
TEST_F(Pages, EmptyFillFillsWithTheBackground) {
  SetFillStyle(solidFill, 4);
  Bar(0, 0, 5, 2);
  SetFillStyle(emptyFill, 4);
  Bar(1, 1, 3, 1);
  EXPECT_EQ(PixelRows(0, 0, 5, 2), "444444\n400044\n444444");
}

// The depth goes right by its full amount and up by three quarters of it. For the front (1, 3) to
// (4, 6) and depth 4 the back edge stands at column 8 and runs from row 0 to row 3. Without the
// top face the slanted edge at the lower right is still drawn.
TEST_F(Pages, Bar3DHasItsDepthEdgeUpAndToTheRight) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2, depth;
    bool top;
    const char* rows;  // screen (0, 0) to (9, 7)
  } cases[] = {
      {"with its top face", 1, 3, 4, 6, 4, true,
       "00000ffff0\n000ff0fff0\n00f00f00f0\n0ffff000f0\n0f11f0ff00\n0f11ff0000\n0ffff00000\n"
       "0000000000"},
      {"without it: the side's back edge only", 1, 3, 4, 6, 4, false,
       "00000000f0\n00000000f0\n00000000f0\n0ffff000f0\n0f11f0ff00\n0f11ff0000\n0ffff00000\n"
       "0000000000"},
      {"corners in any order", 4, 6, 1, 3, 4, false,
       "00000000f0\n00000000f0\n00000000f0\n0ffff000f0\n0f11f0ff00\n0f11ff0000\n0ffff00000\n"
       "0000000000"},
      {"no depth: a framed bar", 1, 3, 4, 6, 0, true,
       "0000000000\n0000000000\n0000000000\n0ffff00000\n0f11f00000\n0f11f00000\n0ffff00000\n"
       "0000000000"},
  };
  for (const Case& c : cases) {
    StartReplayGraphics();
    SetColor(15);
    SetFillStyle(solidFill, 1);
    Bar3D(c.x1, c.y1, c.x2, c.y2, c.depth, c.top);
    EXPECT_EQ(PixelRows(0, 0, 9, 7), c.rows) << c.what;
  }
}

// Far-off corners, depths and centres, where sums of the arguments leave int's range: each
// draws what a call near the screen with the same visible part draws. Depths that are
// multiples of 4 keep the depth edges' slope at exactly 3/4, as in the near calls.
TEST_F(Pages, FarOffArgumentsDrawTheirVisiblePartOnly) {
  // The largest multiple of 4 that fits an int, so that three quarters of it is a whole number.
  constexpr int big = 2147483644;
  constexpr int most = 2147483647;
  // Written as a subtraction because the literal 2147483648 does not fit an int, so its negation
  // would not have type int.
  constexpr int least = -most - 1;
  enum Kind { bar3D, bar3DWithoutTop, fillEllipse, line, nothing };
  struct Call {
    // The kind decides what the five numbers mean: two corners and a depth for a bar, centre and
    // radii for an ellipse, two end points for a line. Numbers a kind has no use for are given as
    // 0.
    Kind kind;
    int a, b, c, d, e;
  };
  struct Case {
    const char* what;
    Call far, near;
  } cases[] = {
      {"a depth that reaches past the right edge", {bar3D, 600, 100, 620, 200, big},
       {bar3D, 600, 100, 620, 200, 40}},
      {"a depth that reaches past the left edge", {bar3D, 20, 100, 40, 200, -big},
       {bar3D, 20, 100, 40, 200, -80}},
      {"the same without the top face", {bar3DWithoutTop, 600, 100, 620, 200, big},
       {bar3DWithoutTop, 600, 100, 620, 200, 40}},
      {"a bar at the far right with depth", {bar3D, most - 10, 10, most, 20, 5},
       {nothing, 0, 0, 0, 0, 0}},
      {"a bar at the far left with a far depth", {bar3D, least, 10, least + 10, 20, least},
       {nothing, 0, 0, 0, 0, 0}},
      // Its depth edges all lie off the screen.
      {"a bar across the whole range with the largest depth", {bar3D, least, 300, most, 340, most},
       {bar3D, -10, 300, 650, 340, 0}},
      {"a flat ellipse at the far right", {fillEllipse, most, 100, 7, 0, 0},
       {nothing, 0, 0, 0, 0, 0}},
      {"a flat ellipse at the far left", {fillEllipse, least, 100, 7, 0, 0},
       {nothing, 0, 0, 0, 0, 0}},
      {"an upright flat ellipse far below", {fillEllipse, 100, most, 0, 7, 0},
       {nothing, 0, 0, 0, 0, 0}},
      {"an upright flat ellipse far above", {fillEllipse, 100, least, 0, -7, 0},
       {nothing, 0, 0, 0, 0, 0}},
      {"a point at the far corner", {fillEllipse, least, least, 0, 0, 0}, {nothing, 0, 0, 0, 0, 0}},
      {"a flat ellipse on the screen", {fillEllipse, 5, 100, 0, 3, 0}, {line, 5, 97, 5, 103, 0}},
  };
  // Draws one call on a fresh screen and returns the picture, so the far and the near call start
  // from the same blank page, colours and drawing area.
  auto draw = [](const Call& call) {
    StartReplayGraphics();
    SetColor(15);
    SetFillStyle(solidFill, 1);
    switch (call.kind) {
      case bar3D: Bar3D(call.a, call.b, call.c, call.d, call.e, true); break;
      case bar3DWithoutTop: Bar3D(call.a, call.b, call.c, call.d, call.e, false); break;
      case fillEllipse: FillEllipse(call.a, call.b, call.c, call.d); break;
      case line: Line(call.a, call.b, call.c, call.d); break;
      case nothing: break;
    }
    return WholeScreen();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = draw(c.near);
    EXPECT_TRUE(SameScreen(draw(c.far), expected));
    // Two blank screens would also compare equal. Unless the case expects nothing to show, the
    // near call has to have drawn something for the match to mean anything.
    if (c.near.kind != nothing) {
      EXPECT_NE(expected, draw({nothing, 0, 0, 0, 0, 0}));
    }
  }
}

// A polygon of more points than the fill keeps at hand: a rectangle whose sides are cut into
// many edges fills as the rectangle of four.
TEST_F(Pages, PolygonsOfManyPointsFillAsFewDo) {
  // Goes once round the rectangle, and each loop stops short of the corner that the next one adds,
  // so no point appears twice. That makes 10 + 5 + 10 + 5 = 30 points.
  std::vector<PointType> many;
  for (int x = 10; x < 60; x += 5) many.push_back({x, 20});
  for (int y = 20; y < 40; y += 4) many.push_back({60, y});
  for (int x = 60; x > 10; x -= 5) many.push_back({x, 40});
  for (int y = 40; y > 20; y -= 4) many.push_back({10, y});
  ASSERT_GT(many.size(), 16u);
  SetFillStyle(solidFill, 2);
  FillPoly(static_cast<int>(many.size()), many.data());
  const std::string manyPoints = WholeScreen();
  StartReplayGraphics();
  SetFillStyle(solidFill, 2);
  const PointType four[] = {{10, 20}, {60, 20}, {60, 40}, {10, 40}};
  FillPoly(4, four);
  EXPECT_TRUE(SameScreen(manyPoints, WholeScreen()));
  // Shows that the two equal pictures are not both empty: on row 29 the outline stands at column
  // 10 with the fill beginning right after it.
  EXPECT_EQ(PixelRows(9, 29, 12, 29), "0f22");
}

// A large instance of each primitive across the edges of a drawing area: clipped, nothing
// lands outside it; unclipped, the screen's edges are the only limit.
TEST_F(Pages, EveryPrimitiveClipsToTheDrawingArea) {
  const int left = 100, top = 100, right = 199, bottom = 149;
  const char* const names[] = {"Line",  "Rectangle",   "DrawPoly",  "FillPoly", "Bar",
                               "Bar3D", "FillEllipse", "OutTextXY", "PutImage"};
  std::vector<uint8_t> image(ImageSize(0, 0, 299, 199));
  for (int shape = 0; shape < 9; ++shape) {
    for (bool clip : {true, false}) {
      StartReplayGraphics();
      // The image has to be taken while the whole screen is still the drawing area. Clearing it
      // afterwards removes the bar, so the pixels counted below come from PutImage alone.
      if (shape == 8) {
        SetFillStyle(solidFill, 3);
        Bar(0, 0, 299, 199);
        GetImage(0, 0, 299, 199, image.data());
        ClearViewPort();
      }
      SetViewPort(left, top, right, bottom, clip);
      SetColor(14);
      SetFillStyle(solidFill, 2);
      // The first point is repeated at the end because DrawPoly does not close its path; FillPoly
      // does, and is given three points only.
      PointType poly[] = {{-30, -30}, {150, 20}, {20, 90}, {-30, -30}};
      switch (shape) {
        case 0: Line(-50, -20, 150, 70); break;
        case 1: Rectangle(-10, -10, 50, 30); break;
        case 2: DrawPoly(4, poly); break;
        case 3: FillPoly(3, poly); break;
        case 4: Bar(-10, -10, 120, 60); break;
        case 5: Bar3D(-10, 10, 90, 60, 40, true); break;
        case 6: FillEllipse(50, 25, 80, 40); break;
        case 7:
          SetTextStyle(0, horizDir, 3);
          OutTextXY(-20, -5, "Clipped text");
          break;
        case 8: PutImage(-20, -20, image.data(), copyPut); break;
      }
      int inside = 0, outside = 0;
      for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
          if (PagePixel(0, x, y) == 0) continue;
          bool in = x >= left && x <= right && y >= top && y <= bottom;
          (in ? inside : outside)++;
        }
      EXPECT_GT(inside, 0) << names[shape] << (clip ? " clipped" : " unclipped");
      // The unclipped run proves that the shape really reaches past the area. Without it, a shape
      // lying wholly inside would satisfy the clipped check for no good reason.
      if (clip)
        EXPECT_EQ(outside, 0) << names[shape] << " clipped";
      else
        EXPECT_GT(outside, 0) << names[shape] << " unclipped";
    }
  }
}

TEST_F(Pages, ClearViewPortBlanksTheAreaOnlyAndMovesHome) {
  SetFillStyle(solidFill, 2);
  Bar(0, 0, 7, 4);
  SetViewPort(2, 1, 5, 3, false);
  MoveTo(3, 3);
  // Blanks the area although it was set without clipping, and moves the current position from (3,
  // 3) to the area's corner. The LineTo after it therefore colours screen pixels (2, 1) and (3,
  // 1).
  ClearViewPort();
  LineTo(1, 0);
  EXPECT_EQ(PixelRows(0, 0, 7, 4), "22222222\n22ff0022\n22000022\n22000022\n22222222");
}

TEST_F(Pages, AnAreaReachingOffTheScreenKeepsItsCornerAndClipsToTheScreen) {
  SetViewPort(10, 10, 20, 20, true);
  // A refused call leaves the previous area in force, so the point drawn at (0, 0) lands on the
  // corner set before, (10, 10).
  SetViewPort(30, 5, 25, 8, true);  // corners the wrong way round: refused
  Line(0, 0, 0, 0);
  EXPECT_EQ(PagePixel(0, 10, 10), 15);
  struct Case {
    const char* what;
    int left, top, right, bottom;
    bool clip;
    int x1, y1, x2, y2;  // of a bar
    Box drawn;
  } cases[] = {
      {"beyond the bottom right", 600, 300, 900, 900, true, 0, 0, 1000, 1000,
       {600, 300, 639, 349}},
      {"before the top left: drawing counts from the corner asked for", -10, -5, 20, 20, true,
       8, 3, 12, 6, {0, 0, 2, 1}},
      {"wholly off the screen, clipped", 700, 10, 800, 100, true, -1000, -10, 100, 10,
       {-1, -1, -1, -1}},
      {"wholly off the screen, unclipped", 700, 10, 800, 100, false, -70, 0, -61, 1,
       {630, 10, 639, 11}},
  };
  // An origin off the screen is kept as given. With the corner at (-10, -5), a bar from (8, 3) to
  // (12, 6) lies on screen from (-2, -2) to (2, 1), and its visible part is (0, 0) to (2, 1).
  // Moving the corner to (0, 0) instead would shift the whole drawing.
  for (const Case& c : cases) {
    StartReplayGraphics();
    SetViewPort(c.left, c.top, c.right, c.bottom, c.clip);
    Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(DrawnBox(), c.drawn) << c.what;
  }
  // Clearing such an area blanks its part on the screen.
  StartReplayGraphics();
  Bar(0, 0, 639, 349);
  // On the screen this area is columns 0 to 5 of rows 340 to 349, so columns 6 and 7 keep the
  // bar's colour, and so do the rows above.
  SetViewPort(-10, 340, 5, 400, false);
  ClearViewPort();
  EXPECT_EQ(PixelRows(0, 338, 7, 340) + PixelRows(0, 349, 7, 349),
            "ffffffff\nffffffff\n000000ff000000ff");
}

TEST_F(Pages, GraphDefaultsResetsTheSettingsButNotThePages) {
  SetFillStyle(solidFill, 2);
  Bar(0, 0, 7, 4);
  SetActivePage(1);
  SetColor(4);
  SetFillStyle(emptyFill, 3);
  SetTextStyle(0, vertDir, 3);
  SetTextJustify(rightText, bottomText);
  SetViewPort(100, 100, 110, 110, false);
  MoveTo(5, 5);
  // Each setting above was moved off its default first, so the drawing below would come out
  // differently if any of them survived the call.
  GraphDefaults();
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(ActivePage(), 1);
  EXPECT_EQ(PagePixel(0, 3, 3), 2) << "page 0 kept";
  // The active page is not among the settings reset and is still 1, so page 0 has to be chosen
  // again before drawing beside the bar that was kept there.
  SetActivePage(0);
  LineTo(2, 0);                // from (0, 0) of the whole screen
  Bar(-3, 2, 1, 3);            // solid in colour 15, clipped at the screen's edge
  OutTextXY(10, 0, block);     // size 1, horizontal, left and top
  EXPECT_EQ(PixelRows(0, 0, 7, 4), "fff22222\n22222222\nff222222\nff222222\n22222222");
  EXPECT_EQ(PixelRows(9, 0, 18, 0), "0ffffffff0");
  EXPECT_EQ(PixelRows(10, 7, 10, 8), "f\n0");
}

TEST_F(Pages, ScreenSizeAndAspect) {
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
  int xAsp = 0, yAsp = 0;
  GetAspectRatio(xAsp, yAsp);
  // 640 x 350 pixels fill a 4:3 display: a pixel's width over its height.
  EXPECT_EQ(xAsp, 7292);
  EXPECT_EQ(yAsp, 10000);
  // (4 / 640) / (3 / 350) is 0.72917, and 7292 / 10000 meets it within the tolerance.
  EXPECT_NEAR(static_cast<double>(xAsp) / yAsp, (4.0 / 640) / (3.0 / 350), 1e-4);
}

// Three blocks at size 1 measure 24 by 8 pixels. Centred on column 100 they start at 100 - 12 =
// 88, and right-justified they end at 99, so the given column itself stays free. Vertical text
// swaps the two measures, and size 2 doubles both.
TEST_F(Pages, TextLandsWhereItsJustificationSays) {
  struct Case {
    int direction, size, horiz, vert;
    Box box;  // of three full blocks written at (100, 50)
  } cases[] = {
      {horizDir, 1, leftText, topText, {100, 50, 123, 57}},
      {horizDir, 1, centerText, topText, {88, 50, 111, 57}},
      {horizDir, 1, rightText, topText, {76, 50, 99, 57}},
      {horizDir, 1, leftText, centerText, {100, 46, 123, 53}},
      {horizDir, 1, leftText, bottomText, {100, 42, 123, 49}},
      {horizDir, 1, centerText, centerText, {88, 46, 111, 53}},
      {horizDir, 1, rightText, bottomText, {76, 42, 99, 49}},
      {horizDir, 2, leftText, topText, {100, 50, 147, 65}},
      {horizDir, 2, centerText, centerText, {76, 42, 123, 57}},
      {vertDir, 1, leftText, topText, {100, 50, 107, 73}},
      {vertDir, 1, centerText, centerText, {96, 38, 103, 61}},
      {vertDir, 1, rightText, bottomText, {92, 26, 99, 49}},
      {vertDir, 2, centerText, topText, {92, 50, 107, 97}},
  };
  for (const Case& c : cases) {
    StartReplayGraphics();
    SetTextStyle(0, c.direction, c.size);
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(100, 50, std::string(3, block[0]));
    EXPECT_EQ(DrawnBox(), c.box) << "direction " << c.direction << " size " << c.size
                                 << " justify " << c.horiz << ", " << c.vert;
  }
}

TEST_F(Pages, TextCountsFromTheDrawingAreaAndClipsByPixel) {
  SetViewPort(100, 50, 110, 60, true);
  // The two blocks would cover (96, 46) to (111, 53) on the screen. Clipping cuts through the
  // characters and keeps the part from (100, 50) to column 110, instead of dropping a character
  // that does not fit whole.
  OutTextXY(-4, -4, std::string(2, block[0]));
  EXPECT_EQ(DrawnBox(), (Box{100, 50, 110, 53}));
  StartReplayGraphics();
  SetViewPort(100, 50, 110, 60, false);
  OutTextXY(-4, -4, std::string(2, block[0]));
  EXPECT_EQ(DrawnBox(), (Box{96, 46, 111, 53}));
}

TEST_F(Pages, GlyphsAreTheFontsShapesScaledAndTurned) {
  // "A" of the font: rows 0x38, 0x6c, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0x00.
  OutTextXY(0, 0, "A");
  EXPECT_EQ(PixelRows(0, 0, 7, 7),
            "00fff000\n0ff0ff00\nff000ff0\nfffffff0\nff000ff0\nff000ff0\nff000ff0\n00000000");
  // Keeps the plain letter as the pattern for the checks below. A row takes 8 digits and a line
  // break, hence the 9 in the index computations.
  std::string horizontal = PixelRows(0, 0, 7, 7);
  ClearViewPort();
  SetTextStyle(0, horizDir, 2);
  OutTextXY(0, 0, "A");
  // At size 2 each pixel of the letter becomes a square of 2 by 2, so halving both coordinates
  // leads back to the pixel it came from.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(PagePixel(0, x, y), horizontal[(y / 2) * 9 + x / 2] == 'f' ? 15 : 0)
          << "size 2 at " << x << ", " << y;
  // Turned a quarter anticlockwise: the glyph's row r becomes column r, its column c the
  // row 7 - c, so the letter's top faces left and it reads upwards.
  ClearViewPort();
  SetTextStyle(0, vertDir, 1);
  OutTextXY(0, 0, "A");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      ASSERT_EQ(PagePixel(0, r, 7 - c), horizontal[r * 9 + c] == 'f' ? 15 : 0)
          << "glyph row " << r << " column " << c;
}

TEST_F(Pages, VerticalTextReadsUpwards) {
  SetTextStyle(0, vertDir, 1);
  OutTextXY(100, 50, std::string(block) + " ");  // the first character at the bottom
  // The text is 16 pixels high, from row 50 to 65. The blank second character takes the upper
  // half, so just the lower eight rows are coloured.
  EXPECT_EQ(DrawnBox(), (Box{100, 58, 107, 65}));
}

TEST_F(Pages, TextSizes) {
  EXPECT_EQ(TextWidth("Graphs"), 48);
  EXPECT_EQ(TextHeight("Graphs"), 8);
  SetTextStyle(3, horizDir, 2);  // another font: measured and drawn as font 0
  EXPECT_EQ(TextWidth("Graphs"), 96);
  EXPECT_EQ(TextHeight("Graphs"), 16);
  SetTextStyle(0, vertDir, 0);  // a size below 1 counts as 1
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextHeight("x"), 8);
  SetTextStyle(0, horizDir, 1000000000);  // and one above 10 as 10
  EXPECT_EQ(TextWidth("ab"), 160);
  // The size drawn has to agree with the size measured: at the limit of 10 one character covers 80
  // by 80 pixels, half of the width reported for two.
  OutTextXY(0, 0, block);
  EXPECT_EQ(DrawnBox(), (Box{0, 0, 79, 79}));
}

TEST_F(Pages, DrawingGoesToTheActivePageAndTheVisualPageIsShown) {
  EXPECT_EQ(ActivePage(), 0);
  EXPECT_EQ(VisualPage(), 0);
  SetActivePage(1);
  SetFillStyle(solidFill, 9);
  Bar(0, 0, 2, 0);
  // PixelRows reads the page on show, which is still page 0, while PagePixel is told which page to
  // read and so finds the bar on page 1.
  EXPECT_EQ(PixelRows(0, 0, 3, 0), "0000") << "page 0 shown";
  EXPECT_EQ(PagePixel(1, 2, 0), 9);
  SetVisualPage(1);
  EXPECT_EQ(VisualPage(), 1);
  EXPECT_EQ(PixelRows(0, 0, 3, 0), "9990");
  // Page numbers out of range leave both choices as they were, and reading a pixel from such a
  // page or from off the screen gives 0.
  SetActivePage(2);  // no such page: ignored
  SetVisualPage(-1);
  EXPECT_EQ(ActivePage(), 1);
  EXPECT_EQ(VisualPage(), 1);
  EXPECT_EQ(PagePixel(1, -1, 0), 0) << "off the screen";
  EXPECT_EQ(PagePixel(2, 0, 0), 0) << "no such page";
  StartReplayGraphics();
  EXPECT_EQ(PagePixel(1, 2, 0), 0) << "a fresh start blanks both pages";
  EXPECT_EQ(VisualPage(), 0);
}

TEST_F(Pages, ImagesCopyRectanglesInDrawingAreaCoordinates) {
  // An image takes a header of 4 bytes and one byte per pixel: 4 + 4 * 3 = 16 for this rectangle,
  // in whichever order its corners are given.
  EXPECT_EQ(ImageSize(0, 0, 3, 2), 16u);
  EXPECT_EQ(ImageSize(3, 2, 0, 0), 16u);
  EXPECT_EQ(ImageSize(0, 0, 639, 349), 4u + 640 * 350);
  SetViewPort(10, 10, 20, 20, true);
  SetColor(5);
  Line(0, 0, 3, 0);
  SetColor(6);
  Line(0, 1, 0, 2);
  std::vector<uint8_t> image(ImageSize(0, 0, 3, 2));
  GetImage(0, 0, 3, 2, image.data());
  SetActivePage(1);
  SetViewPort(30, 30, 40, 40, true);
  // Saving and putting back both count from the corner of the area in force at that moment: the
  // image is taken from screen (10, 10) and lands at (31, 31) on the other page.
  PutImage(1, 1, image.data(), copyPut);
  SetVisualPage(1);
  EXPECT_EQ(PixelRows(30, 30, 35, 34), "000000\n055550\n060000\n060000\n000000");
  SetViewPort(50, 30, 52, 40, true);  // clipped like other drawing
  // The area is three columns wide and the image starts in its second, so two of the image's four
  // columns show.
  PutImage(1, 1, image.data(), copyPut);
  EXPECT_EQ(PixelRows(50, 30, 55, 34), "000000\n055000\n060000\n060000\n000000");
}

TEST_F(Pages, ImagesReachingOffTheScreen) {
  for (int x = 0; x < 4; ++x) {
    SetColor(x + 1);
    Line(x, 0, x, 1);
    Line(636 + x, 348, 636 + x, 349);
  }
  // Saved across the top-left corner: what lies off the screen reads as 0.
  std::vector<uint8_t> image(ImageSize(-2, -1, 1, 0));
  ASSERT_EQ(image.size(), 4u + 4 * 2);
  GetImage(1, 0, -2, -1, image.data());
  // The header is the width 4 and the height 2, low byte first. The upper row lies above the
  // screen and reads as zeros; in the lower one two zeros stand for the columns left of the
  // screen, followed by colours 1 and 2.
  EXPECT_EQ(image, (std::vector<uint8_t>{4, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
  // Put back across the bottom-right corner: only what lands on the screen, nothing wraps
  // round to the next row or page.
  SetViewPort(0, 0, 639, 349, false);
  // The visible quarter of the image is its upper left, which holds zeros. copyPut writes them
  // like other colours, so the 3 and 4 in the corner are wiped out.
  PutImage(638, 348, image.data(), copyPut);
  EXPECT_EQ(PixelRows(636, 348, 639, 349), "1200\n1200");
  EXPECT_EQ(PixelRows(0, 0, 3, 1), "1234\n1234");
  // Now the image's last pixel alone is on the screen, so the colour at (0, 0) turns from 1 into
  // 2.
  PutImage(-3, -1, image.data(), copyPut);
  EXPECT_EQ(PixelRows(0, 0, 3, 1), "2234\n1234");
  // The format holds sides of up to 65535 pixels; a larger rectangle has no size and is not
  // saved.
  EXPECT_EQ(ImageSize(0, 0, 65534, 0), 4u + 65535);
  EXPECT_EQ(ImageSize(0, 0, 0, 65535), 0u);
  EXPECT_EQ(ImageSize(-2000000000, 0, 2000000000, 0), 0u);
  EXPECT_EQ(ImageSize(-2147483647, -2147483647, 2147483647, 2147483647), 0u);
  // The buffer is far smaller than a row of 80001 pixels would need. Its filler must come back
  // untouched, which shows that a rectangle without a size writes nothing, not even a header.
  std::vector<uint8_t> small(16, 0xab);
  GetImage(-40000, 0, 40000, 0, small.data());
  EXPECT_EQ(small, std::vector<uint8_t>(16, 0xab));
}

// The steps build on one another, so their order matters: a repeated line changes nothing only
// because the pixels of the first are still there, and the final clearing counts because page 1
// has by then become both the active page and the one on show.
TEST_F(Pages, TheVisualGenerationCountsChangesOfWhatIsShown) {
  struct Step {
    const char* what;
    int action;
    int increase;
  } steps[] = {
      {"a line on the shown page", 0, 1},
      {"the same line again changes nothing", 0, 0},
      {"a slanted line", 8, 1},
      {"the slanted line again", 8, 0},
      {"an upright line", 9, 1},
      {"the upright line again", 9, 0},
      {"a disc", 10, 1},
      {"the disc again", 10, 0},
      {"a disc outlined in another colour", 11, 1},
      {"a line wholly clipped away", 1, 0},
      {"a bar of many pixels counts once", 2, 1},
      {"drawing on the hidden page", 3, 0},
      {"showing the other page", 4, 1},
      {"showing the same page again", 5, 1},
      {"settings alone", 6, 0},
      {"clearing the shown page's area", 7, 1},
  };
  for (const Step& s : steps) {
    uint64_t before = VisualGeneration();
    switch (s.action) {
      case 0: Line(0, 0, 10, 0); break;
      case 1:
        // This small clipped area stays in force for the steps that follow, until GraphDefaults
        // resets it, so the big bar after it fills just its 6 by 6 pixels.
        SetViewPort(0, 0, 5, 5, true);
        Line(7, 0, 9, 9);
        break;
      case 2: Bar(0, 0, 100, 100); break;
      case 3:
        SetActivePage(1);
        SetColor(3);
        Line(0, 0, 10, 0);
        break;
      case 4: SetVisualPage(1); break;
      case 5: SetVisualPage(1); break;
      case 6:
        SetColor(7);
        SetTextJustify(centerText, centerText);
        GraphDefaults();
        break;
      case 7: ClearViewPort(); break;
      case 8: Line(20, 3, 60, 17); break;
      case 9: Line(30, 2, 30, 40); break;
      case 10:
        SetFillStyle(solidFill, GetColor());
        FillEllipse(100, 50, 3, 2);
        break;
      case 11:
        // The outline is still colour 15 here, so fill and outline differ; drawing both must
        // nevertheless raise the count by one and not by two.
        SetFillStyle(solidFill, 4);
        FillEllipse(200, 50, 6, 5);
        break;
    }
    EXPECT_EQ(VisualGeneration() - before, static_cast<uint64_t>(s.increase)) << s.what;
  }
}

TEST_F(Pages, PageRowsAreThePagesPixels) {
  SetActivePage(1);
  SetColor(13);
  Line(3, 7, 5, 7);
  // A row is one byte per pixel, indexed by x, and can be read from a page that is not on show.
  // Row 7 of page 0 stays blank, so the two pages do not share their pixels.
  const uint8_t* row = PageRow(1, 7);
  EXPECT_EQ(row[2], 0);
  EXPECT_EQ(row[3], 13);
  EXPECT_EQ(row[5], 13);
  EXPECT_EQ(PageRow(0, 7)[3], 0);
}

// Every primitive and text in every justification, checked by eye.
TEST_F(Pages, TestCard) {
  SetColor(7);
  Rectangle(0, 0, 639, 349);
  SetColor(14);
  // Nine lines from one point to ends along a diagonal, from upright through slanted to level.
  for (int i = 0; i <= 8; ++i) Line(10, 10, 10 + i * 10, 90 - i * 10);
  SetColor(15);
  SetFillStyle(solidFill, 1);
  Bar3D(120, 40, 170, 90, 12, true);
  SetFillStyle(solidFill, 2);
  Bar(200, 40, 240, 90);
  SetFillStyle(solidFill, 4);
  SetColor(14);
  FillEllipse(300, 65, 40, 25);
  int xAsp, yAsp;
  GetAspectRatio(xAsp, yAsp);
  // The vertical radius is scaled by the aspect ratio in whole numbers: 20 * 7292 / 10000 gives
  // 14. Multiplying before dividing matters, as 7292 / 10000 alone would be 0.
  FillEllipse(375, 65, 20, 20 * xAsp / yAsp);  // round on a 4:3 display
  PointType star[] = {{460, 20}, {475, 90}, {425, 45}, {495, 45}, {445, 90}};
  SetFillStyle(solidFill, 5);
  SetColor(11);
  FillPoly(5, star);
  PointType zigzag[] = {{520, 90}, {540, 20}, {560, 90}, {580, 20}, {600, 90}};
  SetColor(10);
  DrawPoly(5, zigzag);
  // Relies on the justification constants being consecutive numbers. The small cross marks the
  // point passed to OutTextXY, so the picture shows on which side of it each text falls.
  for (int h = leftText; h <= rightText; ++h)
    for (int v = bottomText; v <= topText; ++v) {
      int x = 180 + h * 160, y = 130 + (topText - v) * 30;
      SetColor(12);
      Line(x - 3, y, x + 3, y);
      Line(x, y - 3, x, y + 3);
      SetColor(15);
      SetTextJustify(h, v);
      OutTextXY(x, y, "Justify");
    }
  SetTextStyle(0, vertDir, 1);
  SetTextJustify(centerText, centerText);
  SetColor(10);
  OutTextXY(40, 170, "Reads upwards");
  SetColor(12);
  Line(37, 170, 43, 170);
  SetTextStyle(0, horizDir, 2);
  SetTextJustify(leftText, topText);
  SetColor(15);
  OutTextXY(100, 230, "Size 2: AgjQ 0.5");
  SetViewPort(100, 270, 300, 330, true);
  SetFillStyle(solidFill, 8);
  SetColor(9);
  // The temporary vector lives until the end of the whole statement, so the pointer into it is
  // valid throughout the call.
  FillPoly(4, std::vector<PointType>{{0, 0}, {0, 60}, {200, 60}, {200, 0}}.data());
  SetFillStyle(solidFill, 6);
  SetColor(15);
  FillEllipse(0, 30, 40, 40);
  SetTextStyle(0, horizDir, 3);
  OutTextXY(120, 40, "Clip");
  // Repeats the disc and the text of the scene before it in an area of the same size without
  // clipping, so the two stand side by side in the picture: there the disc centred on the left
  // edge is cut in half, here it shows whole.
  SetViewPort(360, 270, 560, 330, false);
  SetColor(9);
  Rectangle(0, 0, 200, 60);
  SetFillStyle(solidFill, 6);
  SetColor(15);
  FillEllipse(0, 30, 40, 40);
  OutTextXY(120, 40, "Free");
  ExpectScreenMatchesReference("pages_test_card");
}

// A watched area's count must grow with every operation that changes a pixel in it, whatever
// the operation, its drawing area and clipping, and its text's size, direction and
// justification; operations whose drawing area or text lies wholly elsewhere leave it as it was.
TEST_F(Pages, AWatchedAreaCountsEveryDrawingThatChangesIt) {
  const int left = 200, top = 120, right = 359, bottom = 219;
  // Copies the colours of the watched rectangle from the active page, which is the page that the
  // trial draws on and watches.
  auto watched = [&] {
    std::vector<uint8_t> pixels;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) pixels.push_back(PagePixel(ActivePage(), x, y));
    return pixels;
  };
  std::mt19937 random(7);
  auto any = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const char* const names[] = {"Line",        "Rectangle", "FillPoly",      "Bar",     "Bar3D",
                               "FillEllipse", "OutTextXY", "ClearViewPort", "PutImage"};
  std::vector<uint8_t> image(ImageSize(0, 0, 59, 39));
  // Taken from the blank screen, so the image is all zeros. Putting it back changes pixels only
  // where earlier trials have left something to wipe out.
  GetImage(0, 0, 59, 39, image.data());
  int counted[9] = {}, uncounted[9] = {};
  for (int trial = 0; trial < 6000; ++trial) {
    SetActivePage(trial % 2);
    // Watching afresh sets the count back to 0, so what AreaChanges returns below belongs to this
    // trial alone. The pixels drawn by earlier trials stay on the page.
    WatchArea(ActivePage(), left, top, right, bottom);
    const int x1 = any(-100, 700), y1 = any(-100, 450);
    // The area may lie on, across or off the screen and the watched rectangle, and about one trial
    // in four draws without clipping.
    SetViewPort(x1, y1, x1 + any(0, 300), y1 + any(0, 200), any(0, 3) != 0);
    SetColor(any(1, 15));
    SetFillStyle(solidFill, any(1, 15));
    const int shape = any(0, 8);
    const int x = any(-150, 450), y = any(-150, 350);
    const std::vector<uint8_t> before = watched();
    switch (shape) {
      case 0: Line(x, y, any(-150, 450), any(-150, 350)); break;
      case 1: Rectangle(x, y, x + any(0, 120), y + any(0, 80)); break;
      case 2: {
        const PointType poly[] = {
            {x, y}, {x + any(-90, 90), y + any(0, 90)}, {x + any(0, 90), y}};
        FillPoly(3, poly);
        break;
      }
      case 3: Bar(x, y, x + any(0, 120), y + any(0, 80)); break;
      case 4: Bar3D(x, y, x + any(0, 120), y + any(0, 80), any(0, 30), true); break;
      case 5: FillEllipse(x, y, any(0, 60), any(0, 40)); break;
      case 6:
        SetTextStyle(0, any(0, 1) ? vertDir : horizDir, any(1, 4));
        SetTextJustify(any(0, 2), any(0, 2));
        OutTextXY(x, y, std::string(any(1, 12), 'W'));
        break;
      case 7: ClearViewPort(); break;
      case 8: PutImage(x, y, image.data(), copyPut); break;
    }
    const bool changed = watched() != before;
    // Only one direction is demanded: a count of 0 means that no pixel changed. A count above 0
    // may come without a change, for instance when the same colour is drawn again, and is not held
    // against the operation.
    if (AreaChanges(ActivePage()) == 0) {
      ASSERT_FALSE(changed) << names[shape] << " changed the area uncounted, trial " << trial;
      ++uncounted[shape];
    } else {
      ++counted[shape];
    }
    SetTextStyle(0, horizDir, 1);
    SetTextJustify(leftText, topText);
    // Blanks both pages from time to time, so that they do not fill up and drawings go on having
    // blank pixels to change.
    if (trial % 200 == 199) StartReplayGraphics();
  }
  // Every kind was seen both ways, so neither branch above stands empty.
  for (int shape = 0; shape < 9; ++shape) {
    EXPECT_GT(counted[shape], 0) << names[shape];
    EXPECT_GT(uncounted[shape], 0) << names[shape];
  }
}

TEST_F(Pages, AWatchCountsItsOwnPageOnlyAndEveryClearingOfThePages) {
  WatchArea(0, 10, 10, 50, 50);
  WatchArea(1, 10, 10, 50, 50);
  SetActivePage(1);
  Line(0, 20, 100, 20);
  EXPECT_EQ(AreaChanges(0), 0u) << "drawing on the other page";
  EXPECT_EQ(AreaChanges(1), 1u);
  // Unlike the visual generation, which stays put when the same pixels are drawn again, this count
  // grows with a drawing that may touch the area.
  Line(0, 20, 100, 20);  // the same pixels again: still a drawing that may change them
  EXPECT_EQ(AreaChanges(1), 2u);
  SetViewPort(100, 100, 200, 200, false);
  // The line itself lies from (100, 100) to (105, 100), far from the watched rectangle. It counts
  // all the same, because the drawing area decides and without clipping that is the whole screen.
  Line(0, 0, 5, 0);  // unclipped: its drawing area is the whole screen
  EXPECT_EQ(AreaChanges(1), 3u);
  WatchArea(1, 10, 10, 50, 50);
  EXPECT_EQ(AreaChanges(1), 0u) << "watching afresh";
  // Page 0 has had no drawing since its watch began, and the watch on page 1 was just renewed, so
  // the single count on each comes from this call.
  ClearPages();
  EXPECT_EQ(AreaChanges(0), 1u);
  EXPECT_EQ(AreaChanges(1), 1u);
  EXPECT_NE(AreaChanges(2), 0u) << "no such page: nothing on it is known unchanged";
}
