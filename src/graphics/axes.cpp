#include "graphics/axes.h"

#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

// Positions beyond the border all land on it, so a walk from an origin far outside the scale
// would draw the same tic there once for every step on its way in; past this many it stops.
// From an origin inside a scale that passed the ratio test a walk takes at most 101 steps.
constexpr int maxTicsPerWalk = 10000;

// Decimals that tell tics s apart: 0 from 1 upwards, then one more per power of ten, at most 6.
static int LabelDecimals(double s) {
  static const double lowest[6] = {1, 0.1, 0.01, 0.001, 1e-4, 1e-5};
  int decimals = 0;
  while (decimals < 6 && s < lowest[decimals]) ++decimals;
  return decimals;
}

// Labels are cut to five characters. Below a spacing of 0.001 the cut would leave neighbouring
// tics looking alike ("0.000"), so those labels keep the decimals they need.
static std::string CutLabel(const std::string& text, double s) {
  return s >= 0.001 ? text.substr(0, ticLabelLength) : text;
}

std::string XTicLabel(double t, double s) {
  int width = s > 10 ? 4 : 3;
  return CutLabel(FormatReal(t, width, LabelDecimals(s)), s);
}

std::string YTicLabel(double t, double s) {
  return CutLabel(FormatReal(t, 4, LabelDecimals(s)), s);
}

// Labels may stand outside the viewport.
static void UnclipCurrentViewport() {
  const PixelRect& r = viewports[settings.currentViewport];
  SetViewPort(r.left, r.top, r.right, r.bottom, false);
}

static void DrawXTic(double t, double s, const WorldRange& sc) {
  double len = 0.02 * (sc.yMax - sc.yMin);
  WorldLine(t, sc.yMin, t, sc.yMin + len);
  WorldLine(t, sc.yMax, t, sc.yMax - len);
  int px, py;
  WorldToScreen(t, sc.yMin, px, py);
  UnclipCurrentViewport();
  SetTextJustify(centerText, topText);
  OutTextXY(px, py + 6, XTicLabel(t, s));
  SetTextJustify(leftText, topText);
}

static void DrawYTic(double t, double s, const WorldRange& sc) {
  double len = 0.02 * (sc.xMax - sc.xMin);
  WorldLine(sc.xMin, t, sc.xMin + len, t);
  WorldLine(sc.xMax, t, sc.xMax - len, t);
  int px, py;
  WorldToScreen(sc.xMin, t, px, py);
  UnclipCurrentViewport();
  SetTextJustify(rightText, centerText);
  OutTextXY(px - 5, py, YTicLabel(t, s));
  SetTextJustify(leftText, topText);
}

// From the origin up to the high bound, then from the origin down to the low bound, each
// position the previous one plus or minus the spacing. The origin's tic is drawn by both.
static void DrawTics(bool alongX, double origin, double s, const WorldRange& sc) {
  double low = alongX ? sc.xMin : sc.yMin;
  double high = alongX ? sc.xMax : sc.yMax;
  for (int direction = 1; direction >= -1; direction -= 2) {
    double t = origin;
    for (int count = 0; count < maxTicsPerWalk && (direction > 0 ? t <= high : t >= low);
         ++count) {
      if (alongX)
        DrawXTic(t, s, sc);
      else
        DrawYTic(t, s, sc);
      double next = direction > 0 ? t + s : t - s;
      if (next == t) break;
      t = next;
    }
  }
}

void DrawAxes(double x0, double y0, double xTic, double yTic) {
  CheckScaleNumber(settings.currentScale);
  CheckViewportNumber(settings.currentViewport);
  const WorldRange sc = scales[settings.currentScale];
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  // A zero spacing draws no tics, so it takes no part in the test.
  bool tooManyTics = (xTic != 0 && (sc.xMax - sc.xMin) / xTic > 100) ||
                     (yTic != 0 && (sc.yMax - sc.yMin) / yTic > 100);
  if (tooManyTics) {
    // The message line takes the whole screen and its own colour; the caller goes on drawing
    // in its viewport and colour.
    int color = GetColor();
    PutMessage("Error in ticSize or Scale Selection");
    WaitKey();
    SetColor(color);
    UnclipCurrentViewport();
    return;
  }
  WorldLine(x0, sc.yMin, x0, sc.yMax);
  WorldLine(sc.xMin, y0, sc.xMax, y0);
  if (xTic > 0) DrawTics(true, x0, xTic, sc);
  if (yTic > 0) DrawTics(false, y0, yTic, sc);
}

void PutTitle(int position, const std::string& text) {
  CheckViewportNumber(settings.currentViewport);
  const PixelRect& r = viewports[settings.currentViewport];
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  int d = GetMaxX() / 30;
  UnclipCurrentViewport();
  SetTextJustify(centerText, centerText);
  int direction = horizDir;
  int x = w / 2;
  int y = h / 2;
  bool placed = true;
  switch (position) {
    case titleLeft: direction = vertDir; x = -2 * d; break;
    case titleRight: direction = vertDir; x = w + d; break;
    case titleAbove: y = -d; break;
    case titleBelow: y = h + d; break;
    case titleInside: y = d; break;
    default: placed = false; break;
  }
  SetTextStyle(settings.graphFont, direction, settings.graphCharSize);
  // Cut only when too long: the copy would take heap memory at every frame.
  if (placed && text.size() <= 80) OutTextXY(x, y, text);
  if (placed && text.size() > 80) OutTextXY(x, y, text.substr(0, 80));
  SetTextJustify(leftText, topText);
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
}
