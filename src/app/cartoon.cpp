#include "app/cartoon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/axes.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

constexpr double discRadius = 3.0;  // pixels
constexpr int springColour = 7;
constexpr int massColour = 12;
constexpr int tracedColour = 14;

void SetUpCartoon() {
  EraseViewport(cartoonViewport);
  SelectScale(cartoonScale);
  DrawAxes(0, 0, 2.0, runLayout.yTicSpacing);
  PutTitle(titleLeft, "millimetres");
  PutTitle(titleBelow, "metres");
}

struct DiscRadii {
  int x, y;
};

static DiscRadii RadiiOf(double r) {
  int xAsp, yAsp;
  GetAspectRatio(xAsp, yAsp);
  return {static_cast<int>(std::trunc(r)), static_cast<int>(std::trunc(r * xAsp / yAsp))};
}

static void DrawDisc(PointType centre, DiscRadii radii, int colour) {
  SetColor(colour);
  SetFillStyle(solidFill, colour);
  FillEllipse(centre.x, centre.y, radii.x, radii.y);
}

void DrawMassDisc(double wx, double wy, double r, int colour) {
  PointType centre;
  WorldToScreenPoints(&wx, &wy, 1, &centre);
  DrawDisc(centre, RadiiOf(r), colour);
}

// A mass whose quantity is traced; the energy and its drift are the whole string's.
static void PickOut(int atom, int type) {
  if (1 <= atom && atom <= model.N && !OfTheWholeString(type))
    DrawMassDisc(model.x[atom], model.y[atom], discRadius, tracedColour);
}

std::string TimeTitle(double time) {
  std::string title = "Time: " + FormatReal(time, 0, 3);
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  const PixelRect& area = viewports[cartoonViewport];
  if (TextWidth(title) <= area.right - area.left) return title;
  // A clock too large for fixed-point notation inside the viewport.
  char text[40];
  std::snprintf(text, sizeof text, "%.3E", time);
  return std::string("Time: ") + text;
}

void DrawCartoon() {
  SelectViewport(cartoonViewport);
  SelectScale(cartoonScale);
  SetColor(springColour);
  PutTitle(titleInside, TimeTitle(model.time));
  // Clipped to the viewport, which the page switch clears: a disc on an edge, the right end's
  // among them, reaching past it would stay there as a trail.
  SelectViewport(cartoonViewport);
  // N lies in 1 to 50; the arrays are never read beyond their ends whatever it holds.
  const int right = std::clamp(model.N + 1, 0, pointCapacity - 1);
  PointType pixels[pointCapacity];
  WorldToScreenPoints(model.x, model.y, right + 1, pixels);
  for (int i = 0; i < right; ++i) Line(pixels[i].x, pixels[i].y, pixels[i + 1].x, pixels[i + 1].y);
  // The left fixed end gets no disc, the right one does.
  const DiscRadii radii = RadiiOf(discRadius);
  for (int i = 1; i <= right; ++i) DrawDisc(pixels[i], radii, massColour);
  if (model.graphType == graphTime || model.graphType == graphPhase) {
    PickOut(model.atom1, model.type1);
    PickOut(model.atom2, model.type2);
  }
}
