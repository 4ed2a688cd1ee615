/*
 * Builds the texts and drawings a run can show beside its displays, and acts on the keys that turn
 * them on and off. TakeRunKey changes the flags in runExtras; DrawExtrasUnderCartoon and
 * DrawExtrasOverPanels read them, so a key takes effect when these next draw. The status line and
 * the stability warning compare the same omega_max*dt with the same StabilityLimit. The exact
 * string is worked out from LastStart, not from the string's present state.
 */
#include "app/run_status.h"

#include <cstdio>

#include "app/cartoon.h"
#include "app/integrators.h"
#include "app/normal_modes.h"
#include "app/option_codes.h"
#include "app/run_layout.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

RunExtras runExtras;

constexpr int statusColour = 7;
constexpr int exactSpringColour = 8;
constexpr int exactMassColour = 4;
constexpr double exactDiscRadius = 3.0;

std::string MethodName(int method) {
  const OptionCode* code = FindCode(methodCodes, method);
  return code != nullptr ? code->name : "";
}

static std::string Fixed(double v, int decimals) { return FormatReal(v, 0, decimals); }

// How far the fastest mode turns in one step, against the method's limit.
static double OmegaMaxDt() { return FastestModeFrequency(model) * model.dt; }

// Written into a buffer of its own, as a frame takes no memory from the heap.
using StatusText = char[120];

// The snprintf calls are bounded by the buffers, so very long values are cut at 119 characters. A
// method with no positive limit gets no limit text, apart from the half step, which gets its own.
static void WriteStatusLine(StatusText& text) {
  const double limit = StabilityLimit(model.method);
  char against[40] = "";
  if (limit > 0)
    std::snprintf(against, sizeof against, ", limit %.3f", limit);
  else if (model.method == methodHalfStep)
    std::snprintf(against, sizeof against, ", grows at any dt");
  const OptionCode* method = FindCode(methodCodes, model.method);
  std::snprintf(text, sizeof text, "E/E0-1 = %+.3E   omega_max*dt = %.3f%s   %s", EnergyDrift(),
                OmegaMaxDt(), against, method != nullptr ? method->name : "");
}

std::string StatusLineText() {
  StatusText text;
  WriteStatusLine(text);
  return text;
}

// The line as drawn, its room taken once, as the program starts.
static std::string statusShown(sizeof(StatusText), ' ');

void DrawStatusLine() {
  StatusText text;
  WriteStatusLine(text);
  // At most 119 characters go into a string built with 120, so the assignment needs no new memory.
  statusShown.assign(text);
  FullScreen();
  SetFillStyle(solidFill, 0);
  Bar(0, statusLineTop, GetMaxX(), GetMaxY());
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  SetTextJustify(leftText, topText);
  SetColor(statusColour);
  OutTextXY(settings.charWidth, statusLineTop, statusShown);
}

std::string StabilityWarning() {
  const double limit = StabilityLimit(model.method);
  const double h = OmegaMaxDt();
  // Both tests are negated so that a NaN also ends here. Reaching the limit exactly counts as
  // unstable: with a limit of 2, a value of 2 warns and 1.99 does not.
  if (!(limit > 0) || !(h >= limit)) return "";  // no number, no warning
  return "Unstable: omega_max*dt = " + Fixed(h, 3) + " is at or past " +
         MethodName(model.method) + "'s limit " + Fixed(limit, 3);
}

void WarnIfUnstable() {
  const std::string warning = StabilityWarning();
  if (warning.empty()) return;
  PutMessage(warning);
  WaitKey();
}

bool ExactStringExists() { return ModesAreExact(model) && model.k / model.m > 0; }

// Tests the conditions of ExactStringExists one at a time, so the two must change together: a
// reason is given exactly when that function returns false.
std::string NoExactStringReason() {
  if (!ModesAreExact(model)) return "No exact string for L0 > 0: its springs are not linear";
  if (!(model.k / model.m > 0)) return "No exact string for k <= 0: the string is not stable";
  return "";
}

void DrawExactString() {
  double x[pointCapacity], y[pointCapacity];
  const StringModel& start = LastStart();
  ExactString(start, model.time, x, y);
  const int right = start.N + 1;
  // The drawing loop runs from point 0 to N+1, so both ends must hold values; they are set to
  // where they stood at the last start.
  x[0] = start.x[0];
  y[0] = start.y[0];
  x[right] = start.x[right];
  y[right] = start.y[right];
  SelectViewport(cartoonViewport);
  SelectScale(cartoonScale);
  SetColor(exactSpringColour);
  for (int i = 0; i < right; ++i) WorldLine(x[i], y[i], x[i + 1], y[i + 1]);
  for (int i = 1; i < right; ++i) DrawMassDisc(x[i], y[i], exactDiscRadius, exactMassColour);
}

// The message line on both pages, which an animation shows in turn.
static void PutRunMessage(const std::string& text) {
  // The other page is written first and the drawing page last, which leaves the active page as it
  // was. With one page written, the message would blink as the pages alternate.
  const int drawing = ActivePage();
  SetActivePage(1 - drawing);
  PutMessage(text);
  SetActivePage(drawing);
  PutMessage(text);
}

// The status line's row blanked on both pages.
static void BlankStatusLine() {
  const int drawing = ActivePage();
  FullScreen();
  SetFillStyle(solidFill, 0);
  // The drawing page comes last, so the loop ends with it active again.
  for (int page : {1 - drawing, drawing}) {
    SetActivePage(page);
    Bar(0, statusLineTop, GetMaxX(), GetMaxY());
  }
}

// The static flag carries over between calls, so every code read during a run has to pass through
// here, or a 0 and its scan code come apart. On a PC, Delete arrives as 0 and then 83, which is
// also 'S'; without the flag it would switch the status line.
bool TakeRunKey(int code) {
  static bool scanCodeNext = false;
  if (scanCodeNext) {
    scanCodeNext = false;
    return false;
  }
  if (code == 0) {
    scanCodeNext = true;
    return false;
  }
  if (code == 's' || code == 'S') {
    runExtras.statusLine = !runExtras.statusLine;
    // Once the flag is off nothing here redraws the row, so the last text would stay on both
    // pages.
    if (!runExtras.statusLine) BlankStatusLine();
    return true;
  }
  if (code == 'e' || code == 'E') {
    // Without an exact motion the flag keeps its value and the reason is shown; the key counts as
    // taken either way.
    const std::string reason = NoExactStringReason();
    if (!reason.empty())
      PutRunMessage(reason + ". Press <ESC> to stop");
    else
      runExtras.exactString = !runExtras.exactString;
    return true;
  }
  return false;
}

void DrawExtrasUnderCartoon() {
  // Existence is checked again because the flag can stay on while the data change to a string
  // without an exact motion.
  if (runExtras.exactString && ExactStringExists()) DrawExactString();
}

void DrawExtrasOverPanels() {
  if (runExtras.statusLine) DrawStatusLine();
}
