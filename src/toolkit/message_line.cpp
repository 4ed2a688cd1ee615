#include "toolkit/message_line.h"

#include <cstdlib>

#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"

MessageLine messageLine;

constexpr std::size_t messageLength = 80;

void PutMessage(const std::string& text) {
  std::string shown = text.substr(0, messageLength);
  int h = settings.rowHeight / 2 + 10;
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  SetTextJustify(leftText, topText);
  FullScreen();
  if (shown.empty()) {
    RaisedBar(0, 0, GetMaxX(), h, settings.eraseColor, settings.eraseColor);
  } else {
    RaisedBar(0, 0, GetMaxX() - 1, h, settings.menuTextColor, settings.menuBarColor);
  }
  SetColor(settings.textColor);
  // Column 2, row 1 of the input screens' text grid, so a message lines up with their text.
  if (!shown.empty())
    OutTextXY(Round(1.4 * settings.charWidth), Round(0.4 * settings.rowHeight), shown);
  messageLine.text = shown;
}

void TellOnMessageLine(const std::string& text) {
  PutMessage(text);
  WaitKey();
}

void FatalError(const std::string& text) {
  TellOnMessageLine(text);
  // The graphics screen is not closed first.
  std::exit(0);
}
