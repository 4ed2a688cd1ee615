/*
 * Builds the table of normal modes as lines of plain text and draws it on a cleared page. The text
 * functions read the global model and return one line each without drawing; DrawModeTable places
 * those lines in one or two blocks, and ShowModeTable holds the page until a key. Columns line up
 * by character count alone, so the header and the rows must keep the same widths.
 */
#include "app/mode_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/integrators.h"
#include "app/normal_modes.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

constexpr int textColour = 15;
constexpr int harmonicColour = 14;
constexpr int lineSpacing = 12;     // pixels between the tops of two lines of the 8 x 8 font
constexpr int tightSpacing = 10;    // for a block of more than 21 rows
constexpr int firstRowTop = 52;     // in the input port
constexpr int footTop = 304;
constexpr int blockWidth = 40;   // characters, the gap included

static std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A blank and six characters: four significant digits from 0.1 to 10000, fewer below, and an
// exponent form beyond.
static std::string Cell(double v) {
  char text[40];
  const double size = std::abs(v);
  if (size >= 0.01 && size < 99999.5) {
    // Each tenfold step in size gives up one decimal, which holds the width at six: 12.3456 prints
    // as 12.35 after a blank, and 9.9996 rounds up to 10.000 and still fits.
    const int decimals = size < 1 ? 4 : size < 10 ? 3 : size < 100 ? 2 : size < 1000 ? 1 : 0;
    std::snprintf(text, sizeof text, " %6.*f", decimals, v);
  } else {
    std::snprintf(text, sizeof text, " %6.0e", v);
  }
  return text;
}

std::string ModeTableTitle() {
  return "Normal modes: N = " + std::to_string(model.N) + ", m = " + Number(model.m) +
         " kg, k = " + Number(model.k) + " N/m, L0 = " + Number(model.L0) + " m" +
         (ModesAreExact(model) ? "" : " (small amplitude)");
}

std::string ModeTableNote() {
  char dt[40];
  std::snprintf(dt, sizeof dt, "%g", model.dt);
  return "omega in rad/s; method: the omega that " + MethodName(model.method) + " gives at dt " +
         dt + " s";
}

std::string ModeTableFoot() {
  const double limit = StabilityLimit(model.method);
  const double h = FastestModeFrequency(model) * model.dt;
  char text[120];
  std::snprintf(text, sizeof text, "The starting harmonic in yellow.  omega_max*dt = %.3f", h);
  std::string foot = text;
  if (limit > 0) {
    std::snprintf(text, sizeof text, ", %s's limit %.3f", MethodName(model.method).c_str(), limit);
    foot += text;
  }
  return foot;
}

// Three characters for n and seven for each of five columns, 38 in all, as ModeTableRow writes
// them; blockWidth then leaves two blanks between blocks.
std::string ModeTableHeader() { return "  n  omega  f(Hz)   T(s)   w/w1 method"; }

std::string ModeTableRow(int n) {
  const double omega = ModeFrequency(model, n);
  const double f = omega / (2 * std::numbers::pi);
  const double computed = MethodFrequency(model.method, omega, model.dt);
  char number[8];
  std::snprintf(number, sizeof number, "%3d", n);
  // Past its limit a mode of Euler or Verlet has no frequency: it grows at every step.
  return number + Cell(omega) + Cell(f) + Cell(1 / f) + Cell(omega / ModeFrequency(model, 1)) +
         (std::isnan(computed) ? std::string("  grows") : Cell(computed));
}

void DrawModeTable() {
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DefineInputPort(0, 1, 0, 0.92);
  SetColor(textColour);
  ClearInputPort();
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  SetTextJustify(leftText, topText);
  const int left = settings.charWidth;
  OutTextXY(left, 8, ModeTableTitle());
  OutTextXY(left, 8 + lineSpacing, ModeTableNote());
  const int N = std::clamp<int>(model.N, 1, maxMasses);
  const int blocks = N > modeTableRows ? 2 : 1;
  const int rows = std::min(N, modeTableRows);
  // Both spacings end the rows above the foot: 21 rows at 12 pixels put the last top at 52 + 20 *
  // 12 = 292, and 25 rows at 10 put it at 52 + 24 * 10 = 292. A 22nd row at 12 would land on 304,
  // the foot's own line.
  const int spacing = rows > 21 ? tightSpacing : lineSpacing;
  // A fractional harmonic becomes 0, which matches no row because n starts at 1.
  const int harmonic =
      model.harmonic == std::floor(model.harmonic) ? static_cast<int>(model.harmonic) : 0;
  for (int b = 0; b < blocks; ++b) {
    const int x = left + b * blockWidth * settings.charWidth;
    SetColor(textColour);
    OutTextXY(x, firstRowTop - 14, ModeTableHeader());
    for (int n = b * modeTableRows + 1; n <= std::min(N, (b + 1) * modeTableRows); ++n) {
      SetColor(n == harmonic ? harmonicColour : textColour);
      // Mode 26 gives (26 - 1) % 25 = 0, so the second block starts level with the first.
      OutTextXY(x, firstRowTop + ((n - 1) % modeTableRows) * spacing, ModeTableRow(n));
    }
  }
  // The last row drawn may have been the yellow one.
  SetColor(textColour);
  OutTextXY(left, footTop, ModeTableFoot());
}

void ShowModeTable() {
  DrawModeTable();
  WaitKey();  // any key, not only Enter
  PutMessage("");
}
