// The SDL2 window backend: the visual page in a resizable 4:3 window, the keyboard and mouse
// from the window's events, and the speaker as a square wave and the voices as sines through
// SDL audio. The window's
// own keys (full screen, saving the screen) and its sessions (recorded, played) stay here.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/palette.h"
#include "platform/platform_core.h"
#include "platform/file_output.h"
#include "platform/letterbox.h"
#include "platform/png_image.h"
#include "platform/window/palette_rows.h"
#include "platform/window/screen_note.h"
#include "platform/window/screen_saving.h"
#include "platform/script/script_player.h"
#include "platform/window/session_recording.h"
#include "platform/window/window.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_size.h"

namespace {

constexpr int64_t clockPeriodNs = nsPerSecond / 60;  // the refresh where vsync is missing
constexpr int64_t pumpIntervalNs = 1'000'000;
// The least nap of an idle poll: waiting wakes the process at most about sixty times a second.
constexpr int64_t idleSleepNs = nsPerSecond / 60;
constexpr int audioRate = 44100;
constexpr int toneAheadSamples = audioRate / 10;  // queued ahead of the sound card
constexpr int16_t toneAmplitude = 8000;

struct WindowState {
  bool open = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool vsync = false;  // presenting waits for the display's refresh
  int64_t lastPumpNs = 0;
  bool skipText = false;  // the next text input belongs to a key already given as a code
  int latinLetter = 0;    // the last key's letter on a Latin layout, for text without a code
  bool closing = false;   // closed or destroyed: ends at the program's next poll, shows no more
  SDL_AudioDeviceID audio = 0;
  int hertz = 0;
  double phase = 0;  // of the square wave, in periods
};

WindowState windowState;

// SDL's ARGB8888 words.
constexpr std::array<uint32_t, 16> argbPalette = PaletteWords(16, 8, 0);

void SleepUntil(int64_t whenNs) {
  int64_t now = NowNs();
  if (whenNs > now) std::this_thread::sleep_for(std::chrono::nanoseconds(whenNs - now));
}

}  // namespace

// ---- Presenting ----------------------------------------------------------------------------
// By default the picture goes straight into the window's own framebuffer, scaled and coloured
// in one pass, and only the rows that changed are converted and sent; an SDL renderer is used
// only when the environment asks for one that draws on a graphics card.

static void RenderNote(const SDL_Rect& target);
static const std::vector<int>* NoteBand();

namespace {

struct Picture {
  SDL_Surface* surface = nullptr;  // the framebuffer last drawn into
  int width = 0;
  int height = 0;
  WindowRect rect = {0, 0, 0, 0};
  RowScaling columns;          // the screen column shown in each column of the rectangle
  std::vector<int> firstRow;   // the rectangle's first row showing each screen row, and one more
  uint32_t colours[16] = {};   // the palette in the framebuffer's pixel format
  uint8_t shown[screenHeight][screenWidth] = {};  // the screen as the window shows it
};

// The cadence of page flips: every frame is shown a whole number of refreshes after the last
// one, the same number as long as the work between flips allows, so that a run whose frames
// take longer than a refresh moves evenly instead of alternating one and two refreshes.
constexpr int needHistory = 64;                    // frames that a lower cadence must fit
constexpr int recentFrames = 8;                    // of which these may raise it
constexpr int64_t cadenceRestartNs = 250'000'000;  // a longer gap is a new start, not a frame
struct Cadence {
  int64_t anchorNs = 0;    // the refresh at which the last flip was shown
  int64_t returnedNs = 0;  // when the last flip gave control back
  int64_t presentNs = 0;   // what the last present took
  int refreshes = 1;       // between two flips
  int64_t needNs[needHistory] = {};  // work plus present of the recent frames
  int next = 0;
};

Picture picture;
Cadence cadence;

}  // namespace

static void ConvertRow16(const uint8_t* row, uint8_t* out) {
  uint16_t* target = reinterpret_cast<uint16_t*>(out);
  const int* sourceX = picture.columns.sourceX.data();
  for (int x = 0, w = picture.rect.w; x < w; ++x)
    target[x] = static_cast<uint16_t>(picture.colours[row[sourceX[x]] & 15]);
}

// Sets the picture's geometry for a framebuffer of a new size or format.
static void LayOutPicture(SDL_Surface* surface) {
  Picture& p = picture;
  p.surface = surface;
  p.width = surface->w;
  p.height = surface->h;
  p.rect = LetterboxRect(surface->w, surface->h);
  // The screen pixel that nearest-neighbour scaling shows at each window pixel's centre, as
  // the mouse reads it.
  LayOutRowScaling(p.columns, p.rect.w, screenWidth);
  p.firstRow.assign(screenHeight + 1, p.rect.h);
  for (int y = p.rect.h - 1; y >= 0; --y)
    p.firstRow[ScreenPixelAt(y, p.rect.h, screenHeight)] = y;
  for (int y = screenHeight - 1; y >= 0; --y)
    p.firstRow[y] = std::min(p.firstRow[y], p.firstRow[y + 1]);
  for (int i = 0; i < 16; ++i)
    p.colours[i] = SDL_MapRGB(surface->format, palette[i].r, palette[i].g, palette[i].b);
}

static void PresentToSurface() {
  WindowState& s = windowState;
  Picture& p = picture;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return;
  int bytes = surface->format->BytesPerPixel;
  bool whole = platform.shown.damaged || surface != p.surface || surface->w != p.width || surface->h != p.height;
  if (whole) {
    LayOutPicture(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  int page = VisualPage();
  int top = p.rect.h;
  int bottom = 0;
  const std::vector<int>* note = NoteBand();
  uint8_t noted[screenWidth];
  for (int y = 0; y < screenHeight; ++y) {
    const uint8_t* row = PageRow(page, y);
    if (note != nullptr && size_t(y + 1) * screenWidth <= note->size()) {
      // The note over the picture, the page untouched.
      const int* cover = note->data() + size_t(y) * screenWidth;
      for (int x = 0; x < screenWidth; ++x) noted[x] = cover[x] >= 0 ? uint8_t(cover[x]) : row[x];
      row = noted;
    }
    int first = p.firstRow[y];
    int end = p.firstRow[y + 1];
    if (first == end || (!whole && std::memcmp(row, p.shown[y], screenWidth) == 0)) continue;
    std::memcpy(p.shown[y], row, screenWidth);
    uint8_t* out = static_cast<uint8_t*>(surface->pixels) + (p.rect.y + first) * surface->pitch +
                   p.rect.x * bytes;
    if (bytes == 4)
      ConvertRow32(row, p.columns, p.colours, reinterpret_cast<uint32_t*>(out));
    else if (bytes == 2)
      ConvertRow16(row, out);
    else
      for (int x = 0; x < p.rect.w; ++x)
        std::memcpy(out + x * bytes, &p.colours[row[p.columns.sourceX[x]] & 15], bytes);
    for (int r = first + 1; r < end; ++r)
      std::memcpy(out + (r - first) * surface->pitch, out, size_t(p.rect.w) * bytes);
    top = std::min(top, first);
    bottom = std::max(bottom, end);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(s.window);
  } else if (top < bottom) {
    SDL_Rect band = {p.rect.x, p.rect.y + top, p.rect.w, bottom - top};
    SDL_UpdateWindowSurfaceRects(s.window, &band, 1);
  }
}

static void PresentToRenderer() {
  WindowState& s = windowState;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) == 0) {
    static RowScaling unscaled;
    if (unscaled.width != screenWidth) LayOutRowScaling(unscaled, screenWidth, screenWidth);
    int page = VisualPage();
    for (int y = 0; y < screenHeight; ++y) {
      uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      ConvertRow32(PageRow(page, y), unscaled, argbPalette.data(), out);
    }
    SDL_UnlockTexture(s.texture);
  }
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  WindowRect r = LetterboxRect(w, h);
  SDL_Rect target = {r.x, r.y, r.w, r.h};
  // The back buffer holds nothing once presented: the bars are drawn every time.
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
  RenderNote(target);
  SDL_RenderPresent(s.renderer);
}

void BackendPresent() {
  if (!windowState.open || windowState.closing) return;
  if (windowState.renderer != nullptr)
    PresentToRenderer();
  else
    PresentToSurface();
}

// ---- Sound ---------------------------------------------------------------------------------

// The sound device is opened at the first tone and closed after a while of silence: an open
// device, paused or not, keeps SDL's audio thread waking the process.
constexpr int64_t audioKeptNs = 2 * nsPerSecond;
struct Sound {
  bool unavailable = false;  // opening failed once: no sound card
  int64_t soundedNs = 0;     // when a tone was last fed
};
static Sound sound;

// The voices: sines whose loudness glides to the one last asked for, so that a start, a stop
// and a frame's change are ramps, not clicks. Each turns as a unit phasor, rotated a sample at
// a time and renormalised at each feed.
constexpr int voiceCapacity = 64;
constexpr double voicesFullScale = 12000;  // with the tone's 8000, below the sample's limit
constexpr double voiceGlide = 1.0 / (0.005 * audioRate);  // a 5 ms time constant per sample
constexpr double voiceSilent = 1e-5;
struct Voice {
  double target = 0;   // loudness asked for
  double level = 0;    // loudness now
  double re = 1, im = 0;          // the phasor
  double stepRe = 1, stepIm = 0;  // its turn per sample
};
struct Voices {
  Voice voice[voiceCapacity];
  int active = 0;  // voices 0 to active-1 may still be heard
};
static Voices voices;

static bool Sounding() { return windowState.hertz > 0 || voices.active > 0; }

// Adds the voices' next `count` samples to `mix`; voices that have faded out are dropped.
static void MixVoices(double* mix, int count) {
  Voices& vs = voices;
  int heard = 0;
  for (int v = 0; v < vs.active; ++v) {
    Voice& o = vs.voice[v];
    for (int i = 0; i < count; ++i) {
      o.level += (o.target - o.level) * voiceGlide;
      mix[i] += voicesFullScale * o.level * o.im;
      double re = o.re * o.stepRe - o.im * o.stepIm;
      o.im = o.re * o.stepIm + o.im * o.stepRe;
      o.re = re;
    }
    double norm = std::sqrt(o.re * o.re + o.im * o.im);
    o.re /= norm;
    o.im /= norm;
    if (o.target > 0 || o.level > voiceSilent) heard = v + 1;
  }
  for (int v = heard; v < vs.active; ++v) vs.voice[v].level = 0;
  vs.active = heard;
}

static bool OpenAudio() {
  WindowState& s = windowState;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  want.freq = audioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // fed by SDL_QueueAudio
  SDL_AudioSpec have = {};
  s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (s.audio == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return s.audio != 0;
}

static void FeedTone() {
  WindowState& s = windowState;
  if (!Sounding()) {
    if (s.audio != 0 && NowNs() - sound.soundedNs > audioKeptNs) {
      SDL_CloseAudioDevice(s.audio);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      s.audio = 0;
    }
    return;
  }
  bool opened = false;
  if (s.audio == 0) {
    if (sound.unavailable) return;
    sound.unavailable = !OpenAudio();
    if (sound.unavailable) return;  // no sound card: silence
    opened = true;
  }
  sound.soundedNs = NowNs();
  int queued = static_cast<int>(SDL_GetQueuedAudioSize(s.audio) / sizeof(int16_t));
  if (queued >= toneAheadSamples / 2) return;
  int16_t samples[toneAheadSamples];
  double mix[toneAheadSamples] = {};
  int count = toneAheadSamples - queued;
  if (s.hertz > 0) {
    double step = double(s.hertz) / audioRate;
    for (int i = 0; i < count; ++i) {
      mix[i] = s.phase < 0.5 ? toneAmplitude : -toneAmplitude;
      s.phase += step;
      s.phase -= std::floor(s.phase);
    }
  }
  MixVoices(mix, count);
  for (int i = 0; i < count; ++i)
    samples[i] = int16_t(std::lround(std::clamp(mix[i], -32767.0, 32767.0)));
  SDL_QueueAudio(s.audio, samples, static_cast<Uint32>(count * sizeof(int16_t)));
  if (opened) SDL_PauseAudioDevice(s.audio, 0);
}

// ---- The desktop: the window's own keys, notes, saved screens, sessions -----------------------

namespace {

constexpr int64_t noteShownNs = 2 * nsPerSecond;

struct DesktopState {
  WindowSetup setup;
  bool fullScreen = false;
  Window xWindow = 0;  // the window's X11 id, 0 when not on X11
  bool windowGone = false;  // another client destroyed it
  std::string note;         // the note over the message line, "" when none
  int64_t noteUntilNs = 0;
  SDL_Texture* noteTexture = nullptr;
  std::vector<int> notePixels;  // the note's band, made when first shown
  int64_t lastPlayStepNs = 0;
  int recordedButtons = 0;  // held down, while recording
};

DesktopState desktop;

}  // namespace

// A file of the session that could not be written (each said already) makes the end an
// error, whichever way the program ends.
static void WriteExitFiles() {
  if (FinishSessionFiles(desktop.setup.stateJson)) return;
  std::fflush(nullptr);
  std::_Exit(3);
}

bool SetWindowSetup(const WindowSetup& setup, std::string& error) {
  desktop.setup = setup;
  if (!StartSessionFiles(setup.recordPath, setup.playPath, setup.dumpAtExitPath, error))
    return false;
  for (const auto& [name, value] : setup.setUps) RecordSetUp(name, value);
  static bool registered = false;
  if (!registered) std::atexit(WriteExitFiles);
  registered = true;
  return true;
}

static void ShowNote(const std::string& text) {
  desktop.note = text;
  desktop.notePixels.clear();
  desktop.noteUntilNs = NowNs() + noteShownNs;
  if (desktop.noteTexture != nullptr) {
    SDL_DestroyTexture(desktop.noteTexture);
    desktop.noteTexture = nullptr;
  }
  platform.shown.damaged = true;
}

static void HideNote() {
  if (desktop.note.empty()) return;
  desktop.note.clear();
  platform.shown.damaged = true;
}

static void ExpireNote(int64_t now) {
  if (!desktop.note.empty() && now >= desktop.noteUntilNs) HideNote();
}

static const std::vector<int>* NoteBand() {
  DesktopState& d = desktop;
  if (d.note.empty()) return nullptr;
  if (d.notePixels.empty()) d.notePixels = NotePixels(d.note, d.setup.note);
  return &d.notePixels;
}

// Over the picture, in the same letterbox: the pages keep what the program drew.
static void RenderNote(const SDL_Rect& target) {
  DesktopState& d = desktop;
  WindowState& s = windowState;
  if (d.note.empty()) return;
  if (d.noteTexture == nullptr) {
    d.noteTexture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STATIC, screenWidth, screenHeight);
    if (d.noteTexture == nullptr) return;
    std::vector<uint32_t> argb(static_cast<size_t>(screenWidth) * screenHeight, 0);
    const std::vector<int>& band = *NoteBand();
    for (size_t i = 0; i < band.size(); ++i)
      if (band[i] >= 0) argb[i] = argbPalette[band[i] & 15];
    SDL_UpdateTexture(d.noteTexture, nullptr, argb.data(), screenWidth * 4);
    SDL_SetTextureBlendMode(d.noteTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(d.noteTexture, SDL_ScaleModeNearest);
  }
  SDL_RenderCopy(s.renderer, d.noteTexture, nullptr, &target);
}

static void ToggleFullScreen() {
  DesktopState& d = desktop;
  d.fullScreen = !d.fullScreen;
  SDL_SetWindowFullscreen(windowState.window, d.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  platform.shown.damaged = true;
}

// F12: the visual page, and the traced histories when the screen shows them.
static void SaveScreen() {
  const std::string csv =
      desktop.setup.historiesCsv != nullptr ? desktop.setup.historiesCsv() : std::string();
  ShowNote(SaveScreenFiles(desktop.setup.saveDirectory, VisualPageImage(), csv));
}

// The keys that belong to the window and never reach the program.
static bool WindowKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
  if (sym != SDLK_F11 && sym != SDLK_F12 && !altEnter) return false;
  if (key.repeat) return true;
  if (sym == SDLK_F12)
    SaveScreen();
  else
    ToggleFullScreen();
  return true;
}

static bool ModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT:
    case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR: return true;
    default: return false;
  }
}

// Another client may destroy the window; what the program then does on it fails with these.
static int (*previousXErrorHandler)(Display*, XErrorEvent*) = nullptr;

static int WindowXErrorHandler(Display* display, XErrorEvent* error) {
  bool aboutTheWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (aboutTheWindow && desktop.xWindow != 0 &&
      (desktop.windowGone || error->resourceid == desktop.xWindow)) {
    desktop.windowGone = true;  // the program ends at the next look at the events
    return 0;
  }
  return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

static void WatchForDestruction() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(windowState.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  desktop.xWindow = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  previousXErrorHandler = XSetErrorHandler(WindowXErrorHandler);
}

// Without XDG_RUNTIME_DIR no Wayland display can be found, and SDL's try at one only warns
// about it on standard error.
static void QuietVideoDrivers(bool driverChosen) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool waylandReachable = (runtime != nullptr && *runtime != '\0') || (wayland != nullptr && *wayland == '/');
  if (!driverChosen && !waylandReachable) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

// libasound reports a missing sound card on standard error from its own handler; the beep
// is then silent, and nothing of it is the user's business.
static void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

static void QuietAudioLibrary() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set != nullptr) set(AlsaQuiet);  // the library stays loaded for SDL, with its handler
}

// ---- Events --------------------------------------------------------------------------------

[[noreturn]] static void EndProgram() {
  // SDL would destroy a window that is gone, and Xlib end the program for that.
  if (!desktop.windowGone) SDL_Quit();
  std::exit(0);
}

// A played session goes at its --speed: the waits its script counts (idle polls, frames) and
// the program's own delays pass that many times as fast.
static double Pace() { return Playing() ? desktop.setup.speed : 1; }

// A close ends the program at an input poll, never inside the handling of a key or a frame:
// the state it ends in (its dump, a recording's end) is then one the replay reaches too. Until
// that poll the program's waits are cut short and nothing more is shown.
static void EndAtPoll() {
  if (windowState.closing) EndProgram();
}

// What the user did, as the PC would see it.
struct UserInput {
  enum class Kind { key, text, motion, buttonDown, buttonUp } kind;
  PcKey key = {false, false, 0};  // key, text: what the program reads; a key may give none
  int x = 0;  // motion, buttons: the screen pixel under the pointer
  int y = 0;
  int button = 0;  // buttons: its bit
};

// All the user's input comes through here. A played script gives way to the user's first key
// or click, which is not the program's; until then the user's input is dropped. While
// recording, the recorder takes the input and gives it to the program at its polls. False
// when the input was dropped.
static bool TakeUserInput(const UserInput& in) {
  using Kind = UserInput::Kind;
  if (Playing()) {
    if (in.kind == Kind::key || in.kind == Kind::buttonDown) StopPlaying();
    return false;
  }
  const bool recording = Recording();
  if (in.kind == Kind::key || in.kind == Kind::text) {
    if (!in.key.present) return true;
    if (recording)
      RecordKeyPress(in.key.code, in.key.extended);
    else if (in.key.extended)
      PushExtendedKey(in.key.code);
    else
      PushKeyCode(in.key.code);
    return true;
  }
  if (recording) {
    RecordMouseMotion(in.x, in.y);
  } else {
    platform.mouse.x = in.x;
    platform.mouse.y = in.y;
  }
  if (in.kind == Kind::motion) return true;
  const bool down = in.kind == Kind::buttonDown;
  if (recording) {
    int& held = desktop.recordedButtons;
    held = down ? held | in.button : held & ~in.button;
    RecordMouseButtons(held != 0, in.x, in.y);
  } else if (down) {
    MouseButtonDown(in.button);
  } else {
    MouseButtonUp(in.button);
  }
  return true;
}

static UserInput MouseInput(UserInput::Kind kind, int windowX, int windowY, int button = 0) {
  UserInput in = {kind};
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(windowState.window, &w, &h);
  WindowToScreen(windowX, windowY, w, h, in.x, in.y);
  in.button = button;
  return in;
}

static int ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

static void HandleEvent(const SDL_Event& e) {
  WindowState& s = windowState;
  switch (e.type) {
    case SDL_QUIT: windowState.closing = true; break;
    case SDL_SYSWMEVENT:
      if (e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
          e.syswm.msg->msg.x11.event.type == DestroyNotify &&
          e.syswm.msg->msg.x11.event.xdestroywindow.window == desktop.xWindow)
        desktop.windowGone = windowState.closing = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: windowState.closing = true; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: platform.shown.damaged = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      if (WindowKey(e.key)) {
        s.skipText = false;
        break;
      }
      if (ModifierKey(e.key.keysym.sym)) break;
      HideNote();  // a key puts the message line back
      PcKey key = PcKeyFromSdl(e.key.keysym.sym, e.key.keysym.mod);
      // An Alt+letter also sends its letter as text, after its key-down; so does the key with
      // which the user takes over from a script.
      bool taken = TakeUserInput({UserInput::Kind::key, key});
      s.skipText = !taken || key.present;
      s.latinLetter = key.present ? 0 : LatinLetterAt(e.key.keysym.scancode, e.key.keysym.mod);
      break;
    }
    case SDL_TEXTINPUT: {
      if (s.skipText) {
        s.skipText = false;
        break;
      }
      std::string codes = PcCodesFromText(e.text.text);
      if (codes.empty() && s.latinLetter != 0) codes = std::string(1, char(s.latinLetter));
      s.latinLetter = 0;
      for (char c : codes)
        TakeUserInput({UserInput::Kind::text, {true, false, static_cast<unsigned char>(c)}});
      break;
    }
    case SDL_MOUSEMOTION:
      TakeUserInput(MouseInput(UserInput::Kind::motion, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      auto kind = e.type == SDL_MOUSEBUTTONDOWN ? UserInput::Kind::buttonDown
                                                : UserInput::Kind::buttonUp;
      TakeUserInput(MouseInput(kind, e.button.x, e.button.y, ButtonBit(e.button.button)));
      break;
    }
    default: break;
  }
}

static void PumpEvents(int64_t now) {
  windowState.lastPumpNs = now;
  ExpireNote(now);
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(e);
  if (desktop.windowGone) windowState.closing = true;
}

// A recorded session hands the program its input here, a played one its script's steps, the
// keys and clicks at a human pace.
void BackendSessionPoll(PollKind kind) {
  WindowState& s = windowState;
  if (!s.open) return;
  platform.pace.speed = Pace();
  // Closed since the last poll, while the program was busy.
  if (windowState.closing) RecordClosedBetweenPolls();
  EndAtPoll();
  const std::string note = TakeSessionNote();
  if (!note.empty()) ShowNote(note);
  if (Recording()) {
    // Events first, so that a close seen at this poll ends the session before it counts.
    PumpEvents(NowNs());
    EndAtPoll();
    RecordPoll(kind);
    return;
  }
  if (!Playing()) return;
  if (PlayStepDue(kind)) {
    int64_t due = desktop.lastPlayStepNs + int64_t(playStepGapNs / desktop.setup.speed);
    for (int64_t now = NowNs(); Playing() && !windowState.closing && now < due; now = NowNs()) {
      PumpEvents(now);
      FeedTone();
      PresentIfChanged(now);
      SleepUntil(std::min(due, NowNs() + 5 * pumpIntervalNs));
    }
    EndAtPoll();
    desktop.lastPlayStepNs = NowNs();
  }
  PlayPoll(kind);
}

// ---- The backend's entry points -------------------------------------------------------------

// A software rasteriser behind a GL renderer costs several times the CPU of the framebuffer.
static bool RendersInSoftware() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned glRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name =
      getString != nullptr ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
  if (name == nullptr) return false;
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (std::strstr(name, word) != nullptr) return true;
  return false;
}

// The framebuffer, unless the environment names a renderer that draws on a graphics card: a
// renderer is only built when asked for, never to find out what it would cost. Whether its
// presents really wait for the refresh shows in the page flips.
static bool CreateRenderer() {
  WindowState& s = windowState;
  picture = Picture{};
  cadence = Cadence{};
  // Without this SDL builds a hidden GL window to decide how to make the framebuffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
  bool rendererChosen = chosen != nullptr && *chosen != '\0' && SDL_strcasecmp(chosen, "software");
  if (rendererChosen) {
    s.renderer =
        SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (s.renderer != nullptr && SDL_GetRendererInfo(s.renderer, &info) == 0) {
      bool gl = std::strncmp(info.name, "opengl", 6) == 0;
      if ((info.flags & SDL_RENDERER_SOFTWARE) || (gl && RendersInSoftware())) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
      } else {
        s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
      }
    }
  }
  if (s.renderer == nullptr && SDL_GetWindowSurface(s.window) == nullptr) {
    // Wayland gives a window no framebuffer of its own: then whatever renderer SDL has.
    s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (s.renderer == nullptr) return false;
  }
  if (s.renderer != nullptr) {
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (s.texture == nullptr) return false;
    SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
  }
  // A display that reports no rate, or an odd one, is paced as a common monitor.
  int64_t& refreshNs = platform.shown.refreshNs;
  if (refreshNs < nsPerSecond / 300 || refreshNs > nsPerSecond / 24) refreshNs = clockPeriodNs;
  return true;
}

// The icon as the desktop's icon files show it, drawn at a size window managers take as is.
static void SetIcon(SDL_Window* window) {
  constexpr int size = 64;
  std::vector<uint8_t> rgba = IconPixels(size);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool BackendOpen(std::string& error) {
  WindowState& s = windowState;
  if (s.open) return true;
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  bool driverChosen = chosen != nullptr && *chosen != '\0';
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  QuietVideoDrivers(driverChosen);
  QuietAudioLibrary();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Finding no display, SDL falls back to drivers that show nothing; a program on them would
  // wait for keys no one can press.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverChosen && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
       std::strcmp(driver, "evdev") == 0)) {
    SDL_Quit();
    error = "no display";
    return false;
  }
  const int scale = desktop.setup.scale;
  // The first window fits the display's usable area with its decorations, centred in it.
  WindowFit fit = FirstWindowSize(scale, 1 << 16, 1 << 16);
  SDL_Rect room;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (SDL_GetDisplayUsableBounds(0, &room) == 0 && room.w > 0 && room.h > 0) {
    fit = FirstWindowSize(scale, room.w - decorationWidth, room.h - decorationHeight);
    x = room.x + (room.w - fit.width) / 2;
    y = room.y + (room.h - fit.height) / 2;
    if (fit.reduced)
      std::fprintf(stderr, "talvorin: --scale %d is larger than the screen; the window is %d x %d\n",
                   scale, fit.width, fit.height);
  }
  s.window = SDL_CreateWindow("TALVORIN", x, y, fit.width, fit.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window != nullptr) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(s.window), &mode) == 0 &&
        mode.refresh_rate > 0)
      platform.shown.refreshNs = nsPerSecond / mode.refresh_rate;
  }
  if (s.window == nullptr || !CreateRenderer()) {
    error = SDL_GetError();
    SDL_Quit();
    s = WindowState{};
    return false;
  }
  SDL_SetWindowMinimumSize(s.window, screenWidth / 2, screenWidth * 3 / 8);
  SetIcon(s.window);

  SDL_ShowCursor(platform.mouse.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  SDL_StartTextInput();
  WatchForDestruction();  // after the renderer, for which SDL may make the window anew
  sound = Sound{};
  voices = Voices{};
  s.open = true;
  s.lastPumpNs = NowNs() - nsPerSecond;
  platform.pace.leastNapNs = idleSleepNs;
  return true;
}

void BackendClose() {
  WindowState& s = windowState;
  if (!s.open) return;
  if (s.audio != 0) SDL_CloseAudioDevice(s.audio);
  SDL_DestroyTexture(s.texture);
  SDL_DestroyRenderer(s.renderer);
  SDL_DestroyWindow(s.window);
  SDL_Quit();
  s = WindowState{};
  voices = Voices{};
}

// However often the program polls, SDL's events are pumped at most once a millisecond.
void BackendPumpEvents() {
  int64_t now = NowNs();
  if (now - windowState.lastPumpNs >= pumpIntervalNs) PumpEvents(now);
  FeedTone();
}

void BackendSleep(int64_t ns, int64_t) {
  if (ns > 0) SleepUntil(NowNs() + ns);
}

// A native frame is short at every setting, and the window's events are the polls' to take.
bool BackendWorkTurn(int64_t) { return false; }

// The refreshes that work of this length needs.
static int RefreshesFor(int64_t needNs, int64_t refreshNs) {
  return int(std::max<int64_t>(1, (needNs + refreshNs - 1) / refreshNs));
}

void BackendPageShown() {
  WindowState& s = windowState;
  if (!s.open || windowState.closing) return;
  Cadence& c = cadence;
  const int64_t refreshNs = platform.shown.refreshNs;
  if (Pace() != 1) {
    // A played session's frames at its pace, shown at most once a refresh; the cadence starts
    // afresh when it ends.
    const int64_t period = int64_t(refreshNs / Pace());
    c.anchorNs = std::max(c.anchorNs + period, NowNs() - period);
    SleepUntil(c.anchorNs);
    PresentIfChanged(NowNs());
    BackendPumpEvents();
    c.returnedNs = 0;
    return;
  }
  int64_t arrived = NowNs();
  int64_t work = arrived - c.returnedNs;
  int64_t target = arrived;
  if (c.returnedNs != 0 && work < cadenceRestartNs) {
    c.needNs[c.next] = work + c.presentNs;
    c.next = (c.next + 1) % needHistory;
    // Up when frames keep missing the cadence, to what the recent ones need; a single late
    // frame is just shown a refresh later. Down only when the whole history fits the lower
    // cadence with room to spare, so that work at the border does not alternate.
    int late = 0;
    int64_t recent = 0;
    for (int i = 1; i <= recentFrames; ++i) {
      int64_t need = c.needNs[(c.next - i + needHistory) % needHistory];
      recent = std::max(recent, need);
      if (need > c.refreshes * refreshNs) ++late;
    }
    int64_t most = *std::max_element(c.needNs, c.needNs + needHistory);
    if (late >= 2)
      c.refreshes = std::max(c.refreshes, RefreshesFor(recent, refreshNs));
    else
      c.refreshes = std::min(c.refreshes, RefreshesFor(most + most / 16 + 500'000, refreshNs));
    target = c.anchorNs + c.refreshes * refreshNs;
    // Late all the same: shown at the next refresh, where the cadence goes on.
    if (target < arrived)
      target = c.anchorNs + (arrived - c.anchorNs + refreshNs - 1) / refreshNs * refreshNs;
  } else {
    std::fill(c.needNs, c.needNs + needHistory, 0);
    c.refreshes = 1;
  }
  // A present that waits for the refresh is started half a refresh ahead of it.
  SleepUntil(s.vsync ? target - refreshNs / 2 : target);
  int64_t before = NowNs();
  PresentPage();
  int64_t after = NowNs();
  if (s.vsync && after >= target - refreshNs / 4) {
    c.presentNs = 0;  // its wait is the sleep's part
    c.anchorNs = after;
  } else {
    // A hidden or minimised window may stop the driver from waiting.
    c.presentNs = after - before;
    SleepUntil(target);
    c.anchorNs = target;
  }
  // Presents follow the display; the frames, 60 a second, the core's clock.
  SleepUntil(NextFrameSlot(NowNs()));
  BackendPumpEvents();
  c.returnedNs = NowNs();
}

void BackendCursor(bool shown) {
  if (windowState.open) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void BackendTone(int hertz) {
  WindowState& s = windowState;
  int previous = s.hertz;
  s.hertz = hertz > 0 && !windowState.closing ? hertz : 0;
  if (s.audio == 0 || s.hertz == previous) return;
  // The new pitch (or the silence) starts at once, not after what is queued.
  SDL_ClearQueuedAudio(s.audio);
  if (!Sounding()) {
    SDL_PauseAudioDevice(s.audio, 1);
    return;
  }
  FeedTone();
  SDL_PauseAudioDevice(s.audio, 0);
}

void BackendVoices(const double* hertz, const double* loudness, int count) {
  Voices& vs = voices;
  count = std::min(count, voiceCapacity);
  const bool wasSounding = Sounding();
  for (int v = 0; v < voiceCapacity; ++v) {
    Voice& o = vs.voice[v];
    // A pitch the samples cannot carry stays silent.
    bool heard = v < count && hertz[v] > 0 && hertz[v] < audioRate / 2 && loudness[v] > 0;
    o.target = heard ? std::min(loudness[v], 1.0) : 0;
    if (!heard) continue;
    double turn = 6.283185307179586 * hertz[v] / audioRate;  // 2 pi f per sample
    o.stepRe = std::cos(turn);
    o.stepIm = std::sin(turn);
    vs.active = std::max(vs.active, v + 1);
  }
  WindowState& s = windowState;
  if (!s.open || wasSounding || !Sounding()) return;
  // The first voices after silence: whatever a closed-off tone left queued goes.
  if (s.audio != 0) SDL_ClearQueuedAudio(s.audio);
  FeedTone();
  if (s.audio != 0) SDL_PauseAudioDevice(s.audio, 0);
}

void BackendDelay(int milliseconds) {
  WindowState& s = windowState;
  int64_t end = NowNs() + int64_t(milliseconds * 1e6 / Pace());
  if (!s.open) {
    SleepUntil(end);
    return;
  }
  for (int64_t now = NowNs(); now < end && !windowState.closing; now = NowNs()) {
    BackendPumpEvents();
    PresentIfChanged(now);
    SleepUntil(std::min(end, NowNs() + idleSleepNs));
  }
}

// The text screen is the terminal: the key comes from standard input, and at its end there
// is nothing to wait for. On a terminal one key is one key: no Enter after it, no echo.
bool BackendTextScreenKey(int& code) {
  termios saved;
  bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char c = 0;
  ssize_t got = read(STDIN_FILENO, &c, 1);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  code = got == 1 ? c : 0;
  return true;
}
