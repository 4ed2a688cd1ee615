#include "toolkit/keyboard_mouse.h"

#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

static int beepsSounded = 0;

constexpr int beepSilence = 60;  // ms after each beep

// The whole key: a function or cursor key's scan code left waiting would be read by the next
// menu as a letter (PgDn as Q, Quit).
void WaitKey() {
  if (ReadKey() == 0) ReadKey();
}

void Beep() {
  SpeakerOn(220);
  Delay(200);
  SpeakerOff();
  // Two beeps in a row are heard as two.
  Delay(beepSilence);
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

void MouseToWorld(double& x, double& y, int vNum, int sNum, bool& inside) {
  CheckViewportNumber(vNum);
  CheckScaleNumber(sNum);
  if (!settings.mousePresent) {
    x = 0;
    y = 0;
    inside = false;
    return;
  }
  int mx = 0, my = 0, buttons = 0;
  GetMouse(mx, my, buttons);
  PixelToWorld(mx, my, x, y, vNum, sNum, inside);
}

void PixelToWorld(int px, int py, double& x, double& y, int vNum, int sNum, bool& inside) {
  CheckViewportNumber(vNum);
  CheckScaleNumber(sNum);
  const PixelRect& port = viewports[vNum];
  const WorldRange& scale = scales[sNum];
  // A viewport without width or height has only one world value across it: the scale's
  // left or top bound, where its edge lies.
  int width = port.right - port.left;
  int height = port.bottom - port.top;
  x = width == 0 ? scale.xMin : scale.xMin + (px - port.left) * (scale.xMax - scale.xMin) / width;
  y = height == 0 ? scale.yMax : scale.yMax - (py - port.top) * (scale.yMax - scale.yMin) / height;
  inside = port.left <= px && px <= port.right && port.top <= py && py <= port.bottom;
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
