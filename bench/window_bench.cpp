// The window's presenting of a page: the colour numbers of every row turned into the
// framebuffer's pixels, scaled into the window, and handed to the display. Under X (Xvfb in
// tools/bench_ratios.sh) that includes the display's copy; without a display SDL's dummy
// driver stands in, and only the conversion is measured.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/run_animation.h"
#include "app/run_start.h"
#include "app/string_model.h"
#include "fresh_start.h"
#include "platform/platform_core.h"

namespace {

// The run display on both pages, in a window of the given scale (0: the default 960 x 720).
bool OpenWindow() {
  if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
  OpenToolkitAfresh();
  StartUpValues();
  StartRunDisplay();
  return platform.graphicsOn;
}

// Every row differs from the picture shown before, as after a page switch: a column down the
// left edge changes colour each time.
void BM_PresentWholePage(benchmark::State& state) {
  if (!OpenWindow()) {
    state.SkipWithError("no window");
    return;
  }
  SetActivePage(VisualPage());
  SetViewPort(0, 0, screenWidth - 1, screenHeight - 1, false);
  int colour = 1;
  for (auto _ : state) {
    SetColor(colour);
    colour = 3 - colour;
    Line(0, 0, 0, screenHeight - 1);
    PresentPage();
  }
  ResetPages();
}
BENCHMARK(BM_PresentWholePage)->Unit(benchmark::kMicrosecond);

}  // namespace
