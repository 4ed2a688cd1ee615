// The cost of one integration step: the steps as built, in each form the processor can run,
// against the former steps and against plain scalar loops of the same arithmetic, the
// yardstick. tools/bench_ratios.sh turns the figures into ratios.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/integrators.h"
#include "app/string_model.h"
#include "reference_steps.h"
#include "string_start.h"

namespace {

enum Kind { built, builtPlainForm, former, plainLoops, generalPath };

void StepOf(Kind kind) {
  switch (kind) {
    case built:
    case builtPlainForm:
    case generalPath: Step(); break;
    case former: reference::Step(); break;
    case plainLoops: reference::PlainStep(); break;
  }
}

// The half step gains energy slowly, so the string is put back into its start every 1024
// steps, long before rounding noise could grow into overflow; the copy costs well under a
// nanosecond a step. Every kind must first compute the step the built one computes. A rest
// length of 0.5 puts the square roots and divisions to work in both directions; with 0 the
// built steps skip them, and the general path is the same steps made to take them.
template <Kind kind, int restLengthTenths = 5>
void RunSteps(benchmark::State& state) {
  const bool chosen = wideSteps;
  if (kind == builtPlainForm) wideSteps = false;
  StartString(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)),
              restLengthTenths / 10.0);
  const StringModel start = model;
  Step();
  const StringModel expected = model;
  model = start;
  if (kind == generalPath) zeroRestShortcut = false;
  StepOf(kind);
  if (!SameBits(model, expected)) {
    state.SkipWithError("not the step the built one computes");
    wideSteps = chosen;
    zeroRestShortcut = true;
    return;
  }
  model = start;
  int count = 0;
  for (auto _ : state) {
    StepOf(kind);
    benchmark::DoNotOptimize(model.y[1]);
    if ((++count & 1023) == 0) model = start;
  }
  state.SetItemsProcessed(state.iterations());
  wideSteps = chosen;
  zeroRestShortcut = true;
}

void BM_Step(benchmark::State& state) { RunSteps<built>(state); }
void BM_StepPlainForm(benchmark::State& state) { RunSteps<builtPlainForm>(state); }
void BM_FormerStep(benchmark::State& state) { RunSteps<former>(state); }
void BM_PlainLoopStep(benchmark::State& state) { RunSteps<plainLoops>(state); }
void BM_StepZeroRestLength(benchmark::State& state) { RunSteps<built, 0>(state); }
void BM_StepZeroRestLengthGeneralPath(benchmark::State& state) { RunSteps<generalPath, 0>(state); }

// Verlet and Runge-Kutta had no former steps.
#define STEP_ARGS ArgNames({"N", "method"})->ArgsProduct({{1, 20, 50}, {1, 2, 3, 4}})
BENCHMARK(BM_Step)->STEP_ARGS;
BENCHMARK(BM_StepPlainForm)->STEP_ARGS;
BENCHMARK(BM_FormerStep)->ArgNames({"N", "method"})->ArgsProduct({{1, 20, 50}, {1, 2}});
BENCHMARK(BM_PlainLoopStep)->STEP_ARGS;
BENCHMARK(BM_StepZeroRestLength)->STEP_ARGS;
BENCHMARK(BM_StepZeroRestLengthGeneralPath)->STEP_ARGS;

// The steps of one picture at the heaviest setting the options take, N 50 and Display every
// 32767, in the form the program chooses: the frames a second they leave room for, against a
// display's 60.
void BM_HeaviestFrameSteps(benchmark::State& state) {
  StartString(50, static_cast<int16_t>(state.range(0)), 0.5);
  const StringModel start = model;
  for (auto _ : state) {
    for (int i = 0; i < 32767; ++i) {
      model.time += model.dt;
      Step();
    }
    benchmark::DoNotOptimize(model.y[1]);
    model = start;
  }
  state.SetItemsProcessed(state.iterations());  // items a second: frames a second
}
BENCHMARK(BM_HeaviestFrameSteps)->ArgName("method")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
