// What the backends share, and the short list each backend provides. Only the platform's own
// files include this.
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

constexpr int64_t nsPerSecond = 1'000'000'000;
// The run's frame: 60 a second on any display, so that simulated time keeps the same pace
// against a watch on a 50, 60, 120 or 144 Hz screen.
constexpr int64_t frameNs = nsPerSecond / 60;

// What the visual page last showed in the backend's picture: drawing between page flips is
// presented when it changed, at most once a refresh.
struct ShownPicture {
  int64_t refreshNs = nsPerSecond / 60;  // the backend's refresh, set when it opens
  uint64_t generation = 0;               // the visual page's, when last presented
  bool damaged = true;  // the backend's picture was lost or resized: it must be presented whole
  int64_t lastPresentNs = 0;
  int64_t frameSlotNs = 0;  // before this, the frame after a page flip is not started
};

// The pace of polls that find nothing, so that a program waiting in a loop of polls neither
// spins nor sleeps through its input.
struct PollPace {
  int64_t leastNapNs = nsPerSecond / 60;  // naps are at least this long; set when it opens
  int64_t clockNs = 0;                    // where the pace of idle polls has got to
  long idlePolls = 0;  // polls in a row that found nothing, since the user's last input
  double speed = 1;    // a played session's: its idle polls pass that many times as fast
  // Where reading the clock is dear (a browser's costs more than the rest of a poll), up to
  // this many polls share one reading; a nap is still decided on a fresh one.
  int pollsPerClock = 1;
  // Where a nap ends at the user's input: the nap owed while neither the user nor the screen
  // has changed anything since the last one, which nobody would see pass; 0 keeps every nap
  // at leastNapNs.
  int64_t stillNapNs = 0;
  uint64_t napGeneration = 0;  // the visual page's at the last nap
  bool pressedSinceNap = false;  // a key or a button came since: the screen is not still
  uint64_t presses = 0;        // keys and button changes that came in
  uint64_t pressesSeen = 0;    // of those, the ones a poll has seen come
  int pollsOnReading = 0;  // polls that have taken the last reading
  int64_t readingNs = 0;   // the clock when polls last read it
  uint64_t readingGeneration = 0;  // the visual page's then
};

struct PlatformCore {
  bool graphicsOn = false;  // InitGraph succeeded and RestoreCrtMode was not called since
  int graphResult = grOk;
  std::deque<uint8_t> keys;  // the keyboard buffer
  MouseState mouse = {true, false, 0, 0, 0};
  ShownPicture shown;
  PollPace pace;
  long memoryLimit = 64L * 1024 * 1024;  // largest allocatable block
  void* block = nullptr;                  // the one block handed out
};

extern PlatformCore platform;

int64_t NowNs();  // a steady clock

// Put one key press into the keyboard buffer: a character code, or 0 and a scan code.
void PushKeyCode(int code);
void PushExtendedKey(int scanCode);

// A backend's button events, as bits of the mouse's buttons. A click that came and went
// between two mouse reads is still seen pressed once: its release waits until a read has
// seen the press.
void MouseButtonDown(int bit);
void MouseButtonUp(int bit);

// Every test of the keyboard and every read of the keyboard or the mouse that must wait is a
// poll: the session's input, the backend's events, what was drawn meanwhile, and a nap when
// the poll found nothing.
void PollInput(PollKind kind);
// The poll's parts around the events. At the start: the releases held back for presses that a
// read has now seen. After the events: a mouse read that follows reports the buttons as they
// are now. A mouse read finds nothing when the mouse has not changed, whatever keys wait
// unread: a wait for a click must not spin because a key was pressed meanwhile.
void ReleaseSeenButtons();
void NoteButtonsRead(PollKind kind);
bool PollFoundNothing(PollKind kind, const MouseState& before);

// The visual page into the backend's picture, now, and noted as shown.
void PresentPage();
bool PageChanged();  // since it was last presented, or the picture was damaged
// Drawing outside page flips: presented when it changed, at most once a refresh.
void PresentIfChanged(int64_t now);
// At a page flip: when the next frame may start, a frame after this one's slot on the core's
// own clock. A backend waits for it after presenting, however fast its display refreshes.
int64_t NextFrameSlot(int64_t now);

// The pages count every change of what the visual page shows, so a backend presents only then.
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
// Each executable links exactly one backend (the window, the replay, the web page), which
// defines these; the core does the rest. A new backend writes this list and nothing else.

// The graphics screen; false when none can be had. Sets platform.shown.refreshNs,
// platform.pace.leastNapNs and platform.pace.pollsPerClock where its own differ from the
// defaults.
bool BackendOpen(std::string& error);
void BackendClose();
// At the start of every poll, graphics on or off: the input that a session gives at this poll
// (the replay's script, the window's played or recorded session). The poll takes it as
// already there, not as input it found.
void BackendSessionPoll(PollKind kind);
// While graphics is on, at every poll: the events that came since the last one, into the
// keyboard buffer (PushKeyCode) and the mouse (platform.mouse, MouseButtonDown/Up).
void BackendPumpEvents();
void BackendPresent();  // the visual page into the picture, now; PresentPage calls it
// At the end of every poll while graphics is on: ns to sleep, giving the system its turn; 0
// when the poll owes no nap, where a backend that must yield now and then may take its turn.
// now is the poll's clock, at most platform.pace.pollsPerClock polls old.
void BackendSleep(int64_t ns, int64_t now);
// While a run's frame computes (EscapeDuringWork): true when the backend gave the system a turn,
// in which its events came into the keyboard buffer; now is a fresh reading of the clock.
bool BackendWorkTurn(int64_t now);
// After SetVisualPage: present (PresentPage), at most once a refresh, and return no earlier than
// NextFrameSlot.
void BackendPageShown();
void BackendCursor(bool shown);
void BackendTone(int hertz);  // 0 turns it off
void BackendVoices(const double* hertz, const double* loudness, int count);  // as SoundVoices
void BackendDelay(int milliseconds);
// One key while graphics is off (the report that the screen could not be had): true with the
// code when the backend has a key of its own for the text screen, false to read the buffer.
bool BackendTextScreenKey(int& code);
