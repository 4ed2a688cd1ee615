// The window's input, mapped to the PC's: SDL keys to PC key codes, and points of the window
// to screen pixels through the letterbox in which the screen is shown. Pure functions, so that
// the window backend's mapping can be checked without a display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// A key press as the PC's keyboard gives it: one character code, or 0 and then a scan code.
struct PcKey {
  bool present;   // false: the key gives nothing from its key-down (printable characters
                  // come from text input instead)
  bool extended;  // code is a scan code that follows a 0
  int code;
};

PcKey PcKeyFromSdl(SDL_Keycode key, uint16_t modifiers);

// The character codes of a text-input event: its printable ASCII characters, 32 to 126.
std::string PcCodesFromText(const char* utf8);

// Where the 640 x 350 screen lies in a window (or renderer output) of the given size: the
// largest 4:3 rectangle that fits, centred.
struct WindowRect {
  int x;
  int y;
  int w;
  int h;
};

WindowRect LetterboxRect(int windowWidth, int windowHeight);

// The screen pixel under a window point, clamped to the screen: a point on the bars maps to
// the nearest edge pixel.
void WindowToScreen(int windowX, int windowY, int windowWidth, int windowHeight, int& screenX,
                    int& screenY);
