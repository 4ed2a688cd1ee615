/*
 * Draws a single line of text in a bar across the top of the screen and records it in messageLine.
 * PutMessage does the drawing; TellOnMessageLine adds a wait for a key, and FatalError adds the
 * exit after that.
 */
#include "toolkit/message_line.h"

#include <cstdlib>

#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/menu_bar.h"

MessageLine messageLine;

constexpr std::size_t messageLength = 80;

TopBandLook TopBand() {
  // Column 2, row 1 of the input screens' text grid, so that a message lines up with their
  // text.
  return {.bottom = settings.rowHeight / 2 + 10,
          .textX = Round(1.4 * settings.charWidth),
          .textY = Round(0.4 * settings.rowHeight),
          .frameColor = settings.menuTextColor,
          .fillColor = settings.menuBarColor,
          .textColor = settings.textColor};
}

void PutMessage(const std::string& text) {
  const std::string shown = text.substr(0, messageLength);
  const TopBandLook band = TopBand();
  SetTextStyle(settings.graphFont, horizDir, settings.graphCharSize);
  SetTextJustify(leftText, topText);
  // The band is placed in whole-screen pixels, so a viewport selected earlier must not be in force
  // here.
  FullScreen();
  if (shown.empty()) {
    // An empty text wipes the band in the erase colour, one column further right than a message's
    // bar reaches.
    RaisedBar(0, 0, GetMaxX(), band.bottom, settings.eraseColor, settings.eraseColor);
  } else {
    RaisedBar(0, 0, GetMaxX() - 1, band.bottom, band.frameColor, band.fillColor);
  }
  SetColor(band.textColor);
  if (!shown.empty()) OutTextXY(band.textX, band.textY, shown);
  // The cut text is kept: of 100 characters, the first 80.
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
