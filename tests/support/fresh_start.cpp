/*
 * Puts the toolkit's global settings and tables back to fixed values before OpenToolkit, so that
 * none of them carries over from an earlier test, and brings the model step by step to a drawn run
 * screen.
 */
#include "fresh_start.h"

#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/string_model.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/toolkit_startup.h"

void OpenToolkitAfresh() {
  settings = ToolkitSettings{};
  settings.graphDriver = vgaDriver;
  settings.graphMode = vgaMedMode;
  for (PixelRect& r : viewports) r = {};
  for (WorldRange& s : scales) s = {};
  OpenToolkit();
}

void StartRunDisplay() {
  DeriveSpacing();
  StartingShape();
  DefineRunLayout();
  SetUpRunScreen();
  SetColor(7);
  PreparePages(cartoonViewport);
}
