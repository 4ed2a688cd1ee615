#include "app/energy_display.h"

#include <algorithm>
#include <cmath>

#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/axes.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

constexpr int kineticColour = 14;
constexpr int potentialColour = 9;

// Pixel row of energy 0 and the right edge of the bar placed last, within one redraw.
static int baseline = 0;
static int prevRight = 0;

double KineticEnergy(int i) {
  return 0.5 * model.m * (model.vx[i] * model.vx[i] + model.vy[i] * model.vy[i]);
}

double PotentialEnergy(int i) {
  double dx = model.x[i] - model.x[i + 1];
  double dy = model.y[i] - model.y[i + 1];
  double d = std::sqrt(dx * dx + dy * dy);
  double stretch = d - model.L0;
  double rest = model.l - model.L0;
  return 0.5 * model.k * (stretch * stretch - rest * rest);
}

void SetUpEnergyDisplay() {
  EraseViewport(energyViewport);
  SelectScale(energyScale);
  DrawAxes(0, 0, 2.0, runLayout.energyTicSpacing);
  PutTitle(titleBelow, "metres");
  PutTitle(titleLeft, "microjoules");
}

// The width of the energy viewport in pixels: its right edge relative to its left.
static int PanelWidth() {
  const PixelRect& r = viewports[energyViewport];
  return r.right - r.left;
}

void DrawEnergyBar(double xc, double e, int colour) {
  int left = prevRight + 1;
  int right, top;
  WorldToScreen(xc + model.barSpan / 2, e, right, top);
  prevRight = right;
  // A bar after one clamped to the right edge would start beyond it.
  if (top != baseline && left <= PanelWidth()) {
    SetFillStyle(solidFill, colour);
    Bar(left, baseline, right, top);
  }
}

// Made once: texts this long would take heap memory at every frame.
static const std::string potentialTitle = "Potential energy                    ";
static const std::string kineticTitle = "                      Kinetic energy";

void DrawEnergyDisplay() {
  EraseViewport(energyViewport);
  SelectScale(energyScale);
  // Two texts of 36 characters centred on the same point read as one line in two colours.
  SetColor(potentialColour);
  PutTitle(titleInside, potentialTitle);
  SetColor(kineticColour);
  PutTitle(titleInside, kineticTitle);
  // The titles leave the viewport unclipped; the bars stay inside it, where the next redraw
  // erases them.
  SelectViewport(energyViewport);
  int column;
  WorldToScreen(0, 0, column, baseline);
  prevRight = 0;
  // N lies in 1 to 50; the arrays are never read beyond their ends whatever it holds.
  const int end = std::clamp(model.N + 1, 1, pointCapacity - 1);
  for (int i = 0; i < end; ++i) {
    DrawEnergyBar(model.x[i], KineticEnergy(i), kineticColour);
    DrawEnergyBar(model.x[i] + model.l / 2, PotentialEnergy(i), potentialColour);
  }
  // The right end's bar reaches the right edge of the viewport; the end does not move, so it
  // normally has no height.
  int left = prevRight + 1;
  int right, top;
  WorldToScreen(model.x[end] + model.barSpan / 2, KineticEnergy(end), right, top);
  if (top != baseline && left <= PanelWidth()) {
    SetFillStyle(solidFill, kineticColour);
    Bar(left, baseline, PanelWidth(), top);
  }
}
