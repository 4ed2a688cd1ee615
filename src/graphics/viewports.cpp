#include "graphics/viewports.h"

#include <cmath>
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
// conversion of a value that is not finite.
static double ClampToRange(double v, double low, double high) {
  if (std::isnan(v)) v = low;
  if (std::isinf(v)) v = v > 0 ? high : low;
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

void WorldToScreen(double x, double y, int& px, int& py) {
  CheckViewportNumber(settings.currentViewport);
  CheckScaleNumber(settings.currentScale);
  const PixelRect& r = viewports[settings.currentViewport];
  const WorldRange& s = scales[settings.currentScale];
  if (s.xMax == s.xMin) {
    px = 0;
  } else {
    double fx = (r.right - r.left) / (s.xMax - s.xMin);
    px = Round(fx * (ClampToRange(x, s.xMin, s.xMax) - s.xMin));
  }
  if (s.yMax == s.yMin) {
    py = 0;
  } else {
    double fy = (r.bottom - r.top) / (s.yMax - s.yMin);
    py = Round(fy * (s.yMax - ClampToRange(y, s.yMin, s.yMax)));
  }
}

void WorldLine(double x1, double y1, double x2, double y2) {
  int px1, py1, px2, py2;
  WorldToScreen(x1, y1, px1, py1);
  WorldToScreen(x2, y2, px2, py2);
  Line(px1, py1, px2, py2);
}
