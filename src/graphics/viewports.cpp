#include "graphics/viewports.h"

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/graphics_reports.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "platform/platform.h"

PixelRect viewports[tableSize] = {};
WorldRange scales[tableSize] = {};

// Numbers in the messages stand right-aligned in two characters: "viewport  3".
static std::string NumberText(int number) { return FormatReal(number, 2, 0); }

void CheckViewportNumber(int vNum) {
  if (vNum < 0 || vNum >= tableSize)
    GraphicsFatalError("Error in viewport number " + NumberText(vNum) +
                       ".  vNum must be less than 20.");
}

void CheckScaleNumber(int sNum) {
  if (sNum < 0 || sNum >= tableSize)
    GraphicsFatalError("Error in scale number " + NumberText(sNum) +
                       ".  sNum must be less than 20.");
}

void DefineViewport(int vNum, double xLow, double xHigh, double yLow, double yHigh) {
  // The bounds are checked first: a call with both faults reports the bounds.
  if (xLow == xHigh || yLow == yHigh)
    GraphicsFatalError("Error in definition of bounds of viewport " + NumberText(vNum));
  CheckViewportNumber(vNum);
  double maxX = GetMaxX();
  double maxY = GetMaxY();
  PixelRect& r = viewports[vNum];
  r.left = static_cast<int16_t>(Round(xLow * maxX));
  r.right = static_cast<int16_t>(Round(xHigh * maxX));
  r.top = static_cast<int16_t>(Round((1 - yHigh) * maxY));
  r.bottom = static_cast<int16_t>(Round((1 - yLow) * maxY));
}

static void SetDrawingArea(int vNum) {
  const PixelRect& r = viewports[vNum];
  SetViewPort(r.left, r.top, r.right, r.bottom, true);
}

void EraseViewport(int vNum) {
  CheckViewportNumber(vNum);
  settings.currentViewport = static_cast<int16_t>(vNum);
  SetDrawingArea(vNum);
  const PixelRect& r = viewports[vNum];
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  // FillPoly outlines in the caller's colour, so the erased viewport comes framed.
  SetFillStyle(solidFill, settings.viewportColor);
  const PointType corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
  FillPoly(4, corners);
}

void SelectViewport(int vNum) {
  CheckViewportNumber(vNum);
  settings.currentViewport = static_cast<int16_t>(vNum);
  SetDrawingArea(vNum);
}

void DefineScale(int sNum, double xMin, double xMax, double yMin, double yMax) {
  if (xMin == xMax || yMin == yMax)
    GraphicsFatalError("Error in definition of scale values for scale " + NumberText(sNum));
  CheckScaleNumber(sNum);
  scales[sNum] = {xMin, yMin, xMax, yMax};
  settings.currentScale = static_cast<int16_t>(sNum);
}

void SelectScale(int sNum) {
  CheckScaleNumber(sNum);
  settings.currentScale = static_cast<int16_t>(sNum);
}

// A value out of a simulation that blew up still lands on the border, never in an integer
// conversion of a value that is not finite: NaN fails every comparison and takes the low
// bound, an infinity the bound it points to. Reversed bounds give the low one throughout.
static inline double ClampToRange(double v, double low, double high) {
  v = v > high ? high : v;
  return v >= low ? v : low;
}

// Pixels per world unit of a scale in a viewport. Each scale keeps the factors of the last
// viewport it was used in, with the table entries they came from: the tables are also written
// directly, so an entry that differs from its copy is worked out again.
struct ScaleFactors {
  PixelRect rect;
  WorldRange range;
  bool known;
  bool xFlat, yFlat;  // equal bounds: every point maps to pixel 0 on that axis
  double fx, fy;
};
static ScaleFactors factors[tableSize];

static const ScaleFactors& FactorsFor(int vNum, int sNum) {
  const PixelRect& r = viewports[vNum];
  const WorldRange& s = scales[sNum];
  ScaleFactors& f = factors[sNum];
  if (f.known && std::memcmp(&f.rect, &r, sizeof r) == 0 &&
      std::memcmp(&f.range, &s, sizeof s) == 0)
    return f;
  f.rect = r;
  f.range = s;
  f.known = true;
  f.xFlat = s.xMax == s.xMin;
  f.yFlat = s.yMax == s.yMin;
  f.fx = f.xFlat ? 0 : (r.right - r.left) / (s.xMax - s.xMin);
  f.fy = f.yFlat ? 0 : (r.bottom - r.top) / (s.yMax - s.yMin);
  return f;
}

void WorldToScreen(double x, double y, int& px, int& py) {
  PointType pixel;
  WorldToScreenPoints(&x, &y, 1, &pixel);
  px = pixel.x;
  py = pixel.y;
}

void WorldToScreenPoints(const double* xs, const double* ys, int n, PointType* pixels) {
  CheckViewportNumber(settings.currentViewport);
  CheckScaleNumber(settings.currentScale);
  const ScaleFactors& f = FactorsFor(settings.currentViewport, settings.currentScale);
  // In locals: a store of a pixel could otherwise alias the factors.
  const bool xFlat = f.xFlat, yFlat = f.yFlat;
  const double fx = f.fx, fy = f.fy;
  const double xMin = f.range.xMin, xMax = f.range.xMax;
  const double yMin = f.range.yMin, yMax = f.range.yMax;
  for (int i = 0; i < n; ++i) {
    pixels[i].x = xFlat ? 0 : Round(fx * (ClampToRange(xs[i], xMin, xMax) - xMin));
    pixels[i].y = yFlat ? 0 : Round(fy * (yMax - ClampToRange(ys[i], yMin, yMax)));
  }
}

void WorldLine(double x1, double y1, double x2, double y2) {
  int px1, py1, px2, py2;
  WorldToScreen(x1, y1, px1, py1);
  WorldToScreen(x2, y2, px2, py2);
  Line(px1, py1, px2, py2);
}
