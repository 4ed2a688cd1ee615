/*
 * Routes ordinary and fatal messages through one replaceable callback, so the exit comes only
 * after it has returned.
 */
#include "graphics/graphics_reports.h"

#include <cstdlib>

#include "platform/platform.h"

GraphicsReports graphicsReports;

void TellAndWait(const std::string& text) {
  if (graphicsReports.tell != nullptr)
    graphicsReports.tell(text);
  else
    TextScreenWriteLine(text);
}

void GraphicsFatalError(const std::string& text) {
  TellAndWait(text);
  std::exit(0);
}
