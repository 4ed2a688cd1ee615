// The toolkit's layer over the keyboard, the speaker, the text screen's colours and the mouse
// driver. Every mouse operation does nothing when no mouse answered the reset.
#pragma once

#include "platform/pc_keys.h"  // the key codes that ReadKey gives

void WaitKey();      // one whole key: both codes of a function or cursor key
void Beep();         // 220 Hz for 200 ms, then a short silence
int BeepsSounded();  // since the program started
void SetTextScreenColors();
bool MouseReset();
void ShowMouse();
void HideMouse();
void GetMouse(int& x, int& y, int& buttons);
void MouseToWorld(double& x, double& y, int vNum, int sNum, bool& inside);
// The world point of a screen pixel as MouseToWorld maps the mouse's: not clamped, inside
// when the pixel lies in the viewport, its edges included.
void PixelToWorld(int px, int py, double& x, double& y, int vNum, int sNum, bool& inside);
void WaitClick();
