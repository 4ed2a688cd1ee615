#include "app/run_animation.h"

#include <algorithm>
#include <cstdlib>

#include "app/cartoon.h"
#include "app/energy_display.h"
#include "app/integrators.h"
#include "app/mode_display.h"
#include "app/option_codes.h"
#include "app/phase_plots.h"
#include "app/run_layout.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "app/string_sound.h"
#include "app/time_graphs.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/keyboard_mouse.h"
#include "toolkit/message_line.h"

bool drawOnPageZero = true;
void* stripBuffer = nullptr;

// The run display as set up on each page: in which of the page's screens, and with which
// upper panel.
struct RunDisplayMark {
  bool drawn = false;
  unsigned screen = 0;
  int16_t graphType = 0;
};
static RunDisplayMark runDisplayMarks[2];

static void MarkRunDisplay(int page) {
  runDisplayMarks[page == 0 ? 0 : 1] = {true, ScreensBegun(page), model.graphType};
}

static bool PanelOnScreen(int16_t graphType) {
  const int page = VisualPage();
  const RunDisplayMark& mark = runDisplayMarks[page == 0 ? 0 : 1];
  return mark.drawn && mark.screen == ScreensBegun(page) && mark.graphType == graphType;
}

bool TimeGraphsOnScreen() { return PanelOnScreen(graphTime); }
bool PhasePlotsOnScreen() { return PanelOnScreen(graphPhase); }

void SetUpRunScreen() {
  ClearScreen();
  SetColor(7);
  SetUpCartoon();
  // The options screen takes no other graph type.
  switch (model.graphType) {
    case graphEnergy: SetUpEnergyDisplay(); break;
    case graphTime: SetUpTimeGraphs(); break;
    case graphPhase: SetUpPhasePlots(); break;
    case graphModes: SetUpModeDisplay(); break;
    default: break;
  }
  MarkRunDisplay(ActivePage());
}

void DrawGraphPanel() {
  SetColor(7);
  switch (model.graphType) {
    case graphEnergy: DrawEnergyDisplay(); break;
    case graphTime: DrawTimeGraphs(); break;
    case graphPhase: DrawPhasePlots(); break;
    case graphModes: DrawModeDisplay(); break;
    default: break;
  }
}

void DrawRunPicture() {
  DrawExtrasUnderCartoon();
  DrawCartoon();
  DrawGraphPanel();
  DrawExtrasOverPanels();
}

StripChoice ChooseStrip(long available) {
  const int columns = GetMaxX() + 1;
  // At least two strips: a whole screen in one buffer is never asked for.
  for (int n = 2; columns / n >= 1; ++n) {
    int w = columns / n;
    unsigned size = ImageSize(0, 0, w, GetMaxY());
    if (static_cast<long>(size) < available) return {w, size};
  }
  return {0, 0};
}

[[noreturn]] static void NotEnoughMemory() {
  CloseGraphics();
  TextScreenWriteLine("Not enough memory for animation");
  std::exit(0);
}

void FlipPages() {
  if (drawOnPageZero) {
    SetVisualPage(0);
    SetActivePage(1);
  } else {
    SetVisualPage(1);
    SetActivePage(0);
  }
  drawOnPageZero = !drawOnPageZero;
  ClearViewPort();
}

// Viewport v and a one-pixel margin blanked, a frame in the current colour on the margin; v
// is the drawing area, clipped, afterwards.
static void BlankAndFrameOutside(int v) {
  const PixelRect r = viewports[v];
  SetViewPort(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, true);
  ClearViewPort();
  Rectangle(0, 0, r.right - r.left + 2, r.bottom - r.top + 2);
  SetViewPort(r.left, r.top, r.right, r.bottom, true);
}

void PreparePages(int v) {
  CheckViewportNumber(v);
  const int maxX = GetMaxX();
  const int maxY = GetMaxY();
  SetViewPort(0, 0, maxX, maxY, true);
  StripChoice strip = ChooseStrip(LargestFreeBlock());
  if (strip.width < 1) NotEnoughMemory();
  stripBuffer = AllocateBlock(strip.size);
  if (stripBuffer == nullptr) NotEnoughMemory();

  const int drawingPage = drawOnPageZero ? 0 : 1;
  const int otherPage = 1 - drawingPage;
  for (int x1 = 0; x1 <= maxX; x1 += strip.width) {
    int x2 = std::min(x1 + strip.width, maxX + 1) - 1;
    GetImage(x1, 0, x2, maxY, stripBuffer);
    SetActivePage(otherPage);
    PutImage(x1, 0, stripBuffer, copyPut);
    SetActivePage(drawingPage);
  }
  MarkRunDisplay(otherPage);

  for (int page = 0; page < 2; ++page) {
    BlankAndFrameOutside(v);
    FlipPages();
  }
}

void ResetPages() {
  SetActivePage(0);
  SetVisualPage(0);
  drawOnPageZero = true;
  ReleaseBlock(stripBuffer);
  stripBuffer = nullptr;
}

static int64_t integrationSteps = 0;

int64_t IntegrationSteps() { return integrationSteps; }

// Steps between two looks for an Esc that came while a frame computes: a few hundred
// microseconds' work at the least, so that looking costs nothing that shows.
constexpr int stepsBetweenLooks = 1024;

bool RunFrame(bool flip) {
  // Drawn, a state that is no longer finite would show the masses collapsed in a corner and
  // the energy gone; the run stops at the last finite one instead.
  const StringModel finite = model;
  int steps = 0;
  bool stopped = false;
  while (steps < model.displayEvery && !stopped) {
    model.time += model.dt;  // the clock advances before the step
    Step();
    ++steps;
    // An animation's frame (a flipped one) too long for the machine gives the page its turns
    // and stops at an Esc that came in one; the run ends at the poll after it. One step takes
    // none: a key that came during it would be read after it and run the string on.
    if (flip && steps % stepsBetweenLooks == 0 && steps < model.displayEvery)
      stopped = EscapeDuringWork();
  }
  integrationSteps += steps;
  if (!StateIsFinite()) {
    model = finite;
    model.overflowed = true;
    return false;
  }
  // A frame cut short is not drawn: the run's last state is, as the run stops. Its time is
  // not a sample's either, so the time graphs keep theirs.
  if (stopped) return true;
  RecordSample();
  DrawRunPicture();
  SelectViewport(cartoonViewport);
  if (flip) FlipPages();
  return true;
}

const char* const overflowMessage =
    "The numbers have overflowed. Set data with a smaller time step dt.";

// Said once a run has stopped at an overflow, and again for every run asked for after it; the
// run menu follows the key that ends it.
static void ReportOverflow() {
  PutMessage(overflowMessage);
  WaitKey();
}

void RunAnimation(int startKey) {
  SetUpRunScreen();
  if (model.overflowed) {
    // The last finite state on view as the stopped run left it; nothing runs on from it.
    SetColor(7);
    BlankAndFrameOutside(cartoonViewport);
    DrawRunPicture();
    ReportOverflow();
    return;
  }
  const bool oneStep = startKey == keyEsc;
  if (oneStep) {
    EraseViewport(cartoonViewport);
  } else {
    PutMessage("Press <ESC> to stop animation");
    SetColor(7);
    PreparePages(cartoonViewport);
  }
  // Only an animation is heard; its stop, however it comes, is silent.
  const bool heard = model.sound && !oneStep;
  int key = startKey;
  do {
    if (!RunFrame(!oneStep)) break;
    if (heard) SoundTheString();
    // The run's own keys show and hide its extras and leave the run's course as it was.
    if (KeyPressed()) {
      const int code = ReadKey();
      if (!TakeRunKey(code)) key = code;
    }
  } while (key != keyEsc);
  if (heard) SilenceTheString();
  if (oneStep && !model.overflowed) return;
  if (!oneStep) ResetPages();
  DrawRunPicture();
  if (model.overflowed)
    ReportOverflow();
  else
    PutMessage("");
}
