// The look of the screen's top band, in which the message line, the menu bar and the window's
// notes are drawn: one record, which the toolkit fills from its settings (TopBand).
#pragma once

struct TopBandLook {
  int bottom;  // the band's last row
  int textX;   // a message's top-left corner
  int textY;
  int frameColor;
  int fillColor;
  int textColor;
};
