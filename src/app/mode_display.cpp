#include "app/mode_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/normal_modes.h"
#include "app/run_layout.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "graphics/axes.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

constexpr int modeViewport = energyViewport;
constexpr int frameColour = 7;
constexpr int modeColour = 9;
constexpr int harmonicColour = 14;
constexpr double barHalfWidth = 0.35;  // of a mode's spacing

ModeScaleRange ModeScaleRangeOf(double startEnergy) {
  const double top = startEnergy > 0 && std::isfinite(startEnergy) ? std::log10(startEnergy) : 0;
  return {top - modeDecades, top};
}

std::string PowerOfTenLabel(int p) { return "10^" + std::to_string(p); }

static int ModeCount() { return std::clamp<int>(model.N, 1, maxMasses); }

// The mode of an integer starting harmonic; 0 for a harmonic that is no mode of the string.
static int StartingMode() {
  const double h = model.harmonic;
  return h == std::floor(h) && h >= 1 && h <= ModeCount() ? static_cast<int>(h) : 0;
}

// Every label from the viewport's left edge and under it, as DrawAxes places its own.
static void UnclippedViewport() {
  const PixelRect& r = viewports[modeViewport];
  SetViewPort(r.left, r.top, r.right, r.bottom, false);
}

// Mode numbers every 1, 2, 5 or 10 modes, the fewest that leave a label's width between two.
static int LabelEvery() {
  const PixelRect& r = viewports[modeViewport];
  const double spacing = static_cast<double>(r.right - r.left) / ModeCount();
  for (int every : {1, 2, 5, 10})
    if (every * spacing >= 3 * settings.charWidth) return every;
  return 10;
}

void SetUpModeDisplay() {
  const ModeScaleRange range = ModeScaleRangeOf(StartEnergy());
  DefineScale(modeScale, 0.5, ModeCount() + 0.5, range.bottom, range.top);
  EraseViewport(modeViewport);
  SelectScale(modeScale);
  const int colour = GetColor();
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  UnclippedViewport();
  int px, py;
  // Every other decade labelled, the top one first: twelve labels would stand too close.
  const int topDecade = static_cast<int>(std::floor(range.top));
  for (int p = topDecade; p >= range.bottom; p -= 2) {
    WorldToScreen(0.5, p, px, py);
    SetTextJustify(rightText, centerText);
    OutTextXY(px - 5, py, PowerOfTenLabel(p));
  }
  const int every = LabelEvery();
  for (int n = 1; n <= ModeCount(); ++n) {
    if (n != 1 && n % every != 0 && n != StartingMode()) continue;
    SetColor(n == StartingMode() ? harmonicColour : colour);
    WorldToScreen(n, range.bottom, px, py);
    SetTextJustify(centerText, topText);
    OutTextXY(px, py + 6, std::to_string(n));
  }
  SetColor(colour);
  SetTextJustify(leftText, topText);
  PutTitle(titleBelow, "mode");
}

static const std::string exactTitle = "Energy of each normal mode, microjoules";
static const std::string linearTitle = "Energy of each normal mode, microjoules (small amplitude)";

void DrawModeDisplay() {
  EraseViewport(modeViewport);
  SelectScale(modeScale);
  const WorldRange sc = scales[modeScale];
  SelectViewport(modeViewport);
  // A tic on both edges at every decade, as the axes place theirs.
  const double len = 0.01 * (sc.xMax - sc.xMin);
  for (int p = static_cast<int>(std::ceil(sc.yMin)); p <= std::floor(sc.yMax); ++p) {
    WorldLine(sc.xMin, p, sc.xMin + len, p);
    WorldLine(sc.xMax, p, sc.xMax - len, p);
  }
  ModeValues E;
  ModeEnergies(model, E);
  int left, right, top, base;
  WorldToScreen(0, sc.yMin, left, base);
  for (int n = 1; n <= ModeCount(); ++n) {
    // An energy too small for the scale, or none, has no bar; one that overflowed a full one.
    if (!(E[n] > 0)) continue;
    const double decades = std::isfinite(E[n]) ? std::log10(E[n]) : sc.yMax;
    WorldToScreen(n - barHalfWidth, decades, left, top);
    WorldToScreen(n + barHalfWidth, decades, right, top);
    if (top == base) continue;
    const int colour = n == StartingMode() ? harmonicColour : modeColour;
    SetFillStyle(solidFill, colour);
    Bar(left, base, right, top);
  }
  // Over the bars, which may reach the top, on a plate of the background of its own.
  const std::string& title = ModesAreExact(model) ? exactTitle : linearTitle;
  const PixelRect& r = viewports[modeViewport];
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  const int centreX = (r.right - r.left) / 2;
  const int centreY = GetMaxX() / 30;  // where PutTitle centres a title inside
  const int halfWidth = TextWidth(title) / 2 + settings.charWidth / 2;
  SetFillStyle(solidFill, 0);
  Bar(centreX - halfWidth, centreY - 6, centreX + halfWidth, centreY + 5);
  SetColor(frameColour);
  PutTitle(titleInside, title);
}

std::string ModeReadOut(double wx) {
  const int n = std::clamp(static_cast<int>(std::lround(wx)), 1, ModeCount());
  ModeValues E;
  ModeEnergies(model, E);
  char energy[40];
  std::snprintf(energy, sizeof energy, "%.3E", E[n]);
  return "      mode " + std::to_string(n) + " : energy " + energy + " microjoule";
}
