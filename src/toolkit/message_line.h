// The message line in the top band of the screen, and the end of the program on misuse of
// the toolkit.
#pragma once

#include <string>

// The text now shown on the message line; "" when the band holds no message.
struct MessageLine {
  std::string text;
};

extern MessageLine messageLine;

void PutMessage(const std::string& text);
// The text on the message line until a whole key answers it.
void TellOnMessageLine(const std::string& text);
[[noreturn]] void FatalError(const std::string& text);  // told, then exit code 0
