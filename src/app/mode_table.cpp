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
constexpr int lineSpacing = 10;  // pixels: the 8 x 8 font and two between
constexpr int blockWidth = 40;   // characters, the gap included

static std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Six characters, four significant digits.
static std::string Cell(double v) {
  char text[40];
  std::snprintf(text, sizeof text, " %6.4g", v);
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

void ShowModeTable() {
  ClearScreen();
  PutMessage("Press <Enter> to return to the menu.");
  DefineInputPort(0, 1, 0, 0.92);
  SetColor(textColour);
  ClearInputPort();
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  SetTextJustify(leftText, topText);
  const int left = settings.charWidth;
  OutTextXY(left, 8, ModeTableTitle());
  OutTextXY(left, 8 + lineSpacing + 2, ModeTableNote());
  const int N = std::clamp<int>(model.N, 1, maxMasses);
  const int blocks = N > modeTableRows ? 2 : 1;
  const int harmonic = model.harmonic == std::floor(model.harmonic) ? static_cast<int>(model.harmonic) : 0;
  for (int b = 0; b < blocks; ++b) {
    const int x = left + b * blockWidth * settings.charWidth;
    SetColor(textColour);
    OutTextXY(x, 38, ModeTableHeader());
    for (int n = b * modeTableRows + 1; n <= std::min(N, (b + 1) * modeTableRows); ++n) {
      SetColor(n == harmonic ? harmonicColour : textColour);
      OutTextXY(x, 52 + ((n - 1) % modeTableRows) * lineSpacing, ModeTableRow(n));
    }
  }
  SetColor(textColour);
  WaitKey();  // any key, not only Enter
  PutMessage("");
}
