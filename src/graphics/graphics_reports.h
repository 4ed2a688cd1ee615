// How graphics tells the user of a misuse. The message line and the keyboard belong to the
// toolkit above, so the toolkit installs its way of telling here when it opens the screen.
#pragma once

#include <string>

struct GraphicsReports {
  // Shows the text and returns once the user has answered it with a key.
  void (*tell)(const std::string& text) = nullptr;
};

extern GraphicsReports graphicsReports;

// Through the installed report; without one (a program with no toolkit) the text goes to the
// text screen and nothing waits.
void TellAndWait(const std::string& text);
// TellAndWait, then the end of the program with exit code 0; the graphics screen is not
// closed first.
[[noreturn]] void GraphicsFatalError(const std::string& text);
