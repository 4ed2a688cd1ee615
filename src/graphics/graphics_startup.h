// Graphics start-up and shut-down, the toolkit's one settings record, the screen-wide
// operations and the InputPort in which input screens are drawn.
#pragma once

#include <cstdint>

struct ToolkitSettings {
  int16_t graphDriver = 0;  // 0: detect
  int16_t graphMode = 4;
  bool graphicsOpen = false;
  int16_t charWidth = 8;   // text grid of input screens and menus, pixels
  int16_t rowHeight = 20;  // also sets the height of the top band
  int16_t textColor = 15;
  int16_t backColor = 0;
  int16_t fieldTextColor = 15;
  int16_t fieldBackColor = 15;
  int16_t optionColor = 7;
  int16_t blinkPeriod = 1000;  // polling rounds between two blinks of the input cursor
  int16_t eraseColor = 0;
  int16_t screenBackColor = 1;
  int16_t screenTextColor = 15;
  int16_t screenFieldBackColor = 0;
  int16_t screenFieldTextColor = 15;
  int16_t currentViewport = 0;
  int16_t graphFont = 0;
  int16_t graphCharSize = 1;
  int16_t viewportColor = 8;
  int16_t currentScale = 0;
  int16_t menuFont = 0;
  int16_t menuCharSize = 1;
  int16_t menuBarColor = 1;
  int16_t menuTextColor = 15;
  bool mousePresent = false;
};

extern ToolkitSettings settings;

// The InputPort in screen pixels, in the order the toolkit has always kept it.
struct InputPortRect {
  int16_t bottom;
  int16_t left;
  int16_t top;
  int16_t right;
};

extern InputPortRect inputPortRect;

// Starts the graphics library with the driver and mode in `settings` and puts the toolkit's
// settings, InputPort and viewport 0 into their initial state on a blank screen; grOk then.
// When the library does not start, its GraphResult code and nothing else done: the caller
// tells the user (the toolkit's OpenToolkit does).
int OpenGraphics();
void CloseGraphics();  // blank screen, back to the text screen
void FullScreen();     // whole screen, clipping off
// Every drawing setting reset, the active page blank: a new screen begun on it.
void ClearScreen();
// The screens begun on a page (0 or 1) since the program started, by ClearScreen or by the
// library's start. A drawing that must know later whether it still stands keeps the count
// of its page.
unsigned ScreensBegun(int page);
// Screen fractions: x from the left edge, y from the bottom edge, 0 to 1.
void DefineInputPort(double xLow, double xHigh, double yLow, double yHigh);
void ClearInputPort();  // InputPort as clipped drawing area, filled and framed
