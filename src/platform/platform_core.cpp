// The services every backend shares: start and stop, the keyboard buffer, the mouse driver's
// state, the polls and their pace, presenting what changed, the speaker, the text screen, the
// date, the environment and memory. The backend linked in pumps its events, presents and
// sleeps.
#include "platform/platform_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/pc_keys.h"

PlatformCore platform;

// Wall time that one input poll finding nothing takes on average. A polling round is a key
// test and a mouse read, and the input cursor changes every 1000 rounds: 2 x 85 us per round
// makes about six changes, three blinks, a second.
constexpr int64_t idlePollNs = 85'000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- Start and stop ----------------------------------------------------------------------

void DetectGraph(int16_t& driver, int16_t& mode) {
  driver = vgaDriver;
  mode = vgaMedMode;
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string&) {
  if (driver == detectDriver) DetectGraph(driver, mode);
  if (driver != vgaDriver || mode != vgaMedMode) {
    platform.graphResult = grInvalidMode;
    return;
  }
  std::string error;
  if (!platform.graphicsOn) {
    platform.shown = ShownPicture{};
    platform.pace = PollPace{};
  }
  if (!BackendOpen(error)) {
    platform.graphResult = grNotDetected;
    return;
  }
  // Long ago: the first poll presents, and its pace starts afresh.
  platform.shown.lastPresentNs = platform.pace.clockNs = NowNs() - nsPerSecond;
  ClearPages();
  platform.graphicsOn = true;
  platform.graphResult = grOk;
}

int GraphResult() {
  int code = platform.graphResult;
  platform.graphResult = grOk;
  return code;
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    default: return "Graphics error #" + std::to_string(code);
  }
}

void RestoreCrtMode() {
  if (!platform.graphicsOn) return;
  BackendClose();
  platform.graphicsOn = false;
  // Clicks held for a read belong to the screen that is closed.
  platform.mouse.pressedUnread = 0;
  platform.mouse.releaseLater = 0;
}

// ---- Keyboard ----------------------------------------------------------------------------

void PushKeyCode(int code) {
  platform.keys.push_back(static_cast<uint8_t>(code));
  ++platform.pace.presses;
}

void PushExtendedKey(int scanCode) {
  PushKeyCode(0);
  PushKeyCode(scanCode);
}

bool EscapeDuringWork() {
  const size_t before = platform.keys.size();
  if (!BackendWorkTurn(NowNs())) return false;
  // The codes that came in the turn, an extended key's scan code not taken for a character.
  for (size_t i = before; i < platform.keys.size(); ++i) {
    if (platform.keys[i] == 0)
      ++i;
    else if (platform.keys[i] == keyEsc)
      return true;
  }
  return false;
}

bool KeyPressed() {
  PollInput(PollKind::keyTest);
  return !platform.keys.empty();
}

int ReadKey() {
  int code = 0;
  if (!platform.graphicsOn && BackendTextScreenKey(code)) return code;
  // Only a read that has to wait is a poll: a key already waiting is taken at once.
  while (platform.keys.empty()) PollInput(PollKind::keyRead);
  code = platform.keys.front();
  platform.keys.pop_front();
  return code;
}

// ---- Mouse driver --------------------------------------------------------------------------

int MouseDriverReset() {
  platform.mouse.buttons = 0;
  platform.mouse.x = screenWidth / 2;
  platform.mouse.y = screenHeight / 2;
  if (platform.mouse.cursorShown) MouseDriverHide();
  return platform.mouse.installed ? -1 : 0;
}

void MouseDriverShow() {
  if (!platform.mouse.installed) return;
  platform.mouse.cursorShown = true;
  if (platform.graphicsOn) BackendCursor(true);
}

void MouseDriverHide() {
  if (!platform.mouse.installed) return;
  platform.mouse.cursorShown = false;
  if (platform.graphicsOn) BackendCursor(false);
}

void MouseDriverRead(int& x, int& y, int& buttons) {
  if (!platform.mouse.installed) return;
  PollInput(PollKind::mouseRead);
  x = platform.mouse.x;
  y = platform.mouse.y;
  buttons = platform.mouse.buttons;
}

// A press cancels a release still held back for the press before it: the button is down.
void MouseButtonDown(int bit) {
  ++platform.pace.presses;
  MouseState& m = platform.mouse;
  m.buttons |= bit;
  m.pressedUnread |= bit;
  m.releaseLater &= ~bit;
}

void MouseButtonUp(int bit) {
  ++platform.pace.presses;
  MouseState& m = platform.mouse;
  if (m.pressedUnread & bit)
    m.releaseLater |= bit;
  else
    m.buttons &= ~bit;
}

void ReleaseSeenButtons() {
  MouseState& m = platform.mouse;
  int release = m.releaseLater & ~m.pressedUnread;
  m.buttons &= ~release;
  m.releaseLater &= ~release;
}

void NoteButtonsRead(PollKind kind) {
  if (kind == PollKind::mouseRead) platform.mouse.pressedUnread = 0;
}

bool PollFoundNothing(PollKind kind, const MouseState& before) {
  bool mouseChanged = platform.mouse.x != before.x || platform.mouse.y != before.y ||
                      platform.mouse.buttons != before.buttons;
  return !mouseChanged && (kind == PollKind::mouseRead || platform.keys.empty());
}

// ---- Polls and their pace --------------------------------------------------------------

// The clock for a poll: a fresh reading when asked for, after a nap, after drawing (a run's
// frame: a backend that must yield while busy needs the time of each), or when pollsPerClock
// polls have shared the last one. An older reading is never later than the time, which is all
// a poll that sleeps not at all needs of it.
static int64_t PollClock(bool fresh) {
  PollPace& p = platform.pace;
  if (fresh || ++p.pollsOnReading >= p.pollsPerClock ||
      VisualGeneration() != p.readingGeneration) {
    p.readingNs = NowNs();
    p.readingGeneration = VisualGeneration();
    p.pollsOnReading = 0;
  }
  return p.readingNs;
}

// Idle polls are paid for in naps of at least the backend's least nap, so that waiting wakes
// the process at most that often and not once per poll: a key or a click is then seen within
// a nap, and the cursor's changes keep their pace.
static void PaceIdlePoll(PollKind kind, int64_t now) {
  PollPace& p = platform.pace;
  const bool still = p.stillNapNs > p.leastNapNs && !p.pressedSinceNap &&
                     VisualGeneration() == p.napGeneration;
  const int64_t owed = still ? p.stillNapNs : p.leastNapNs;
  int64_t nap = 0;
  if (kind == PollKind::keyRead) {
    // A blocking read need not keep a pace, but a played session counts it.
    nap = int64_t(owed / p.speed);
  } else {
    int64_t step = int64_t(idlePollNs / p.speed);
    // An older reading owes a nap before the time itself does: a nap is measured afresh.
    if (p.clockNs + step - now >= owed) now = PollClock(true);
    // After work between polls (drawing, a present) the pace starts afresh instead of racing
    // to catch up.
    if (p.clockNs < now - 2 * p.leastNapNs) p.clockNs = now;
    p.clockNs += step;
    if (p.clockNs - now >= owed) nap = p.clockNs - now;
  }
  BackendSleep(nap, now);
  if (nap > 0) {
    p.napGeneration = VisualGeneration();
    p.pressedSinceNap = false;
    p.pollsOnReading = p.pollsPerClock;  // the next poll reads the clock after the nap
  }
}

void PollInput(PollKind kind) {
  BackendSessionPoll(kind);
  if (!platform.graphicsOn) return;
  int64_t now = PollClock(PageChanged());  // a present is timed on a fresh reading
  MouseState before = platform.mouse;
  ReleaseSeenButtons();
  BackendPumpEvents();
  NoteButtonsRead(kind);
  PresentIfChanged(now);
  PollPace& p = platform.pace;
  // Input may end a nap early. A key or a button, even one this poll does not read, starts the
  // pace afresh: the program's answer is a new wait, and is not slept through.
  if (p.presses != p.pressesSeen) {
    p.pressesSeen = p.presses;
    p.pressedSinceNap = true;
    p.clockNs = std::min(p.clockNs, now);
  }
  if (!PollFoundNothing(kind, before)) {
    p.idlePolls = 0;
    // A move leaves no more owed than a least nap, so that the pace holds while the mouse
    // moves.
    p.clockNs = std::min(p.clockNs, now + p.leastNapNs);
    BackendSleep(0, now);
    return;
  }
  ++p.idlePolls;
  PaceIdlePoll(kind, now);
}

// ---- Presenting --------------------------------------------------------------------------

void PresentPage() {
  BackendPresent();
  platform.shown.generation = VisualGeneration();
  platform.shown.damaged = false;
  platform.shown.lastPresentNs = NowNs();
}

bool PageChanged() {
  return platform.shown.damaged || VisualGeneration() != platform.shown.generation;
}

void PresentIfChanged(int64_t now) {
  if (PageChanged() && now - platform.shown.lastPresentNs >= platform.shown.refreshNs)
    PresentPage();
}

int64_t NextFrameSlot(int64_t now) {
  int64_t& slot = platform.shown.frameSlotNs;
  slot += frameNs;
  // A frame that comes more than two behind (the run's first, one after a pause, a machine
  // too slow for 60) starts the clock afresh: racing to catch up would show nothing of it.
  // Within that, a late frame is made up by the next ones, so a display slower than 60 Hz
  // loses presents and not simulated time.
  if (slot < now - 2 * frameNs) slot = now;
  return slot;
}

// ---- Speaker and time ------------------------------------------------------------------

void SpeakerOn(int hertz) {
  if (platform.graphicsOn) BackendTone(hertz);
}

void SpeakerOff() {
  if (platform.graphicsOn) BackendTone(0);
}

void SoundVoices(const double* hertz, const double* loudness, int count) {
  if (platform.graphicsOn || count == 0) BackendVoices(hertz, loudness, count > 0 ? count : 0);
}

void Delay(int milliseconds) {
  if (milliseconds > 0) BackendDelay(milliseconds);
}

// ---- Text screen, date, environment, memory ----------------------------------------------

// Through stdio, not iostreams: a program that links no iostream skips their start-up, which
// was a sixth of the replay's start.
void TextScreenWriteLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A terminal's colours are its user's; the text screen's colour settings are kept out of it.
void TextScreenColors(int, int) {}

void SystemDate(int& year, int& month, int& day) {
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
}

std::string EnvironmentBGI() {
  const char* value = std::getenv("BGI");
  return value ? value : "";
}

long LargestFreeBlock() { return platform.block ? 0 : platform.memoryLimit; }

// One block at a time: a second one, even of no bytes, would lose the first.
void* AllocateBlock(long size) {
  if (platform.block != nullptr || size < 0 || size > platform.memoryLimit) return nullptr;
  platform.block = std::malloc(size > 0 ? size : 1);
  return platform.block;
}

void ReleaseBlock(void* block) {
  if (block == nullptr || block != platform.block) return;
  std::free(block);
  platform.block = nullptr;
}
