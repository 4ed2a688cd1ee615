// The web page backend: the visual page in a canvas, letterboxed into the page's screen area;
// the keyboard (while the screen area has the focus) and the mouse from the page's events; the
// speaker through Web Audio; the screen's words for the page's screen-reader text. The page's
// own side of these is web_page.js.
// The program's blocking loops stay as they are: built with Asyncify, each wait yields to the
// browser (a short sleep at an idle poll, the next animation frame at a page flip).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/letterbox.h"
#include "platform/palette.h"
#include "platform/pc_keys.h"
#include "platform/platform_core.h"
#include "platform/screen_text.h"
#include "platform/script/script_player.h"

namespace {

// The least nap of an idle poll. The user's input ends a nap at once, so a wait need not wake
// to look for it: it wakes for the program's own changes (a cursor's blink) alone.
constexpr int64_t idleSleepNs = 50'000'000;
// The longest the program may run without giving the page a turn, whatever it does (give or
// take the polls that share a reading of the clock).
constexpr int64_t longestBusyNs = 100'000'000;
// Within a frame that computes long, the page has its turn this often, so that Esc stops the
// run well within a tenth of a second and the browser stays with the user; a turn costs
// about a millisecond, a few with the CPU slowed.
constexpr int64_t workTurnNs = 25'000'000;
// A reading of the browser's clock costs more than the rest of an idle poll, and waiting
// polls some 12,000 times a second: most of a wait's work was reading the clock.
constexpr int pollsPerClock = 16;
constexpr int64_t wordsUnaskedNs = 1'000'000'000;
constexpr double toneGain = 8000.0 / 32768;  // the window's square wave, as a fraction of full scale
constexpr double voicesGain = 12000.0 / 32768;  // the window's voices likewise

struct WebState {
  bool open = false;
  int64_t lastYieldNs = 0;
  bool leftAltDown = false;
  bool cursorShown = true;  // as the page was last told; the program's is applied at a yield
  int hertz = 0;
  long inputEvents = 0;  // the page's status: key presses and button changes seen
  WindowRect area = {0, 0, 0, 0};  // the screen area in the page, in CSS pixels
  uint64_t wordsGeneration = 0;  // the visual page's words were read at this generation
  std::string words;             // as the page was last given them
  long wordsInputEvents = -1;    // inputEvents when they were read
  int64_t wordsNs = 0;           // and the clock
};

WebState webState;

// Canvas pixels are bytes R, G, B, A in memory: little-endian words A B G R.
constexpr std::array<uint32_t, 16> rgbaPalette = PaletteWords(0, 8, 16);

uint32_t canvasPixels[screenWidth * screenHeight];
// The visual page as last put into the canvas: a present puts only the rows that differ.
uint8_t shownPixels[screenHeight][screenWidth];

}  // namespace

// ---- The page's side -----------------------------------------------------------------------

EM_JS(int, WebOpenCanvas, (), {
  return Module.talvorinPage && document.getElementById('screen-canvas') ? 1 : 0;
});

// Rows top to top + rows - 1 of the picture, from their place in pixels.
EM_JS(void, WebPutPixels, (const uint32_t* pixels, int width, int top, int rows), {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels + top * width * 4, rows * width * 4);
  Module.talvorinPage.show(new ImageData(bytes, width, rows), top);
});

EM_JS(void, WebAreaRect, (int* rect), {
  var area = document.getElementById('screen-area');
  var r = area.getBoundingClientRect();
  HEAP32[rect >> 2] = Math.round(r.left);
  HEAP32[(rect >> 2) + 1] = Math.round(r.top);
  HEAP32[(rect >> 2) + 2] = area.clientWidth;
  HEAP32[(rect >> 2) + 3] = area.clientHeight;
});

EM_JS(void, WebPlaceCanvas, (int x, int y, int w, int h), {
  Module.talvorinPage.place(x, y, w, h);
});

EM_JS(void, WebShowCursor, (int shown), {
  document.getElementById('screen-area').style.cursor = shown ? 'default' : 'none';
});

// Browsers start sound only in answer to the user: the context is made or woken at a key or
// a click.
EM_JS(void, WebWakeAudio, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  if (!Module.talvorinAudio) Module.talvorinAudio = {context: new Context(), oscillator: null};
  if (Module.talvorinAudio.context.state === 'suspended') Module.talvorinAudio.context.resume();
});

EM_JS(void, WebTone, (int hertz, double gain), {
  var audio = Module.talvorinAudio;
  if (!audio) return;
  if (audio.oscillator) {
    audio.oscillator.stop();
    audio.oscillator.disconnect();
    audio.oscillator = null;
  }
  if (hertz <= 0) return;
  var oscillator = audio.context.createOscillator();
  var level = audio.context.createGain();
  oscillator.type = 'square';
  oscillator.frequency.value = hertz;
  level.gain.value = gain;
  oscillator.connect(level);
  level.connect(audio.context.destination);
  oscillator.start();
  audio.oscillator = oscillator;
});

// A nap that the user's next input ends early: in a turn of its own after the event's, as a
// timer's end would, so that the events of one gesture (a tap's move, press and release) come
// in as they would during a short nap. An exit at the wake is the program's end, as after any
// other sleep.
EM_JS(void, WebNap, (double ms), {
  return Asyncify.handleSleep(function(wakeUp) {
    var woken = false;
    function Wake() {
      if (woken) return;  // once, by the timer or by input, whichever comes first
      woken = true;
      clearTimeout(timer);
      if (Module.talvorinWake === Early) Module.talvorinWake = null;
      callUserCallback(wakeUp);
    }
    function Early() {
      Module.talvorinWake = null;
      setTimeout(Wake, 0);
    }
    var timer = setTimeout(Wake, ms);
    Module.talvorinWake = Early;
  });
});

EM_JS(void, WebWake, (), {
  if (Module.talvorinWake) Module.talvorinWake();
});

// The voices: a sine and a gain node each, gliding to each call's pitch and loudness over a
// few milliseconds; a call without voices fades them all out and lets them go.
EM_JS(void, WebVoices, (const double* hertz, const double* loudness, int count, double gain), {
  var audio = Module.talvorinAudio;
  if (!audio) return;
  var context = audio.context;
  var now = context.currentTime;
  var voices = audio.voices || (audio.voices = []);
  var glide = 0.005;
  for (var i = 0; i < count; ++i) {
    var f = HEAPF64[(hertz >> 3) + i];
    var level = HEAPF64[(loudness >> 3) + i];
    if (!(f > 0 && f < context.sampleRate / 2 && level > 0)) level = 0;
    if (!voices[i]) {
      if (level == 0) continue;
      var oscillator = context.createOscillator();
      var node = context.createGain();
      node.gain.value = 0;
      oscillator.frequency.value = f;
      oscillator.connect(node);
      node.connect(context.destination);
      oscillator.start();
      voices[i] = {oscillator: oscillator, gain: node};
    }
    if (level > 0) voices[i].oscillator.frequency.setTargetAtTime(f, now, glide);
    voices[i].gain.gain.setTargetAtTime(Math.min(level, 1) * gain, now, glide);
  }
  for (var j = count; j < voices.length; ++j) {
    if (voices[j]) voices[j].gain.gain.setTargetAtTime(0, now, glide);
  }
  if (count > 0) return;
  voices.forEach(function(v) {
    if (!v) return;
    v.oscillator.stop(now + 10 * glide);
    v.oscillator.onended = function() { v.oscillator.disconnect(); v.gain.disconnect(); };
  });
  audio.voices = [];
});

// EM_ASYNC_JS's own form, with a wake-up inside the runtime's wrapper for callbacks, as a
// sleep's is: a program that ends before its next wait (Quit typed within the frame) ends the
// page quietly instead of throwing its ExitStatus out of a promise.
_EM_JS(void, WebWaitForFrame, __asyncjs__WebWaitForFrame, (), "{"
  "return Asyncify.handleSleep(function(wakeUp) {"
  "  requestAnimationFrame(function() { callUserCallback(wakeUp); });"
  "});"
"}");

// A turn for the page without waiting for a timer or a frame: the events that came are
// handled, then the program goes on. A timer's turn would be held back 4 ms once chained. One
// taken inside a run's frame (work) is said by the page's talvorinWorkTurn while it lasts, for
// a test that must put a key into just such a turn.
_EM_JS(void, WebYield, __asyncjs__WebYield, (int work), "{"
  "return Asyncify.handleSleep(function(wakeUp) {"
  "  var channel = new MessageChannel();"
  "  channel.port1.onmessage = function() {"
  "    Module.talvorinWorkTurn = false;"
  "    callUserCallback(wakeUp);"
  "  };"
  "  if (work) {"
  "    Module.talvorinWorkTurn = true;"
  "    Module.talvorinWorkTurns = (Module.talvorinWorkTurns || 0) + 1;"
  "  }"
  "  channel.port2.postMessage(0);"
  "});"
"}");

static void Yield(bool work) {
  WebYield(work ? 1 : 0);
  webState.lastYieldNs = NowNs();
}

// What the page (and a test driving it) can follow: frames shown and, at each idle sleep,
// how many idle polls have passed since the last input event and how long it sleeps.
EM_JS(void, WebReportFrame, (), {
  Module.talvorinFrames = (Module.talvorinFrames || 0) + 1;
  Module.talvorinPage.frame();
});

EM_JS(void, WebScreenWords, (const char* words), {
  Module.talvorinPage.words(UTF8ToString(words));
});

EM_JS(void, WebReportIdle, (double idlePolls, double inputEvents, double ms), {
  if (Module.onTalvorinIdle) Module.onTalvorinIdle(idlePolls, inputEvents, ms);
});

// ---- Presenting and yielding ---------------------------------------------------------------

void BackendPresent() {
  int page = VisualPage();
  bool whole = platform.shown.damaged;
  int top = screenHeight, bottom = -1;
  for (int y = 0; y < screenHeight; ++y) {
    const uint8_t* row = PageRow(page, y);
    if (!whole && std::memcmp(row, shownPixels[y], screenWidth) == 0) continue;
    std::memcpy(shownPixels[y], row, screenWidth);
    uint32_t* out = canvasPixels + y * screenWidth;
    for (int x = 0; x < screenWidth; ++x) out[x] = rgbaPalette[row[x] & 15];
    top = std::min(top, y);
    bottom = y;
  }
  if (bottom >= top) WebPutPixels(canvasPixels, screenWidth, top, bottom - top + 1);
}

// The nearest whole milliseconds, as the page's timers count.
static unsigned WholeMs(int64_t ns) {
  return ns > 0 ? static_cast<unsigned>((ns + 500'000) / 1'000'000) : 0;
}

// What the visual page says, for the page's screen-reader text, when it may have changed. A
// change that no input brought (a cursor's blink, a run's frame) is read at most once in
// wordsUnaskedNs: it seldom changes the words, and reading them costs more than drawing it.
static void OfferScreenWords() {
  WebState& s = webState;
  if (VisualGeneration() == s.wordsGeneration) return;
  const int64_t now = NowNs();
  if (s.inputEvents == s.wordsInputEvents && now - s.wordsNs < wordsUnaskedNs) return;
  s.wordsGeneration = VisualGeneration();
  s.wordsInputEvents = s.inputEvents;
  s.wordsNs = now;
  std::string words = ScreenText();
  if (words == s.words) return;
  s.words = std::move(words);
  WebScreenWords(s.words.c_str());
}

// The mouse cursor as the program last left it: hidden and shown again around drawing, it
// would otherwise restyle the page at every blink of an input cursor.
static void ApplyCursor() {
  WebState& s = webState;
  if (s.cursorShown == platform.mouse.cursorShown) return;
  s.cursorShown = platform.mouse.cursorShown;
  WebShowCursor(s.cursorShown);
}

// Gives the page its turn: the events that came meanwhile are handled by the callbacks below.
static void Sleep(int64_t ns) {
  WebState& s = webState;
  if (PageChanged()) PresentPage();  // what the program waits with is on the screen
  OfferScreenWords();
  ApplyCursor();
  WebReportIdle(double(platform.pace.idlePolls), double(s.inputEvents), double(WholeMs(ns)));
  if (ns > 0)
    WebNap(double(WholeMs(ns)));
  else
    emscripten_sleep(0);
  s.lastYieldNs = NowNs();
}

// ---- Events --------------------------------------------------------------------------------

// Key presses and button changes count; a move only restarts the idle count.
static void NoteInput(bool counted = true) {
  if (counted) ++webState.inputEvents;
  platform.pace.idlePolls = 0;
  WebWake();
}

static KeyId KeyIdFromCode(const char* code) {
  struct Named {
    const char* code;
    KeyId key;
  };
  static constexpr Named named[] = {
      {"Enter", KeyId::enter},           {"NumpadEnter", KeyId::enter},
      {"Escape", KeyId::escape},         {"Backspace", KeyId::backspace},
      {"Tab", KeyId::tab},               {"Home", KeyId::home},
      {"ArrowUp", KeyId::up},            {"PageUp", KeyId::pageUp},
      {"ArrowLeft", KeyId::left},        {"ArrowRight", KeyId::right},
      {"End", KeyId::end},               {"ArrowDown", KeyId::down},
      {"PageDown", KeyId::pageDown},     {"Insert", KeyId::insert},
      {"Delete", KeyId::del},            {"NumpadDecimal", KeyId::keypadPeriod},
      {"BracketLeft", KeyId::leftBracket}, {"Backslash", KeyId::backslash},
      {"BracketRight", KeyId::rightBracket},
  };
  for (const Named& n : named)
    if (std::strcmp(code, n.code) == 0) return n.key;
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
    return KeyId(int(KeyId::letterA) + (code[3] - 'A'));
  if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == '\0')
    return KeyId(int(KeyId::keypad0) + (code[6] - '0'));
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    if (code[2] == '0' && code[3] == '\0' && n == 1) n = 10;
    else if (code[2] != '\0') return KeyId::other;  // F11 and above
    return KeyId(int(KeyId::f1) + n - 1);
  }
  return KeyId::other;
}

// One character, as the key's name gives it: a name of several characters ("Shift", "Dead")
// types nothing.
static bool IsOneCharacter(const char* utf8) {
  unsigned char c = static_cast<unsigned char>(utf8[0]);
  size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return c != 0 && std::strlen(utf8) == length;
}

static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  WebState& s = webState;
  WebWakeAudio();
  // The user takes over from a played script; the key is not the program's.
  if (Playing()) {
    StopPlaying();
    return EM_FALSE;
  }
  if (std::strcmp(e->code, "AltLeft") == 0) s.leftAltDown = true;
  // The browser's own keys stay the browser's: its Ctrl and Alt combinations, and F5.
  if ((e->ctrlKey && !e->altKey) || (e->altKey && s.leftAltDown) || e->metaKey ||
      std::strcmp(e->code, "F5") == 0)
    return EM_FALSE;
  KeyId id = KeyIdFromCode(e->code);
  // The keypad's keys name digits when Num Lock is on, cursor keys when it is off.
  bool numLock = id >= KeyId::keypad0 && id <= KeyId::keypadPeriod && IsOneCharacter(e->key);
  KeyModifiers modifiers = {e->shiftKey != 0, e->ctrlKey != 0, e->altKey && s.leftAltDown,
                            numLock};
  PcKey key = PcKeyFor(id, modifiers);
  if (key.present) {
    NoteInput();
    if (key.extended)
      PushExtendedKey(key.code);
    else
      PushKeyCode(key.code);
    return EM_TRUE;  // the page's own meaning of the key (help, focus, back) is not wanted
  }
  // AltGr (Ctrl with Alt on some systems) types characters.
  if (!IsOneCharacter(e->key)) return EM_FALSE;
  std::string codes = PcCodesFromText(e->key);
  if (codes.empty()) return EM_FALSE;
  NoteInput();
  for (char c : codes) PushKeyCode(static_cast<unsigned char>(c));
  return EM_TRUE;
}

static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void*) {
  if (std::strcmp(e->code, "AltLeft") == 0) webState.leftAltDown = false;
  return EM_FALSE;
}

static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  webState.leftAltDown = false;
  return EM_FALSE;
}

static void UpdateLayout() {
  WebState& s = webState;
  int rect[4] = {0, 0, 0, 0};
  WebAreaRect(rect);
  s.area = {rect[0], rect[1], rect[2], rect[3]};
  WindowRect r = LetterboxRect(s.area.w, s.area.h);
  WebPlaceCanvas(r.x, r.y, r.w, r.h);
}

static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  UpdateLayout();
  return EM_FALSE;
}

static void MoveMouse(const EmscriptenMouseEvent* e) {
  const WindowRect& a = webState.area;
  WindowToScreen(int(e->clientX) - a.x, int(e->clientY) - a.y, a.w, a.h, platform.mouse.x,
                 platform.mouse.y);
}

static int ButtonBit(unsigned short button) {
  switch (button) {
    case 0: return 1;  // left
    case 2: return 2;  // right
    case 1: return 4;  // middle
    default: return 0;
  }
}

static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
  if (Playing()) return EM_FALSE;  // the script has the mouse
  NoteInput(false);
  MoveMouse(e);
  return EM_FALSE;
}

static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void*) {
  WebWakeAudio();
  if (Playing()) {
    StopPlaying();
    return EM_TRUE;
  }
  NoteInput();
  MoveMouse(e);
  MouseButtonDown(ButtonBit(e->button));
  return EM_TRUE;  // no text selection, no focus change
}

static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void*) {
  // Only the release of a press on the screen area: not a click on the page's own controls.
  if ((platform.mouse.buttons & ButtonBit(e->button)) == 0) return EM_FALSE;
  NoteInput();
  MoveMouse(e);
  MouseButtonUp(ButtonBit(e->button));
  return EM_FALSE;
}

// ---- The backend's entry points -------------------------------------------------------------

bool BackendOpen(std::string& error) {
  WebState& s = webState;
  if (s.open) return true;
  if (!WebOpenCanvas()) {
    error = "no canvas";
    return false;
  }
  KeepScreenText(true);
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  // Keys only while the screen area has the focus: the rest of the page, and a page around
  // it, keep theirs.
  emscripten_set_keydown_callback("#screen-area", nullptr, EM_TRUE, OnKeyDown);
  emscripten_set_keyup_callback("#screen-area", nullptr, EM_TRUE, OnKeyUp);
  emscripten_set_blur_callback("#screen-area", nullptr, EM_TRUE, OnBlur);
  emscripten_set_resize_callback(window, nullptr, EM_FALSE, OnResize);
  // Moves and releases anywhere in the page: a drag that leaves the screen area still ends.
  emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouseMove);
  emscripten_set_mousedown_callback("#screen-area", nullptr, EM_TRUE, OnMouseDown);
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouseUp);
  UpdateLayout();
  s.cursorShown = platform.mouse.cursorShown;
  WebShowCursor(s.cursorShown);
  s.open = true;
  s.lastYieldNs = NowNs();
  platform.pace.leastNapNs = idleSleepNs;
  platform.pace.pollsPerClock = pollsPerClock;
  return true;
}

void BackendClose() {
  WebState& s = webState;
  if (!s.open) return;
  emscripten_html5_remove_all_event_listeners();
  WebTone(0, 0);
  WebVoices(nullptr, nullptr, 0, 0);
  PresentPage();
  WebShowCursor(1);
  s = WebState{};
}

// The events come in by the callbacks above while the page has its turn; a played script's
// steps come in web_session.cpp.
void BackendPumpEvents() {}

void BackendSleep(int64_t ns, int64_t now) {
  if (ns > 0 || now - webState.lastYieldNs >= longestBusyNs) Sleep(ns);
}

bool BackendWorkTurn(int64_t now) {
  WebState& s = webState;
  if (!s.open || now - s.lastYieldNs < workTurnNs) return false;
  Yield(true);
  return true;
}

void BackendPageShown() {
  WebState& s = webState;
  if (!s.open) return;
  PresentPage();
  WebReportFrame();
  ApplyCursor();
  // Animation frames until the slot: on a fast display each frame is composed more than once;
  // on a slow one a frame already due starts at once, and the browser composes the latest.
  const int64_t slot = NextFrameSlot(NowNs());
  if (NowNs() >= slot) {
    // Behind (a machine too slow for the setting): no frame to wait for, but a key pressed
    // meanwhile (Esc) is still seen at the next frame's poll.
    Yield(false);
  }
  while (NowNs() < slot) {
    WebWaitForFrame();
    s.lastYieldNs = NowNs();
  }
}

// Applied when the page next has its turn (ApplyCursor).
void BackendCursor(bool) {}

void BackendTone(int hertz) {
  WebState& s = webState;
  int wanted = hertz > 0 ? hertz : 0;
  if (wanted == s.hertz) return;
  s.hertz = wanted;
  WebTone(wanted, toneGain);
}

void BackendVoices(const double* hertz, const double* loudness, int count) {
  WebVoices(hertz, loudness, count, voicesGain);
}

void BackendDelay(int milliseconds) {
  int64_t end = NowNs() + int64_t(milliseconds) * 1'000'000;
  for (int64_t now = NowNs(); now < end; now = NowNs()) {
    if (webState.open) {
      PresentIfChanged(now);
      OfferScreenWords();  // a message shown for the length of a beep
      ApplyCursor();
    }
    // A turn of at most a refresh, so that drawing done just before the delay (a message
    // before its beep) is shown at once, not after it.
    emscripten_sleep(WholeMs(std::min(end - now, platform.shown.refreshNs)));
  }
  webState.lastYieldNs = NowNs();
}

// A page has no text screen to read a key from: there is nothing to wait for.
bool BackendTextScreenKey(int& code) {
  code = 0;
  return true;
}
