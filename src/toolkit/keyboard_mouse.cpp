#include "toolkit/keyboard_mouse.h"

#include <string>

#include "graphics/graphics_startup.h"
#include "graphics/numbers.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/message_line.h"

static int beepsSounded = 0;

void WaitKey() { ReadKey(); }

void Beep() {
  SpeakerOn(220);
  Delay(200);
  SpeakerOff();
  ++beepsSounded;
}

int BeepsSounded() { return beepsSounded; }

void SetTextScreenColors() {
  // The text screen has only eight background colours.
  int background = ((settings.textColor % 8) + 8) % 8;
  TextScreenColors(settings.backColor, background);
}

bool MouseReset() {
  settings.mousePresent = MouseDriverReset() != 0;
  return settings.mousePresent;
}

void ShowMouse() {
  if (settings.mousePresent) MouseDriverShow();
}

void HideMouse() {
  if (settings.mousePresent) MouseDriverHide();
}

void GetMouse(int& x, int& y, int& buttons) {
  if (settings.mousePresent) MouseDriverRead(x, y, buttons);
}

// Numbers outside the tables are rejected with the messages that defining them would give.
static void CheckTableNumbers(int vNum, int sNum) {
  if (vNum < 0 || vNum >= tableSize)
    FatalError("Error in viewport number " + FormatReal(vNum, 2, 0) +
               ".  vNum must be less than 20.");
  if (sNum < 0 || sNum >= tableSize)
    FatalError("Error in scale number " + FormatReal(sNum, 2, 0) + ".  sNum must be less than 20.");
}

void MouseToWorld(double& x, double& y, int vNum, int sNum, bool& inside) {
  CheckTableNumbers(vNum, sNum);
  if (!settings.mousePresent) {
    x = 0;
    y = 0;
    inside = false;
    return;
  }
  int mx = 0, my = 0, buttons = 0;
  GetMouse(mx, my, buttons);
  const PixelRect& port = viewports[vNum];
  const WorldRange& scale = scales[sNum];
  // A viewport without width or height has only one world value across it: the scale's
  // left or top bound, where its edge lies.
  int width = port.right - port.left;
  int height = port.bottom - port.top;
  x = width == 0 ? scale.xMin : scale.xMin + (mx - port.left) * (scale.xMax - scale.xMin) / width;
  y = height == 0 ? scale.yMax : scale.yMax - (my - port.top) * (scale.yMax - scale.yMin) / height;
  inside = port.left <= mx && mx <= port.right && port.top <= my && my <= port.bottom;
}

void WaitClick() {
  int x = 0, y = 0, buttons = 0;
  if (settings.mousePresent) {
    ShowMouse();
    while (buttons == 0) GetMouse(x, y, buttons);
    while (buttons != 0) GetMouse(x, y, buttons);
  }
  HideMouse();
}
