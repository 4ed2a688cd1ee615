// The message line in the top band of the screen, and the end of the program on misuse of
// the toolkit.
#pragma once

#include <string>

#include "platform/top_band.h"

// The text now shown on the message line; "" when the band holds no message.
struct MessageLine {
  std::string text;
};

extern MessageLine messageLine;

// The top band's look from the toolkit's settings: the band down to the middle of the text
// grid's first row and 10 pixels more, a message at column 2 of that row, in the menu bar's
// colours.
TopBandLook TopBand();

void PutMessage(const std::string& text);
// The text on the message line until a whole key answers it.
void TellOnMessageLine(const std::string& text);
[[noreturn]] void FatalError(const std::string& text);  // told, then exit code 0
