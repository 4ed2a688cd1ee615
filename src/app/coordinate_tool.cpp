#include "app/coordinate_tool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/mode_display.h"
#include "app/option_codes.h"
#include "app/phase_plots.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

static void NameFrom(MeasuredPoint& point, int entry) {
  point.xName = runLayout.graphNames[entry].xName;
  point.yName = runLayout.graphNames[entry].yName;
  point.xUnit = runLayout.graphUnits[entry].xUnit;
  point.yUnit = runLayout.graphUnits[entry].yUnit;
}

MeasuredPoint MeasureAt(int px, int py) {
  MeasuredPoint point;
  bool inside = false;
  PixelToWorld(px, py, point.wx, point.wy, cartoonViewport, cartoonScale, inside);
  if (inside) {
    point.outside = false;
    NameFrom(point, cartoonScale);
    return point;
  }
  if (model.graphType == graphEnergy || model.graphType == graphModes) {
    const bool modes = model.graphType == graphModes;
    const int scale = modes ? modeScale : energyScale;
    PixelToWorld(px, py, point.wx, point.wy, energyViewport, scale, inside);
    if (inside) {
      point.outside = false;
      NameFrom(point, scale);
      if (modes) point.readOut = ModeReadOut(point.wx);
    }
    return point;
  }
  const int viewportOf[2] = {leftGraphViewport, rightGraphViewport};
  const int typeOf[2] = {model.type1, model.type2};
  for (int graph = 0; graph < 2; ++graph) {
    const QuantityCode* quantity = FindCode(quantityCodes, typeOf[graph]);
    // A type that names no graph left its viewport empty; a point there is outside.
    if (quantity == nullptr) continue;
    if (model.graphType == graphPhase) {
      const int scale = PhaseScalesOf(quantity->code).plot;
      PixelToWorld(px, py, point.wx, point.wy, viewportOf[graph], scale, inside);
      NameFrom(point, scale);
    } else {
      PixelToWorld(px, py, point.wx, point.wy, viewportOf[graph], quantity->scale, inside);
      NameFrom(point, quantity->scale);
      // The dt and displayEvery in force now, which labelled the time axis when the run began.
      point.wx = point.wx * model.displayEvery * model.dt;
      // The energy and its drift span many decades that two decimals would not show.
      if (OfTheWholeString(quantity->code)) {
        char value[40];
        std::snprintf(value, sizeof value, "%.3E", point.wy);
        point.readOut = "      " + point.xName + " = " + FormatReal(point.wx, 4, 2) + " " +
                        point.xUnit + "  :   " + point.yName + " = " + value +
                        (point.yUnit.empty() ? "" : " " + point.yUnit);
      }
    }
    if (inside) {
      point.outside = false;
      break;
    }
  }
  return point;
}

MeasuredPoint MeasureClick() {
  WaitClick();
  if (!settings.mousePresent) return MeasuredPoint{};
  int x = 0, y = 0, buttons = 0;
  GetMouse(x, y, buttons);
  return MeasureAt(x, y);
}

void ShowCoordinates(double wx, double wy, const std::string& xName, const std::string& yName,
                     const std::string& xUnit, const std::string& yUnit) {
  PutMessage("      " + xName + " = " + FormatReal(wx, 4, 2) + " " + xUnit + "  :   " + yName +
             " = " + FormatReal(wy, 4, 2) + " " + yUnit);
}

// ---- The crosshair: the keyboard's stand-in for the mouse --------------------------------

constexpr int crosshairArm = 6;      // pixels from the centre to an arm's end
constexpr int crosshairGap = 1;      // pixels left clear around the centre, so the point shows
constexpr int crosshairColour = 10;  // light green: no graph nor the cartoon draws in it
constexpr int crosshairSide = 2 * crosshairArm + 1;

struct Crosshair {
  int x = 0;
  int y = 0;
  int step = crosshairCoarseStep;
  bool shown = false;   // on the screen now, the pixels under it kept in under
  bool wanted = false;  // the user has taken it up
  uint8_t under[4 + crosshairSide * crosshairSide] = {};
};

// The screen is restored from what GetImage kept, so the crosshair needs no XOR drawing and
// takes nothing of the display with it.
static void ShowCrosshair(Crosshair& c) {
  if (c.shown || !c.wanted) return;
  FullScreen();
  const int left = c.x - crosshairArm, top = c.y - crosshairArm;
  GetImage(left, top, left + crosshairSide - 1, top + crosshairSide - 1, c.under);
  SetColor(crosshairColour);
  Line(c.x - crosshairArm, c.y, c.x - crosshairGap - 1, c.y);
  Line(c.x + crosshairGap + 1, c.y, c.x + crosshairArm, c.y);
  Line(c.x, c.y - crosshairArm, c.x, c.y - crosshairGap - 1);
  Line(c.x, c.y + crosshairGap + 1, c.x, c.y + crosshairArm);
  c.shown = true;
}

static void HideCrosshair(Crosshair& c) {
  if (!c.shown) return;
  FullScreen();
  PutImage(c.x - crosshairArm, c.y - crosshairArm, c.under, copyPut);
  c.shown = false;
}

// Within the screen and below the top band, whose message it would cover.
static void MoveCrosshair(Crosshair& c, int dx, int dy) {
  c.x = std::clamp(c.x + dx, 0, GetMaxX());
  c.y = std::clamp(c.y + dy, TopBand().bottom + 1, GetMaxY());
}

// The tool's next input: a click (a press and its release) at the pointer, or a key.
struct ToolInput {
  bool click = false;
  int x = 0;
  int y = 0;
  int key = 0;  // a character code, or the scan code after a 0
  bool extended = false;
};

static ToolInput WaitToolInput() {
  ToolInput in;
  bool pressed = false;
  ShowMouse();
  for (;;) {
    if (KeyPressed()) {
      in.key = ReadKey();
      in.extended = in.key == 0;
      if (in.extended) in.key = ReadKey();
      break;
    }
    if (!settings.mousePresent) continue;
    int buttons = 0;
    GetMouse(in.x, in.y, buttons);
    if (buttons != 0) {
      pressed = true;
    } else if (pressed) {
      in.click = true;
      break;
    }
  }
  HideMouse();
  return in;
}

void MeasureValues() {
  PutMessage("Click inside one of the graphs to measure coordinates, outside to EXIT");
  Crosshair cross;
  const PixelRect& cartoon = viewports[cartoonViewport];
  cross.x = (cartoon.left + cartoon.right) / 2;
  cross.y = (cartoon.top + cartoon.bottom) / 2;
  // With a mouse the display stays as it was until a key takes the crosshair up.
  cross.wanted = !settings.mousePresent;
  for (;;) {
    ShowCrosshair(cross);
    ToolInput in = WaitToolInput();
    HideCrosshair(cross);
    MeasuredPoint point;
    if (in.click) {
      point = MeasureAt(in.x, in.y);
    } else if (in.extended && (in.key == scanLeft || in.key == scanRight || in.key == scanUp ||
                               in.key == scanDown)) {
      const int dx = in.key == scanLeft ? -1 : in.key == scanRight ? 1 : 0;
      const int dy = in.key == scanUp ? -1 : in.key == scanDown ? 1 : 0;
      MoveCrosshair(cross, dx * cross.step, dy * cross.step);
      cross.wanted = true;
      continue;
    } else if (!in.extended && in.key == keySpace) {
      cross.step = cross.step == crosshairCoarseStep ? 1 : crosshairCoarseStep;
      cross.wanted = true;
      continue;
    } else if (!in.extended && in.key == keyEnter) {
      cross.wanted = true;
      point = MeasureAt(cross.x, cross.y);
    } else {
      break;  // Esc, or a key the tool has no use for
    }
    if (point.outside) break;
    if (!point.readOut.empty())
      PutMessage(point.readOut);
    else
      ShowCoordinates(point.wx, point.wy, point.xName, point.yName, point.xUnit, point.yUnit);
  }
  PutMessage("");
}
