// The toolkit's layer over the keyboard, the speaker, the text screen's colours and the mouse
// driver. Every mouse operation does nothing when no mouse answered the reset.
#pragma once

// Key codes: a key gives one character; function and cursor keys give 0 and then these.
constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEsc = 27;
constexpr int keySpace = 32;
constexpr int scanShiftTab = 15;
constexpr int scanF1 = 59;
constexpr int scanF10 = 68;
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPgUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPgDn = 81;
constexpr int scanIns = 82;
constexpr int scanDel = 83;

void WaitKey();      // one whole key: both codes of a function or cursor key
void Beep();         // 220 Hz for 200 ms, then a short silence
int BeepsSounded();  // since the program started
void SetTextScreenColors();
bool MouseReset();
void ShowMouse();
void HideMouse();
void GetMouse(int& x, int& y, int& buttons);
void MouseToWorld(double& x, double& y, int vNum, int sNum, bool& inside);
void WaitClick();
