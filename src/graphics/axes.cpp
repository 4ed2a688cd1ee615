#include "graphics/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/graphics_reports.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

// A walk starts at the first position inside the scale, so an origin far outside costs no
// steps on its way in; the guard still ends a walk whose steps do not move it on.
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

// A label reads true when the number it shows lies nearer its own tic than either neighbour,
// so that no two neighbouring tics read alike and none reads as another's.
static bool ReadsTrue(const std::string& label, double t, double s) {
  size_t first = label.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const char* start = label.c_str() + first;
  char* end = nullptr;
  double shown = std::strtod(start, &end);
  if (end == start || *end != '\0') return false;
  return std::fabs(shown - t) < s / 2;
}

// t as a mantissa with `decimals` digits and a bare exponent: 4E4, -1.5E6, 2E-7.
static std::string ExponentForm(double t, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*E", decimals, t);
  std::string form(text);
  size_t e = form.find('E');
  std::string mantissa = form.substr(0, e);
  std::string exponent = form.substr(e + 1);
  bool negative = exponent[0] == '-';
  exponent = exponent.substr(1);
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

static std::string Padded(const std::string& text, int width) {
  return text.size() < static_cast<size_t>(width) ? std::string(width - text.size(), ' ') + text
                                                   : text;
}

// The label as it has always been written when that reads true; otherwise the first form that
// reads true within the five characters of a label: the number without its leading zero
// (-.125), an exponent form (the shortest exact one, else the most precise), fewer decimals.
// No label at all rather than a wrong one.
static std::string TicLabel(double t, double s, int width) {
  const int decimals = LabelDecimals(s);
  const std::string whole = FormatReal(t, width, decimals);
  const std::string usual = CutLabel(whole, s);
  // A cut that changed no digit of the number's value (1234.0 to 1234.) keeps it true.
  if (std::strtod(usual.c_str(), nullptr) == std::strtod(whole.c_str(), nullptr) &&
      ReadsTrue(usual, t, s))
    return usual;
  auto fits = [&](const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos &&
           text.size() - text.find_first_not_of(' ') <= ticLabelLength && ReadsTrue(text, t, s);
  };
  std::string bare = FormatReal(t, 0, decimals);
  size_t zero = bare.find("0.");
  if (zero != std::string::npos && (zero == 0 || (zero == 1 && bare[0] == '-'))) {
    bare.erase(zero, 1);
    if (fits(bare)) return Padded(bare, width);
  }
  constexpr int mostMantissaDecimals = 3;
  for (int d = 0; d <= mostMantissaDecimals; ++d) {
    std::string form = ExponentForm(t, d);
    if (std::strtod(form.c_str(), nullptr) == t && fits(form)) return Padded(form, width);
  }
  for (int d = mostMantissaDecimals; d >= 0; --d) {
    std::string form = ExponentForm(t, d);
    if (fits(form)) return Padded(form, width);
  }
  for (int d = decimals - 1; d >= 0; --d) {
    std::string fewer = FormatReal(t, width, d);
    if (fits(fewer)) return fewer;
  }
  return "";
}

std::string XTicLabel(double t, double s) { return TicLabel(t, s, s > 10 ? 4 : 3); }

std::string YTicLabel(double t, double s) { return TicLabel(t, s, 4); }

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

// The first position from the origin, in steps of s, that lies between low and high in the
// walk's direction; positions beyond the border would all land on it, their labels on one
// another.
static double FirstInside(double origin, double s, int direction, double low, double high) {
  double t = origin;
  if (direction > 0 && t < low) {
    t = origin + std::ceil((low - origin) / s) * s;
    if (t < low) t += s;
  } else if (direction < 0 && t > high) {
    t = origin - std::ceil((origin - high) / s) * s;
    if (t > high) t -= s;
  }
  return t;
}

// From the origin up to the high bound, then from the origin down to the low bound, each
// position the previous one plus or minus the spacing. The origin's tic is drawn by both.
static void DrawTics(bool alongX, double origin, double s, const WorldRange& sc) {
  double low = alongX ? sc.xMin : sc.yMin;
  double high = alongX ? sc.xMax : sc.yMax;
  for (int direction = 1; direction >= -1; direction -= 2) {
    double t = FirstInside(origin, s, direction, low, high);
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
    TellAndWait("Error in ticSize or Scale Selection");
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
  TitleTextDefaults();
}

void TitleTextDefaults() {
  SetTextJustify(leftText, topText);
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
}
