// What the two backends share, and the short list each backend provides. Only the platform's
// own files include this.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/replay.h"

enum class PollKind { keyTest, keyRead, mouseRead };

struct MouseState {
  bool installed;  // a mouse driver answers
  bool cursorShown;
  int x;
  int y;
  int buttons;
};

struct PlatformCore {
  Backend backend = Backend::window;
  bool graphicsOn = false;  // InitGraph succeeded and RestoreCrtMode was not called since
  int graphResult = grOk;
  std::deque<uint8_t> keys;  // the keyboard buffer
  MouseState mouse = {true, false, 0, 0, 0};
  long memoryLimit = 64L * 1024 * 1024;  // largest allocatable block
  void* block = nullptr;                  // the one block handed out
};

extern PlatformCore platform;

// Put one key press into the keyboard buffer: a character code, or 0 and a scan code.
void PushKeyCode(int code);
void PushExtendedKey(int scanCode);

// The pages count every change of what the visual page shows, so a window redraws only then.
uint64_t VisualGeneration();
const uint8_t* PageRow(int page, int y);  // 640 colour numbers
void ClearPages();                        // both pages to colour 0, settings to defaults

// ---- The window backend (window_backend.cpp) ----------------------------------------------
bool WindowOpen(std::string& error);  // false when no display can be had
void WindowClose();
void WindowPoll(PollKind kind);  // events in, the visual page out, a short yield when idle
void WindowPageShown();          // after SetVisualPage: present and wait for the refresh
void WindowCursor(bool shown);
void WindowTone(int hertz);  // 0 turns it off
void WindowDelay(int milliseconds);

// ---- The headless replay (headless_backend.cpp; loading in replay.h) ---------------------
void ReplayPoll(PollKind kind);  // performs the script's next steps; ends the program at its end
