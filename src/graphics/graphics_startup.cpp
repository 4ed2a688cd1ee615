/*
 * Brings the graphics screen up and down and keeps the pixel rectangle that input screens draw in.
 * OpenGraphics settles driver and mode, adapts the shared settings, starts the library, then works
 * out port and viewport pixels, which need the screen size of the running mode. ClearScreen raises
 * the active page's count, which ScreensBegun reports.
 */
#include "graphics/graphics_startup.h"

#include "graphics/graphics_reports.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

ToolkitSettings settings;
InputPortRect inputPortRect;

static unsigned screensBegun[2] = {};

// Low-resolution drivers have a shorter text grid and fewer colours.
static void AdaptSettingsToDriver() {
  switch (settings.graphDriver) {
    case cgaDriver:
      settings.graphMode = 4;
      [[fallthrough]];
    case mcgaDriver:
      settings.viewportColor = 0;
      settings.menuBarColor = 0;
      settings.menuTextColor = 15;
      settings.rowHeight = 9;
      settings.blinkPeriod = 500;
      break;
    case ega64Driver:
      settings.rowHeight = 9;
      settings.blinkPeriod = 500;
      break;
    default:
      break;
  }
}

int OpenGraphics() {
  // Runs before the adapting, which switches on the driver found here.
  if (settings.graphDriver == detectDriver) DetectGraph(settings.graphDriver, settings.graphMode);
  AdaptSettingsToDriver();
  // A call while graphics are open skips the start but still resets port, viewport 0 and scale.
  if (!settings.graphicsOpen) {
    InitGraph(settings.graphDriver, settings.graphMode, EnvironmentBGI());
    int code = GraphResult();
    if (code != grOk) return code;
    // The library starts with both pages blank.
    ++screensBegun[0];
    ++screensBegun[1];
  }
  settings.graphicsOpen = true;
  DefineInputPort(0, 1, 0, 1);
  settings.currentViewport = 0;
  DefineViewport(0, 0.1, 0.9, 0.1, 0.9);
  // While scale 0 is current, PlotSeries fits it to its data on every call.
  settings.currentScale = 0;
  FullScreen();
  ClearScreen();
  return grOk;
}

void CloseGraphics() {
  ClearScreen();
  RestoreCrtMode();
  settings.graphicsOpen = false;
}

void FullScreen() { SetViewPort(0, 0, GetMaxX(), GetMaxY(), false); }

void ClearScreen() {
  // Makes the whole screen the drawing area again; otherwise ClearViewPort would blank only the
  // current one.
  GraphDefaults();
  ClearViewPort();
  ++screensBegun[ActivePage() == 0 ? 0 : 1];
}

unsigned ScreensBegun(int page) { return screensBegun[page == 0 ? 0 : 1]; }

void DefineInputPort(double xLow, double xHigh, double yLow, double yHigh) {
  if (xLow == xHigh || yLow == yHigh) GraphicsFatalError("Error in definition of InputPort");
  inputPortRect.left = static_cast<int16_t>(Round(xLow * GetMaxX()));
  inputPortRect.right = static_cast<int16_t>(Round(xHigh * GetMaxX()));
  // Pixel rows count downwards, so y is flipped: with GetMaxY() 479, yLow 0.1 gives 0.9 * 479 =
  // 431.1, row 431.
  inputPortRect.bottom = static_cast<int16_t>(Round((1 - yLow) * GetMaxY()));
  inputPortRect.top = static_cast<int16_t>(Round((1 - yHigh) * GetMaxY()));
}

void ClearInputPort() {
  const InputPortRect& r = inputPortRect;
  SetViewPort(r.left, r.top, r.right, r.bottom, true);
  SetFillStyle(solidFill, settings.screenBackColor);
  // Coordinates now count from the port's corner, so right - left is its last column.
  Bar(0, 0, r.right - r.left, r.bottom - r.top);
  Rectangle(0, 0, r.right - r.left, r.bottom - r.top);
}
