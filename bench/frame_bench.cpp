// The frames of a run drawn on the replay's pages, as the run loop draws them between two
// polls of the keyboard: the steps, the sample, the cartoon, the upper panel and the page
// switch; and the yardstick they are measured against, a clear and a copy of a whole page.
// tools/bench_ratios.sh runs it against a build of an earlier commit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/cartoon.h"
#include "app/integrators.h"
#include "app/run_animation.h"
#include "app/run_layout.h"
#include "app/run_start.h"
#include "app/string_model.h"
#include "app/time_graphs.h"
#include "fresh_start.h"
#include "graphics/viewports.h"
#include "platform/platform.h"

namespace {

// The program's start-up values with N masses, the run screen drawn and both pages ready.
void StartRun(int16_t N, int16_t graphType, int16_t displayEvery) {
  OpenToolkitAfresh();
  StartUpValues();
  model.N = N;
  model.graphType = graphType;
  model.displayEvery = displayEvery;
  StartRunDisplay();
}

// The string goes back to its start every `restart` frames, so that the clock's digits and
// the graphs' traces stay within what a run shows.
void RunFrames(benchmark::State& state, int16_t N, int16_t graphType, int16_t displayEvery,
               int restart) {
  StartRun(N, graphType, displayEvery);
  const StringModel start = model;
  int count = 0;
  for (auto _ : state) {
    RunFrame(true);
    if (++count % restart == 0) model = start;
  }
  benchmark::DoNotOptimize(PagePixel(0, 320, 300));
  ResetPages();
}

// A run well under way: the time graphs' traces grow to their full width and start again.
void BM_RunFrame(benchmark::State& state) {
  RunFrames(state, static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)),
            10, 1000);
}
BENCHMARK(BM_RunFrame)
    ->ArgNames({"N", "graphType"})
    ->ArgsProduct({{20, 50}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The program's default run (20 masses, time graphs, a frame every 10 steps) in its first 40
// frames, as a user sees it after pressing a key.
void BM_DefaultRunNearItsStart(benchmark::State& state) {
  RunFrames(state, 20, 2, 10, 40);
}
BENCHMARK(BM_DefaultRunNearItsStart)->Unit(benchmark::kMicrosecond);

// Busy runs: with hundreds of steps between frames the traced masses jump across their graphs
// from one sample to the next, and most of a frame is long, steep lines.
void BM_BusyRunFrame(benchmark::State& state) {
  RunFrames(state, static_cast<int16_t>(state.range(0)), 2,
            static_cast<int16_t>(state.range(1)), 1000);
}
BENCHMARK(BM_BusyRunFrame)
    ->ArgNames({"N", "displayEvery"})
    ->ArgsProduct({{20, 50}, {100, 1000}})
    ->Unit(benchmark::kMicrosecond);

// What a frame draws, without its steps: the states of `frames` frames of a run are worked
// out first, then drawn in turn as the run loop draws them, each recording its sample.
void DrawFrames(benchmark::State& state, int16_t N, int16_t displayEvery, int frames) {
  StartRun(N, 2, displayEvery);
  std::vector<StringModel> states;
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < model.displayEvery; ++i) {
      model.time += model.dt;
      Step();
    }
    states.push_back(model);
    RecordSample();
  }
  size_t next = 0;
  for (auto _ : state) {
    model = states[next];
    next = next + 1 == states.size() ? 0 : next + 1;
    RecordSample();
    DrawCartoon();
    DrawGraphPanel();
    SelectViewport(cartoonViewport);
    FlipPages();
  }
  benchmark::DoNotOptimize(PagePixel(0, 320, 300));
  ResetPages();
}

// The default run's first 40 frames, drawn.
void BM_DefaultRunDrawing(benchmark::State& state) { DrawFrames(state, 20, 10, 40); }
BENCHMARK(BM_DefaultRunDrawing)->Unit(benchmark::kMicrosecond);

// Busy runs' frames, drawn: their graphs' traces swept across and started again.
void BM_BusyRunDrawing(benchmark::State& state) {
  DrawFrames(state, static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)),
             1000);
}
BENCHMARK(BM_BusyRunDrawing)
    ->ArgNames({"N", "displayEvery"})
    ->ArgsProduct({{20, 50}, {100, 1000}})
    ->Unit(benchmark::kMicrosecond);

// The least any frame that repaints the screen costs: one page cleared and copied to another.
// Both start on a cache line, as the pages do, so that the figure does not hang on where a
// build happens to place them.
void BM_ClearPlusCopyOfAPage(benchmark::State& state) {
  alignas(64) static uint8_t drawn[350][640];
  alignas(64) static uint8_t shown[350][640];
  for (auto _ : state) {
    std::memset(drawn, 0, sizeof drawn);
    benchmark::ClobberMemory();
    std::memcpy(shown, drawn, sizeof shown);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearPlusCopyOfAPage)->Unit(benchmark::kMicrosecond);

}  // namespace
