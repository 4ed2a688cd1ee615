// What the two backends share, and the short list each backend provides. Only the platform's
// own files include this.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/platform.h"

enum class PollKind { keyTest, keyRead, mouseRead };

struct MouseState {
  bool installed;  // a mouse driver answers
  bool cursorShown;
  int x;
  int y;
  int buttons;
  int pressedUnread = 0;  // buttons that went down since the last mouse read
  int releaseLater = 0;   // of those, the ones already up again
};

struct PlatformCore {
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

// A backend's button events, as bits of the mouse's buttons. A click that came and went
// between two mouse reads is still seen pressed once: its release waits until a read has
// seen the press.
void MouseButtonDown(int bit);
void MouseButtonUp(int bit);
// At the start of every poll: the releases held back for presses that a read has now seen.
void ReleaseSeenButtons();
// After a poll's events: a mouse read that follows reports the buttons as they are now.
void NoteButtonsRead(PollKind kind);
// Whether a poll found nothing new, to be paid for by waiting. A mouse read finds nothing
// when the mouse has not changed, whatever keys wait unread: a wait for a click must not spin
// because a key was pressed meanwhile.
bool PollFoundNothing(PollKind kind, const MouseState& before);

// The pages count every change of what the visual page shows, so a window redraws only then.
uint64_t VisualGeneration();
const uint8_t* PageRow(int page, int y);  // 640 colour numbers
void ClearPages();                        // both pages to colour 0, settings to defaults

// A band of rows as wide as the screen, outside the pages (what a backend shows over the
// picture), drawn with the pages' own lines and size-1 text; clipped to the band.
void BandLine(uint8_t* band, int rows, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              uint8_t c);
void BandText(uint8_t* band, int rows, int64_t x, int64_t y, const std::string& text,
              uint8_t c);

// ---- What the backend provides --------------------------------------------------------------
// Each executable links exactly one backend file (the window, the headless replay, the web
// page), which defines these.

bool BackendOpen(std::string& error);  // the graphics screen; false when none can be had
void BackendClose();
void BackendPoll(PollKind kind);  // events in, the visual page out, a short yield when idle
void BackendPageShown();          // after SetVisualPage: present and wait for the refresh
void BackendCursor(bool shown);
void BackendTone(int hertz);  // 0 turns it off
void BackendDelay(int milliseconds);
// One key while graphics is off (the report that the screen could not be had): true with the
// code when the backend has a key of its own for the text screen, false to read the buffer.
bool BackendTextScreenKey(int& code);
