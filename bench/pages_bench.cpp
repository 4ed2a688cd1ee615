// The drawing of one animation frame's worth of work on the replay's pages.
#include <benchmark/benchmark.h>

#include "platform/platform_core.h"

static void StartPages() {
  int16_t driver = vgaDriver, mode = vgaMedMode;
  InitGraph(driver, mode, "");
}

// A blank screen, 300 lines of every slope across most of it and one line of text.
static void BM_FrameLikeDrawing(benchmark::State& state) {
  StartPages();
  for (auto _ : state) {
    ClearViewPort();
    for (int i = 0; i < 300; ++i) {
      SetColor(1 + i % 15);
      Line(20 + i, 20, 620 - i, 330);
    }
    SetColor(15);
    OutTextXY(10, 5, "Time  12.35 s   Press <ESC> to stop animation");
  }
  benchmark::DoNotOptimize(PagePixel(0, 320, 175));
}
BENCHMARK(BM_FrameLikeDrawing)->Unit(benchmark::kMicrosecond);

// The run loop's copy of the whole screen to the other page, in strips of 80 columns.
static void BM_CopyScreenToOtherPage(benchmark::State& state) {
  StartPages();
  static uint8_t strip[4 + 80 * 350];
  for (auto _ : state) {
    for (int x = 0; x < screenWidth; x += 80) {
      GetImage(x, 0, x + 79, screenHeight - 1, strip);
      SetActivePage(1);
      PutImage(x, 0, strip, copyPut);
      SetActivePage(0);
    }
  }
  benchmark::DoNotOptimize(PagePixel(1, 320, 175));
}
BENCHMARK(BM_CopyScreenToOtherPage)->Unit(benchmark::kMicrosecond);

static void BM_FilledDiscs(benchmark::State& state) {
  StartPages();
  SetFillStyle(solidFill, 14);
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) FillEllipse(20 + i * 12, 175, 5, 4);
  benchmark::DoNotOptimize(PagePixel(0, 20, 175));
}
BENCHMARK(BM_FilledDiscs)->Unit(benchmark::kMicrosecond);

// The page switch's clearing of the cartoon's area after a frame drew a line across it, on
// the hidden page (range 1), as an animation clears, and on the page on show (range 0).
static void BM_ClearViewPortAfterALine(benchmark::State& state) {
  StartPages();
  SetActivePage(state.range(0) != 0 ? 1 : 0);
  SetViewPort(40, 200, 620, 320, true);
  for (auto _ : state) {
    Line(0, 0, 580, 120);
    ClearViewPort();
  }
  benchmark::DoNotOptimize(PagePixel(1, 320, 260));
}
BENCHMARK(BM_ClearViewPortAfterALine)
    ->ArgName("hidden")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
