// The frames of a run drawn on the replay's pages, as the run loop draws them between two
// polls of the keyboard: the steps, the sample, the cartoon, the upper panel and the page
// switch.
// tools/bench_ratios.sh runs it against a build of an earlier commit.
#include <benchmark/benchmark.h>

#include "app/run_animation.h"
#include "app/run_start.h"
#include "app/string_model.h"
#include "platform/platform.h"

namespace {

// The program's start-up values with N masses, the run screen drawn and both pages ready.
void StartRun(int16_t N, int16_t graphType) {
  OpenToolkitAfresh();
  StartUpValues();
  model.N = N;
  model.graphType = graphType;
  StartRunDisplay();
}

// The string goes back to its start every 1000 frames, so that the clock's digits and the
// graphs' traces stay within what a run shows.
void BM_RunFrame(benchmark::State& state) {
  StartRun(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  const StringModel start = model;
  int count = 0;
  for (auto _ : state) {
    RunFrame(true);
    if (++count % 1000 == 0) model = start;
  }
  benchmark::DoNotOptimize(PagePixel(0, 320, 300));
  ResetPages();
}
BENCHMARK(BM_RunFrame)
    ->ArgNames({"N", "graphType"})
    ->ArgsProduct({{20, 50}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
