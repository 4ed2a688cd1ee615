/*
 * Starts graphics and then the mouse, or ends the program if graphics fail.
 */
#include "toolkit/toolkit_startup.h"

#include <cstdlib>

#include "graphics/graphics_reports.h"
#include "graphics/graphics_startup.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

void OpenToolkit() {
  graphicsReports.tell = TellOnMessageLine;
  int code = OpenGraphics();
  if (code != grOk) {
    // The message line draws with graphics, so this failure needs the text screen.
    TextScreenWriteLine("Graphics Error: " + GraphErrorMsg(code));
    WaitKey();
    std::exit(0);
  }
  MouseReset();
}
